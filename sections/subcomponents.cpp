/*
 * Turns a WEBCOMPONENT tag into the Pascal statements that create, run and release the object it
 * names. A caller that needs several of these reads NAME and CLASS once into SubcomponentNames and
 * passes that to the appenders, while the overloads taking a tag read it on the spot. The names
 * are views, so the tag's text must outlive them. A missing attribute is not reported: its place
 * in the statement stays empty.
 */
#include "sections/subcomponents.h"

#include <array>

#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "scanner/vocabulary.h"

namespace qvr {

namespace {
std::string_view SubcomponentName(std::string_view tag) {
  return AttributeView(OpeningTag(tag, kWebComponentTag.name), kNameAttribute);
}
}  // namespace

std::string BuildSubcomponentExecute(std::string_view tag) {
  std::string out;
  AppendSubcomponentExecute(out, tag);
  return out;
}

void AppendSubcomponentExecute(std::string& out, std::string_view tag) {
  // CLASS can stay empty, since the execute statement uses only NAME.
  AppendSubcomponentExecute(out, SubcomponentNames{SubcomponentName(tag), {}});
}

void AppendSubcomponentExecute(std::string& out, const SubcomponentNames& names) {
  out.append(kFieldPrefix).append(names.name).append(".execute;");
}

SubcomponentNames ReadSubcomponentNames(std::string_view tag) {
  static constexpr std::array<std::string_view, 2> kNames = {kNameAttribute, kClassAttribute};
  std::array<std::string_view, 2> values;
  ReadAttributes(OpeningTag(tag, kWebComponentTag.name), kNames, values);
  return {values[0], values[1]};
}

void ReadSubcomponentNames(EntryTexts tags, std::span<SubcomponentNames> names) {
  std::size_t k = 0;
  // Slot i receives the i-th tag's names, and k is not checked against the size of the span.
  tags.ForEach([&](std::string_view tag) { names[k++] = ReadSubcomponentNames(tag); });
}

void AppendSubcomponentCreate(TextSink& out, const SubcomponentNames& names) {
  out.append(CRLF);
  out.append("{CREATE WEBCOMPONENT: ").AppendValue(names.name).append("}");
  out.append(kFieldPrefix).AppendValue(names.name).append(" := ").AppendValue(names.className);
  out.append(".").append(kConstructorName).append("(self);").append(CRLF);
  out.append(kFieldPrefix).AppendValue(names.name).append(".Start ;").append(CRLF);
}

void AppendSubcomponentRelease(TextSink& out, const SubcomponentNames& names) {
  // The order matters: Pause and Stop are calls on the object that free destroys.
  for (const std::string_view call : {".Pause;", ".Stop;", ".free;"}) {
    out.append(kFieldPrefix).AppendValue(names.name).append(call).append(CRLF);
  }
}

}  // namespace qvr
