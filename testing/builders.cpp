#include "testing/builders.h"

#include "body/codelayout.h"
#include "body/methods.h"
#include "body/translator.h"
#include "body/varblock.h"
#include "generator/classdeclaration.h"
#include "generator/classimplementation.h"
#include "scanner/strings.h"
#include "sections/events.h"
#include "sections/properties.h"
#include "sections/subcomponents.h"
#include "sections/typeconst.h"
#include "sections/uses.h"
#include "testing/references.h"

namespace qvr {

namespace {

std::string_view PropertiesOf(std::string_view component) {
  return AttributeView(OpeningTag(component, "COMPONENT"), "PROPERTIES");
}

std::string WebComponentList(std::string_view component) {
  return ListSubcomponentsOf(ListEmptyTags(component, "WEBCOMPONENT"));
}

// What an appending builder gives for one input, as a string.
template <typename Append>
std::string Collected(Append append) {
  TextSink out;
  append(out);
  return out.Take();
}

template <typename Append>
std::string Built(std::string_view className, std::string_view componentText, Append append) {
  return Collected([&](TextSink& out) { append(out, PartsOf(className, componentText)); });
}

}  // namespace

std::string BuildEventTypes(std::string_view component) {
  return Collected(
      [&](TextSink& out) { AppendEventTypes(out, ListEmptyTags(component, "EVENT")); });
}

std::string BuildEventFields(std::string_view component) {
  return Collected(
      [&](TextSink& out) { AppendEventFields(out, ListEmptyTags(component, "EVENT")); });
}

std::string BuildEventProperties(std::string_view component) {
  return Collected(
      [&](TextSink& out) { AppendEventProperties(out, ListEmptyTags(component, "EVENT")); });
}

std::string BuildPropertyFields(std::string_view list) {
  return Collected([&](TextSink& out) { AppendPropertyFields(out, PropertyTable(list)); });
}

std::string BuildPropertyDeclarations(std::string_view list) {
  return Collected([&](TextSink& out) { AppendPropertyDeclarations(out, PropertyTable(list)); });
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

std::string BuildSubcomponentCreate(std::string_view tag) {
  return Collected([&](TextSink& out) { AppendSubcomponentCreate(out, tag); });
}

std::string BuildSubcomponentRelease(std::string_view tag) {
  return Collected([&](TextSink& out) { AppendSubcomponentRelease(out, tag); });
}

std::string BuildUsesClause(std::string_view templateText) {
  return Collected([&](TextSink& out) {
    AppendUsesClause(out, AttributeView(OpeningTag(templateText, "COMPONENT"), "USES"),
                     ListEmptyTags(templateText, "WEBCOMPONENT"));
  });
}

std::string BuildTypeSection(std::string_view templateText) {
  const std::string section =
      Collected([&](TextSink& out) { AppendTypeSection(out, ListElements(templateText, "TYPE")); });
  return section.empty() ? section : section.substr(std::string_view("type\r\n").size());
}

std::string BuildConstSection(std::string_view templateText) {
  const std::string section = Collected(
      [&](TextSink& out) { AppendConstSection(out, ListElements(templateText, "CONST")); });
  return section.empty() ? section : section.substr(std::string_view("const\r\n").size());
}

std::string BuildMethodHeader(std::string_view className, std::string_view element) {
  return Collected([&](TextSink& out) { AppendMethodHeader(out, className, element); });
}

std::string BuildMethodDeclarations(std::string_view componentText) {
  return Collected(
      [&](TextSink& out) { AppendMethodDeclarations(out, ListElements(componentText, "METHOD")); });
}

std::string BuildMethodImplementations(std::string_view className, std::string_view componentText) {
  return Collected([&](TextSink& out) {
    AppendMethodImplementations(out, className, ListElements(componentText, "METHOD"));
  });
}

std::string BuildVarBlock(std::string_view text) {
  return Collected([&](TextSink& out) { AppendVarBlock(out, text); });
}

// As the rule reads: the trimmed content, a final ";" added when missing, every ";" a line break.
void ListVarDeclarations(std::string_view text, TagTexts& list) {
  std::string content(TrimView(ElementContentView(text, "VAR")));
  if (content.empty()) return;
  if (content.back() != ';') content.push_back(';');
  list.push_back(ReplaceWhileFound(content, ";", CRLF));
}

std::string TranslateBody(std::string_view body) {
  return Collected([&](TextSink& out) { AppendTranslatedBody(out, body); });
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
