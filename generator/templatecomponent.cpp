#include "generator/templatecomponent.h"

#include <vector>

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

namespace {

// What the builders of one class read from its component text, taken once: each list is
// needed by several of them.
struct ComponentParts {
  std::string name;
  std::string_view text;
  LineList events;         // EVENT tags
  LineList subcomponents;  // WEBCOMPONENT tags
  LineList methods;        // METHOD elements
};

ComponentParts PartsOf(std::string_view className, std::string_view componentText) {
  return {std::string(className), componentText, ListEmptyTags(componentText, "EVENT"),
          ListEmptyTags(componentText, "WEBCOMPONENT"), ListElements(componentText, "METHOD")};
}

// Each part of the unit is appended where it goes, so the unit is written once.
void AppendDeclaration(std::string& out, const ComponentParts& c) {
  const PropertyLines properties =
      BuildPropertyLines(GetAttribute(c.text, "COMPONENT", "PROPERTIES"));
  const PropertyLines subcomponents = BuildPropertyLines(ListSubcomponentsOf(c.subcomponents));
  out.append(c.name);
  out.append(" = class(TQVRObject)").append(CRLF);
  out.append("private").append(CRLF);
  out.append(properties.fields);
  out.append(BuildEventFieldsOf(c.events));
  out.append(subcomponents.fields);
  out.append("public").append(CRLF);
  out.append(" constructor create(Aowner:TComponent);override;").append(CRLF);
  out.append(" destructor destroy;override;").append(CRLF);
  out.append(" procedure Execute;").append(CRLF);
  // The empty line before "published" stands there with or without methods.
  out.append(BuildMethodDeclarationsOf(c.methods)).append(CRLF);
  out.append("published").append(CRLF);
  out.append(properties.declarations);
  out.append(subcomponents.declarations);
  out.append(BuildEventPropertiesOf(c.events));
  out.append("end;").append(CRLF);
}

// Creates and starts every sub-component, in tag order.
void AppendConstructor(std::string& out, const ComponentParts& c) {
  out.append(" constructor ");
  out.append(c.name).append(".create(Aowner:TComponent);").append(CRLF);
  out.append("begin").append(CRLF);
  out.append("inherited create(aowner);").append(CRLF);
  for (const std::string& tag : c.subcomponents) out.append(BuildSubcomponentCreate(tag));
  out.append("end;").append(CRLF);
}

// Pauses, stops and frees every sub-component in the order they were created, then lets the
// base class clean up.
void AppendDestructor(std::string& out, const ComponentParts& c) {
  out.append(" destructor ");
  out.append(c.name).append(".destroy;").append(CRLF);
  out.append("begin").append(CRLF);
  for (const std::string& tag : c.subcomponents) out.append(BuildSubcomponentRelease(tag));
  out.append("inherited destroy;").append(CRLF);
  out.append("end;").append(CRLF);
}

// Writes the component's content and runs each sub-component where its tag stands.
void AppendExecute(std::string& out, const ComponentParts& c) {
  out.append(" procedure ");
  out.append(c.name).append(".Execute;").append(CRLF);
  out.append(BuildVarBlock(c.text));
  out.append("begin").append(CRLF);
  if (c.subcomponents.empty()) {
    AppendTranslatedBody(out, ElementContentView(c.text, "COMPONENT"));
  } else {
    const std::string body = PlaceSubcomponentCalls(c.text, c.subcomponents);
    AppendTranslatedBody(out, ElementContentView(body, "COMPONENT"));
  }
  out.append("end;").append(CRLF);
}

void AppendImplementation(std::string& out, const ComponentParts& c) {
  AppendMethodImplementations(out, c.name, c.methods);
  AppendConstructor(out, c);
  AppendDestructor(out, c);
  AppendExecute(out, c);
}

template <typename Append>
std::string Built(std::string_view className, std::string_view componentText, Append append) {
  std::string out;
  append(out, PartsOf(className, componentText));
  return out;
}

}  // namespace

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
    out.append("{Events: ").append(c.name).append("}").append(CRLF);
    out.append(BuildEventTypesOf(c.events)).append(CRLF).append(CRLF);
    out.append("{Component Definition: ").append(c.name).append("}").append(CRLF);
    AppendDeclaration(out, c);
    out.append(CRLF);
  }
  out.append(CRLF).append("implementation").append(CRLF);
  for (const ComponentParts& c : parts) {
    out.append("{Component Implementation: ").append(c.name).append("}").append(CRLF);
    AppendImplementation(out, c);
    out.append(CRLF);
  }
  out.append(CRLF).append("end.").append(CRLF);
  // An attribute value begins with the LF of a line break when the character that the scan
  // passes over after "=" is its CR; the unit is what saving makes of it: CR LF lines only.
  if (!IsNormalized(out)) out = NormalizeLineBreaks(out);
  return out;
}

std::string BuildClassDeclaration(std::string_view className, std::string_view componentText) {
  return Built(className, componentText, AppendDeclaration);
}

std::string BuildClassImplementation(std::string_view className, std::string_view componentText) {
  return Built(className, componentText, AppendImplementation);
}

std::string BuildConstructor(std::string_view className, std::string_view componentText) {
  return Built(className, componentText, AppendConstructor);
}

std::string BuildDestructor(std::string_view className, std::string_view componentText) {
  return Built(className, componentText, AppendDestructor);
}

std::string BuildExecute(std::string_view className, std::string_view componentText) {
  return Built(className, componentText, AppendExecute);
}

}  // namespace qvr
