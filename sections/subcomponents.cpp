#include "sections/subcomponents.h"

#include "scanner/strings.h"
#include "scanner/tagscanner.h"

namespace qvr {

namespace {
std::string NameOf(std::string_view tag) { return GetAttribute(tag, "WEBCOMPONENT", "NAME"); }
}  // namespace

std::string BuildSubcomponentExecute(std::string_view tag) {
  return std::string("f").append(NameOf(tag)).append(".execute;");
}

std::string BuildSubcomponentCreate(std::string_view tag) {
  const std::string_view head = OpeningTag(tag, "WEBCOMPONENT");
  const std::string name = AttributeOf(head, "NAME");
  std::string out(CRLF);
  out.append("{CREATE WEBCOMPONENT: ").append(name).append("}");
  out.append("f").append(name).append(" := ").append(AttributeOf(head, "CLASS"));
  out.append(".create(self);").append(CRLF);
  out.append("f").append(name).append(".Start ;").append(CRLF);
  return out;
}

std::string BuildSubcomponentRelease(std::string_view tag) {
  const std::string name = NameOf(tag);
  std::string out;
  for (std::string_view call : {".Pause;", ".Stop;", ".free;"}) {
    out.append("f").append(name).append(call).append(CRLF);
  }
  return out;
}

}  // namespace qvr
