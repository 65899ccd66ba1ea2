// The body translator on any bytes: sub-component calls placed where the tags stand, then the
// translation into statements.
#include <cstdint>
#include <string>

#include "body/codelayout.h"
#include "body/subcomponentcalls.h"
#include "body/translator.h"
#include "fuzz/check.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "sections/subcomponents.h"

using qvr::fuzz::HasOnlyCrLfLines;
using qvr::fuzz::Require;

namespace {

// The plain walk: at every position, in the block state the layout would have there, a tag
// of the list that starts at it is replaced; nothing replaced is scanned again. Quadratic.
std::string PlaceByScanning(std::string_view text, const qvr::TagTexts& tags) {
  if (tags.empty()) return std::string(text);
  std::string out;
  bool inCode = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::string* hit = nullptr;
    for (const std::string& tag : tags) {
      if (text.substr(i).starts_with(tag)) {
        hit = &tag;
        break;
      }
    }
    if (hit != nullptr) {
      const std::string statement = qvr::BuildSubcomponentExecute(*hit);
      if (inCode) {
        out.append(qvr::CRLF).append(statement).append(qvr::CRLF);
      } else {
        out.append(qvr::kCodeBlockOpen).append(statement).append(qvr::kCodeBlockClose);
      }
      i += hit->size();
      continue;
    }
    if (!inCode && text.substr(i, 2) == qvr::kCodeBlockOpen) inCode = true;
    if (inCode && text.substr(i, 2) == qvr::kCodeBlockClose) inCode = false;
    out.push_back(text[i]);
    ++i;
  }
  return out;
}

// Whole lines only, and none that the line pass should have dropped.
void CheckStatements(std::string_view statements) {
  Require(HasOnlyCrLfLines(statements), "statements are whole CR LF lines");
  std::size_t from = 0;
  while (from < statements.size()) {
    const std::size_t end = statements.find("\r\n", from);
    const std::string_view trimmed = qvr::TrimView(statements.substr(from, end - from));
    Require(!trimmed.empty(), "no blank statement line");
    Require(trimmed != qvr::kCodeBlockOpen && trimmed != qvr::kCodeBlockClose,
            "no marker line among the statements");
    from = end + 2;
  }
}

constexpr std::size_t kReferenceLimit = 1 << 13;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = qvr::fuzz::AsText(data, size);
  const qvr::TagTexts tags = qvr::ListEmptyTags(text, "WEBCOMPONENT");
  const std::string placed = qvr::PlaceSubcomponentCalls(text, tags);
  if (size <= kReferenceLimit) {
    Require(placed == PlaceByScanning(text, tags), "calls placed as the plain walk places them");
  }
  for (const std::string_view body : {text, std::string_view(placed)}) {
    const std::string statements = qvr::TranslateBody(body);
    CheckStatements(statements);
    Require(qvr::TranslateBody(body) == statements, "same body, same statements");
  }
  return 0;
}
