#include "generator/templatecomponent.h"

#include "body/preprocessexecutable.h"
#include "body/preprocessmethods.h"
#include "body/preprocessvars.h"
#include "scanner/strutils.h"
#include "scanner/tagutils.h"
#include "sections/PreprocessProperties.h"
#include "sections/PreprocessUses.h"
#include "sections/preprocessevents.h"
#include "sections/preprocesstypeconst.h"
#include "sections/preprocesswebcomponents.h"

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
  // An attribute value begins with the LF of a line break when the character that the scan
  // passes over after "=" is its CR; the unit is what saving makes of it: CR LF lines only.
  if (!IsNormalized(out)) out = NormalizeLineBreaks(out);
  return out;
}

std::string BuildClassDeclaration(std::string_view className, std::string_view componentText) {
  std::string out(className);
  out.append(" = class(TQVRObject)").append(CRLF);
  out.append("private").append(CRLF);
  out.append(BuildComponentPropertyFields(componentText));
  out.append(BuildEventFields(componentText));
  out.append(BuildSubcomponentFields(componentText));
  out.append("public").append(CRLF);
  out.append(" constructor create(Aowner:TComponent);override;").append(CRLF);
  out.append(" destructor destroy;override;").append(CRLF);
  out.append(" procedure Execute;").append(CRLF);
  // The empty line before "published" stands there with or without methods.
  out.append(BuildMethodDeclarations(componentText)).append(CRLF);
  out.append("published").append(CRLF);
  out.append(BuildComponentProperties(componentText));
  out.append(BuildSubcomponentProperties(componentText));
  out.append(BuildEventProperties(componentText));
  out.append("end;").append(CRLF);
  return out;
}

std::string BuildClassImplementation(std::string_view className, std::string_view componentText) {
  std::string out = BuildMethodImplementations(className, componentText);
  out.append(BuildConstructor(className, componentText));
  out.append(BuildDestructor(className, componentText));
  out.append(BuildExecute(className, componentText));
  return out;
}

// Creates and starts every sub-component, in tag order.
std::string BuildConstructor(std::string_view className, std::string_view componentText) {
  std::string out(" constructor ");
  out.append(className).append(".create(Aowner:TComponent);").append(CRLF);
  out.append("begin").append(CRLF);
  out.append("inherited create(aowner);").append(CRLF);
  for (const std::string& tag : ListEmptyTags(componentText, "WEBCOMPONENT")) {
    out.append(BuildSubcomponentCreate(tag));
  }
  out.append("end;").append(CRLF);
  return out;
}

// Pauses, stops and frees every sub-component in the order they were created, then lets the
// base class clean up.
std::string BuildDestructor(std::string_view className, std::string_view componentText) {
  std::string out(" destructor ");
  out.append(className).append(".destroy;").append(CRLF);
  out.append("begin").append(CRLF);
  for (const std::string& tag : ListEmptyTags(componentText, "WEBCOMPONENT")) {
    out.append(BuildSubcomponentRelease(tag));
  }
  out.append("inherited destroy;").append(CRLF);
  out.append("end;").append(CRLF);
  return out;
}

// Writes the component's content and runs each sub-component where its tag stands.
std::string BuildExecute(std::string_view className, std::string_view componentText) {
  std::string out(" procedure ");
  out.append(className).append(".Execute;").append(CRLF);
  out.append(BuildVarBlock(componentText));
  out.append("begin").append(CRLF);
  const std::string body =
      PlaceSubcomponentCalls(componentText, ListEmptyTags(componentText, "WEBCOMPONENT"));
  out.append(TranslateBody(GetElementContent(body, "COMPONENT")));
  out.append("end;").append(CRLF);
  return out;
}

}  // namespace qvr
