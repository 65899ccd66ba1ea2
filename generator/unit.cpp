#include "generator/unit.h"

#include <vector>

#include "generator/classdeclaration.h"
#include "generator/classimplementation.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "sections/events.h"
#include "sections/typeconst.h"
#include "sections/uses.h"

namespace qvr {

namespace {

constexpr std::string_view kMainClass = "_QVRMain";

// What is left of the outside text once every CR LF pair (also one that a deletion joins)
// and then every space is deleted, is empty: the text holds nothing that makes a component.
bool OnlyLineBreaksAndSpaces(std::string_view outside) {
  for (char c : DeleteCrLfPairs(outside)) {
    if (c != ' ') return false;
  }
  return true;
}

}  // namespace

std::string WrapMainComponent(std::string_view className, std::string_view text) {
  std::string out;
  out.reserve(text.size() + className.size() + 48);
  out.append("<COMPONENT CLASS=\"").append(className).append("\" PROPERTIES=\"\">");
  out.append(text).append("</COMPONENT>");
  return out;
}

void BuildUnit(TextSink& out, std::string_view baseName, std::string_view templateText) {
  out.append("unit QVR_WC").AppendValue(baseName).append(" ;").append(CRLF);
  out.append("interface").append(CRLF);
  AppendUsesClause(out, AttributeView(OpeningTag(templateText, "COMPONENT"), "USES"),
                   ListEmptyTags(templateText, "WEBCOMPONENT"));
  out.append(CRLF);
  AppendConstSection(out, ListElements(templateText, "CONST"));
  AppendTypeSection(out, ListElements(templateText, "TYPE"));

  // The components are read where they stand in the template.
  ExtractionViews split = ExtractElementViews(templateText, "COMPONENT");
  std::vector<std::string_view>& components = split.entries;
  std::string mainComponent;
  if (!OnlyLineBreaksAndSpaces(split.rest)) {
    mainComponent = WrapMainComponent(kMainClass, split.rest);
    components.push_back(mainComponent);
  }
  split.rest.clear();
  split.rest.shrink_to_fit();

  std::vector<ComponentParts> parts;
  parts.reserve(components.size());
  for (const std::string_view component : components) {
    parts.push_back(PartsOf(GetAttribute(component, "COMPONENT", "CLASS"), component));
  }

  if (!parts.empty()) out.append("type").append(CRLF);
  for (const ComponentParts& c : parts) {
    out.append("{Events: ").AppendValue(c.name).append("}").append(CRLF);
    AppendEventTypes(out, c.events);
    out.append(CRLF).append(CRLF);
    out.append("{Component Definition: ").AppendValue(c.name).append("}").append(CRLF);
    AppendClassDeclaration(out, c);
    out.append(CRLF);
  }
  out.append(CRLF).append("implementation").append(CRLF);
  for (const ComponentParts& c : parts) {
    out.append("{Component Implementation: ").AppendValue(c.name).append("}").append(CRLF);
    AppendClassImplementation(out, c);
    out.append(CRLF);
  }
  out.append(CRLF).append("end.").append(CRLF);
}

std::string BuildUnit(std::string_view baseName, std::string_view templateText) {
  TextSink out;
  BuildUnit(out, baseName, templateText);
  return out.Take();
}

}  // namespace qvr
