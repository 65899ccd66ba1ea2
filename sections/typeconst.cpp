#include "sections/typeconst.h"

#include "scanner/strings.h"

namespace qvr {

namespace {

void AppendSection(TextSink& out, std::string_view keyword, const TagTexts& elements,
                   std::string_view name) {
  if (elements.empty()) return;
  out.append(keyword).append(CRLF);
  for (const std::string& element : elements) {
    out.append(ElementContentView(element, name)).append(CRLF);
  }
}

}  // namespace

void AppendConstSection(TextSink& out, const TagTexts& constElements) {
  AppendSection(out, "const", constElements, "CONST");
}

void AppendTypeSection(TextSink& out, const TagTexts& typeElements) {
  AppendSection(out, "type", typeElements, "TYPE");
}

}  // namespace qvr
