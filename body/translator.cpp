#include "body/translator.h"

#include "body/codelayout.h"
#include "scanner/linebreaks.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"

namespace qvr {

namespace {

// Declarations live elsewhere in the unit; the body loses them, each list taken from what
// the earlier removals left.
std::string RemoveDeclarations(std::string text) {
  DeleteElements(text, "VAR");
  DeleteEmptyTags(text, "EVENT");
  DeleteElements(text, "METHOD");
  DeleteElements(text, "TYPE");
  DeleteElements(text, "CONST");
  return text;
}

// The markup line goes inside a string literal, where an apostrophe is written twice.
void AppendWriteStatement(std::string& out, std::string_view line) {
  out.append(" Outputstream.write('");
  for (std::size_t quote; (quote = line.find('\'')) != std::string_view::npos;) {
    out.append(line.substr(0, quote + 1)).push_back('\'');
    line.remove_prefix(quote + 1);
  }
  out.append(line).append("');").append(CRLF);
}

}  // namespace

void AppendTranslatedBody(std::string& out, std::string_view body) {
  const std::string text = RemoveDeclarations(LayoutCodeBlocks(body));
  bool inCode = false;
  ForEachLine(text, [&](std::string_view line) {
    const std::string_view trimmed = TrimView(line);
    if (trimmed == kCodeBlockOpen) {
      inCode = true;
    } else if (trimmed == kCodeBlockClose) {
      inCode = false;
    } else if (trimmed.empty()) {
      // blank lines, also the ones the layout and the removals leave, write nothing
    } else if (inCode) {
      out.append(line).append(CRLF);
    } else {
      AppendWriteStatement(out, line);
    }
  });
}

}  // namespace qvr
