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
  out.append(kFieldPrefix).append(SubcomponentName(tag)).append(".execute;");
}

void AppendSubcomponentCreate(TextSink& out, std::string_view tag) {
  static constexpr std::array<std::string_view, 2> kNames = {kNameAttribute, kClassAttribute};
  std::array<std::string_view, 2> values;
  ReadAttributes(OpeningTag(tag, kWebComponentTag.name), kNames, values);
  const std::string_view name = values[0];
  out.append(CRLF);
  out.append("{CREATE WEBCOMPONENT: ").AppendValue(name).append("}");
  out.append(kFieldPrefix).AppendValue(name).append(" := ").AppendValue(values[1]);
  out.append(".").append(kConstructorName).append("(self);").append(CRLF);
  out.append(kFieldPrefix).AppendValue(name).append(".Start ;").append(CRLF);
}

void AppendSubcomponentRelease(TextSink& out, std::string_view tag) {
  const std::string_view name = SubcomponentName(tag);
  for (const std::string_view call : {".Pause;", ".Stop;", ".free;"}) {
    out.append(kFieldPrefix).AppendValue(name).append(call).append(CRLF);
  }
}

}  // namespace qvr
