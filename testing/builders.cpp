#include "testing/builders.h"

#include "body/codelayout.h"
#include "body/methods.h"
#include "body/translator.h"
#include "generator/classdeclaration.h"
#include "generator/classimplementation.h"
#include "scanner/strings.h"
#include "sections/events.h"
#include "sections/properties.h"
#include "testing/references.h"

namespace qvr {

namespace {

std::string PropertiesOf(std::string_view component) {
  return GetAttribute(component, "COMPONENT", "PROPERTIES");
}

std::string WebComponentList(std::string_view component) {
  return ListSubcomponentsOf(ListEmptyTags(component, "WEBCOMPONENT"));
}

template <typename Append>
std::string Built(std::string_view className, std::string_view componentText, Append append) {
  std::string out;
  append(out, PartsOf(className, componentText));
  return out;
}

}  // namespace

std::string BuildEventTypes(std::string_view component) {
  return BuildEventTypesOf(ListEmptyTags(component, "EVENT"));
}

std::string BuildEventFields(std::string_view component) {
  return BuildEventFieldsOf(ListEmptyTags(component, "EVENT"));
}

std::string BuildEventProperties(std::string_view component) {
  return BuildEventPropertiesOf(ListEmptyTags(component, "EVENT"));
}

std::string BuildPropertyFields(std::string_view list) { return BuildPropertyLines(list).fields; }

std::string BuildPropertyDeclarations(std::string_view list) {
  return BuildPropertyLines(list).declarations;
}

std::string BuildComponentPropertyFields(std::string_view component) {
  return BuildPropertyFields(PropertiesOf(component));
}

std::string BuildComponentProperties(std::string_view component) {
  return BuildPropertyDeclarations(PropertiesOf(component));
}

std::string ListSubcomponents(std::string_view component) { return WebComponentList(component); }

std::string BuildSubcomponentFields(std::string_view component) {
  return BuildPropertyFields(WebComponentList(component));
}

std::string BuildSubcomponentProperties(std::string_view component) {
  return BuildPropertyDeclarations(WebComponentList(component));
}

std::string BuildMethodDeclarations(std::string_view componentText) {
  return BuildMethodDeclarationsOf(ListElements(componentText, "METHOD"));
}

std::string BuildMethodImplementations(std::string_view className, std::string_view componentText) {
  std::string out;
  AppendMethodImplementations(out, className, ListElements(componentText, "METHOD"));
  return out;
}

// As the rule reads: the trimmed content, a final ";" added when missing, every ";" a line break.
void ListVarDeclarations(std::string_view text, TagTexts& list) {
  std::string content(TrimView(ElementContentView(text, "VAR")));
  if (content.empty()) return;
  if (content.back() != ';') content.push_back(';');
  list.push_back(ReplaceWhileFound(content, ";", CRLF));
}

std::string TranslateBody(std::string_view body) {
  std::string out;
  out.reserve(body.size() + body.size() / 2);
  AppendTranslatedBody(out, body);
  return out;
}

std::string WrapMarkup(std::string_view text, int width) {
  std::string out;
  AppendWrapped(out, text, width);
  return out;
}

std::string BuildClassDeclaration(std::string_view className, std::string_view componentText) {
  return Built(className, componentText, AppendClassDeclaration);
}

std::string BuildClassImplementation(std::string_view className, std::string_view componentText) {
  return Built(className, componentText, AppendClassImplementation);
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
