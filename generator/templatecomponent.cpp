#include "generator/templatecomponent.h"

#include "scanner/strutils.h"
#include "scanner/tagutils.h"
#include "sections/PreprocessUses.h"
#include "sections/preprocessevents.h"
#include "sections/preprocesstypeconst.h"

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

  Extraction split = ExtractElements(templateText, "COMPONENT");
  LineList& components = split.entries;
  if (!OnlyLineBreaksAndSpaces(split.rest)) {
    components.push_back(WrapMainComponent(kMainClass, split.rest));
  }
  split.rest.clear();
  split.rest.shrink_to_fit();

  if (!components.empty()) out.append("type").append(CRLF);
  for (const std::string& component : components) {
    const std::string name = GetAttribute(component, "COMPONENT", "CLASS");
    out.append("{Events: ").append(name).append("}").append(CRLF);
    out.append(BuildEventTypes(component)).append(CRLF).append(CRLF);
    out.append("{Component Definition: ").append(name).append("}").append(CRLF);
    out.append(BuildClassDeclaration(name, component)).append(CRLF);
  }
  out.append(CRLF).append("implementation").append(CRLF);
  for (const std::string& component : components) {
    const std::string name = GetAttribute(component, "COMPONENT", "CLASS");
    out.append("{Component Implementation: ").append(name).append("}").append(CRLF);
    out.append(BuildClassImplementation(name, component)).append(CRLF);
  }
  out.append(CRLF).append("end.").append(CRLF);
  return out;
}

// Placeholders until the class builders land: they give nothing, so the frame stays exact.
std::string BuildClassDeclaration(std::string_view /*className*/, std::string_view /*componentText*/) {
  return {};
}
std::string BuildClassImplementation(std::string_view /*className*/,
                                     std::string_view /*componentText*/) {
  return {};
}
std::string BuildConstructor(std::string_view /*className*/, std::string_view /*componentText*/) {
  return {};
}
std::string BuildDestructor(std::string_view /*className*/, std::string_view /*componentText*/) {
  return {};
}
std::string BuildExecute(std::string_view /*className*/, std::string_view /*componentText*/) {
  return {};
}

}  // namespace qvr
