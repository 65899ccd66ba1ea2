#include "sections/subcomponents.h"

#include "scanner/strings.h"
#include "scanner/tagscanner.h"

namespace qvr {

namespace {
std::string_view NameOf(std::string_view tag) {
  return AttributeView(OpeningTag(tag, "WEBCOMPONENT"), "NAME");
}
}  // namespace

std::string BuildSubcomponentExecute(std::string_view tag) {
  return std::string("f").append(NameOf(tag)).append(".execute;");
}

void AppendSubcomponentCreate(TextSink& out, std::string_view tag) {
  const std::string_view head = OpeningTag(tag, "WEBCOMPONENT");
  const std::string_view name = AttributeView(head, "NAME");
  out.append(CRLF);
  out.append("{CREATE WEBCOMPONENT: ").AppendValue(name).append("}");
  out.append("f").AppendValue(name).append(" := ").AppendValue(AttributeView(head, "CLASS"));
  out.append(".create(self);").append(CRLF);
  out.append("f").AppendValue(name).append(".Start ;").append(CRLF);
}

void AppendSubcomponentRelease(TextSink& out, std::string_view tag) {
  const std::string_view name = NameOf(tag);
  for (const std::string_view call : {".Pause;", ".Stop;", ".free;"}) {
    out.append("f").AppendValue(name).append(call).append(CRLF);
  }
}

}  // namespace qvr
