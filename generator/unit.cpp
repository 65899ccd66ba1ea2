#include "generator/unit.h"

#include <vector>

#include "generator/classdeclaration.h"
#include "generator/classimplementation.h"
#include "scanner/linebreaks.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "sections/events.h"
#include "sections/typeconst.h"
#include "sections/uses.h"

namespace qvr {

namespace {

constexpr std::string_view kMainClass = "_QVRMain";

}  // namespace

// What is left of the outside text once every CR LF pair (also one that a deletion joins)
// and then every space is deleted, is not empty.
bool HasMainComponent(std::string_view outside) {
  for (char c : DeleteCrLfPairs(outside)) {
    if (c != ' ') return true;
  }
  return false;
}

std::string WrapMainComponent(std::string_view className, std::string_view text) {
  std::string out;
  out.reserve(text.size() + className.size() + 48);
  out.append("<COMPONENT CLASS=\"").append(className).append("\" PROPERTIES=\"\">");
  out.append(text).append("</COMPONENT>");
  return out;
}

std::string BuildUnit(std::string_view baseName, std::string_view templateText) {
  std::string out;
  out.reserve(templateText.size() * 2 + 1024);
  out.append("unit QVR_WC").append(baseName).append(" ;").append(CRLF);
  out.append("interface").append(CRLF);
  out.append(BuildUsesClause(templateText)).append(CRLF);
  const std::string typeText = BuildTypeSection(templateText);
  const std::string constText = BuildConstSection(templateText);
  if (!constText.empty()) out.append("const").append(CRLF).append(constText);
  if (!typeText.empty()) out.append("type").append(CRLF).append(typeText);

  // The components are read where they stand in the template.
  ExtractionViews split = ExtractElementViews(templateText, "COMPONENT");
  std::vector<std::string_view>& components = split.entries;
  std::string mainComponent;
  if (HasMainComponent(split.rest)) {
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
    out.append("{Events: ").append(c.name).append("}").append(CRLF);
    out.append(BuildEventTypesOf(c.events)).append(CRLF).append(CRLF);
    out.append("{Component Definition: ").append(c.name).append("}").append(CRLF);
    AppendClassDeclaration(out, c);
    out.append(CRLF);
  }
  out.append(CRLF).append("implementation").append(CRLF);
  for (const ComponentParts& c : parts) {
    out.append("{Component Implementation: ").append(c.name).append("}").append(CRLF);
    AppendClassImplementation(out, c);
    out.append(CRLF);
  }
  out.append(CRLF).append("end.").append(CRLF);
  // An attribute value begins with the LF of a line break when the character that the scan
  // passes over after "=" is its CR; the unit is what saving makes of it: CR LF lines only.
  if (!IsNormalized(out)) out = NormalizeLineBreaks(out);
  return out;
}

}  // namespace qvr
