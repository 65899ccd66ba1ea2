/*
 * Writes a unit's const and type sections through one shared routine, which puts the keyword on
 * its own line and then copies the content of each element in the order given.
 */
#include "sections/typeconst.h"

#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "scanner/vocabulary.h"

namespace qvr {

namespace {

void AppendSection(TextSink& out, std::string_view keyword, EntryTexts elements,
                   std::string_view name) {
  // Leaving before the keyword is written keeps a bare heading out of the unit.
  if (elements.empty()) return;
  out.append(keyword).append(CRLF);
  elements.ForEach([&](std::string_view element) {
    out.append(ElementContentView(element, name)).append(CRLF);
  });
}

}  // namespace

void AppendConstSection(TextSink& out, EntryTexts constElements) {
  AppendSection(out, "const", constElements, kConstTag.name);
}

void AppendTypeSection(TextSink& out, EntryTexts typeElements) {
  AppendSection(out, "type", typeElements, kTypeTag.name);
}

}  // namespace qvr
