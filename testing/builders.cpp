/*
 * Adapts the generator's appenders, which take tags already listed or a component already indexed,
 * to functions that take plain text and return a string. Each builder does the reading first,
 * through Listed or IndexComponent, then runs the appender on a fresh TextSink inside Appended and
 * returns what the sink took in. A few functions work on the text themselves: ListVarDeclarations
 * and WrapMarkup state a rule directly, and the type and const builders cut off the keyword line.
 */
#include "testing/builders.h"

#include "body/codelayout.h"
#include "body/methods.h"
#include "body/translator.h"
#include "body/varblock.h"
#include "generator/classdeclaration.h"
#include "generator/classimplementation.h"
#include "generator/unit.h"
#include "scanner/search.h"
#include "scanner/strings.h"
#include "scanner/vocabulary.h"
#include "sections/events.h"
#include "sections/properties.h"
#include "sections/subcomponents.h"
#include "sections/typeconst.h"
#include "sections/uses.h"
#include "testing/references.h"

namespace qvr {

namespace {

// Reads the first COMPONENT tag only, so a list on a later one plays no part.
std::string_view PropertiesOf(std::string_view component) {
  return AttributeView(OpeningTag(component, kComponentTag.name), kPropertiesAttribute);
}

// The entries of the list loop of name over text, and their texts.
struct Listed {
  // Must stay declared before texts: members are initialized in declaration order, and texts is
  // built from list.
  EntryList list;
  EntryTexts texts;
  Listed(std::string_view text, std::string_view name, TagForm form)
      : list(ListEntries(text, name, form)), texts(text, list) {}
  // A memberwise copy would carry a texts that was made from the other object's list.
  Listed(const Listed&) = delete;
  Listed& operator=(const Listed&) = delete;
};

// Goes through the same property list form as a PROPERTIES attribute, which lets the sub-component
// builders reuse the property builders unchanged.
std::string WebComponentList(std::string_view component) {
  const Listed tags(component, kWebComponentTag.name, TagForm::kEmptyTag);
  return ListSubcomponentsOf(tags.texts);
}

// What an appending builder gives for one input, as a string.
template <typename Append>
std::string Appended(Append append) {
  TextSink out;
  append(out);
  return out.Take();
}

// Runs an appender that works on an indexed component. The index is a temporary that lives until
// append returns, so append must not keep hold of it.
template <typename Append>
std::string Built(std::string_view className, std::string_view componentText, Section section,
                  Append append) {
  return Appended(
      [&](TextSink& out) { append(out, className, IndexComponent(componentText, section)); });
}

}  // namespace

std::string BuildEventTypes(std::string_view component) {
  const Listed events(component, kEventTag.name, TagForm::kEmptyTag);
  return Appended([&](TextSink& out) { AppendEventTypes(out, events.texts); });
}

std::string BuildEventFields(std::string_view component) {
  const Listed events(component, kEventTag.name, TagForm::kEmptyTag);
  return Appended([&](TextSink& out) { AppendEventFields(out, events.texts); });
}

std::string BuildEventProperties(std::string_view component) {
  const Listed events(component, kEventTag.name, TagForm::kEmptyTag);
  return Appended([&](TextSink& out) { AppendEventProperties(out, events.texts); });
}

std::string BuildPropertyFields(std::string_view list) {
  return Appended([&](TextSink& out) { AppendPropertyFields(out, PropertyTable(list)); });
}

std::string BuildPropertyDeclarations(std::string_view list) {
  return Appended([&](TextSink& out) { AppendPropertyDeclarations(out, PropertyTable(list)); });
}

std::string BuildComponentPropertyFields(std::string_view component) {
  return BuildPropertyFields(PropertiesOf(component));
}

std::string BuildComponentProperties(std::string_view component) {
  return BuildPropertyDeclarations(PropertiesOf(component));
}

std::string ListSubcomponents(std::string_view component) { return WebComponentList(component); }

std::string BuildSubcomponentFields(std::string_view component) {
  // The list is a temporary string, but it lives until the call has returned a string of its own.
  return BuildPropertyFields(WebComponentList(component));
}

std::string BuildSubcomponentProperties(std::string_view component) {
  return BuildPropertyDeclarations(WebComponentList(component));
}

std::string BuildSubcomponentCreate(std::string_view tag) {
  return Appended(
      [&](TextSink& out) { AppendSubcomponentCreate(out, ReadSubcomponentNames(tag)); });
}

std::string BuildSubcomponentRelease(std::string_view tag) {
  return Appended(
      [&](TextSink& out) { AppendSubcomponentRelease(out, ReadSubcomponentNames(tag)); });
}

std::string BuildUsesClause(std::string_view templateText) {
  // Lists over the whole template, so tags outside the first component count as well, while the
  // USES value below comes from the first COMPONENT tag alone.
  const Listed tags(templateText, kWebComponentTag.name, TagForm::kEmptyTag);
  return Appended([&](TextSink& out) {
    AppendUsesClause(out,
                     AttributeView(OpeningTag(templateText, kComponentTag.name), kUsesAttribute),
                     tags.texts);
  });
}

std::string BuildTypeSection(std::string_view templateText) {
  const Listed types(templateText, kTypeTag.name, TagForm::kElement);
  const std::string section = Appended([&](TextSink& out) { AppendTypeSection(out, types.texts); });
  // A section that is not empty begins with its keyword line, so the first line break is found:
  // "type\r\nA = B;\r\n" becomes "A = B;\r\n". An empty section has no such line and is returned
  // as it is.
  return section.empty() ? section : section.substr(section.find(CRLF) + CRLF.size());
}

std::string BuildConstSection(std::string_view templateText) {
  const Listed consts(templateText, kConstTag.name, TagForm::kElement);
  const std::string section =
      Appended([&](TextSink& out) { AppendConstSection(out, consts.texts); });
  // As for types, cuts through the first line break only; those within the contents stay.
  return section.empty() ? section : section.substr(section.find(CRLF) + CRLF.size());
}

std::string BuildMethodHeader(std::string_view className, std::string_view element) {
  return Appended([&](TextSink& out) { AppendMethodHeader(out, className, element); });
}

std::string BuildMethodDeclarations(std::string_view componentText) {
  const Listed methods(componentText, kMethodTag.name, TagForm::kElement);
  return Appended([&](TextSink& out) { AppendMethodDeclarations(out, methods.texts); });
}

std::string BuildMethodImplementations(std::string_view className, std::string_view componentText) {
  const Listed methods(componentText, kMethodTag.name, TagForm::kElement);
  return Appended(
      [&](TextSink& out) { AppendMethodImplementations(out, className, methods.texts); });
}

std::string BuildVarBlock(std::string_view text) {
  return Appended(
      [&](TextSink& out) { AppendVarBlock(out, ElementContentView(text, kVarTag.name)); });
}

// As the rule reads: the trimmed content, a final ";" added when missing, every ";" a line break.
void ListVarDeclarations(std::string_view text, TagTexts& list) {
  // A copy, because a ";" may have to be added.
  std::string content(TrimView(ElementContentView(text, kVarTag.name)));
  if (content.empty()) return;
  // Reading the last character relies on the return above for empty content. With the ";" added,
  // "a: Byte; b: Byte" becomes "a: Byte\r\n b: Byte\r\n", so the last declaration gets its line
  // break too.
  if (content.back() != ';') content.push_back(';');
  list.push_back(ReplaceWhileFound(content, ";", CRLF));
}

std::string TranslateBody(std::string_view body) {
  return Appended([&](TextSink& out) { AppendTranslatedBody(out, body); });
}

// The count restarts after every width-1 characters whether or not a break was made, so a
// tag straddling the break point only postpones the break by a whole period. Only the tag
// flag at the end of each period matters: it is set by the period's last "<" or ">", or
// carried over when the period holds neither.
std::string WrapMarkup(std::string_view text, int width) {
  std::string out;
  if (width < 2) {  // the counter, past 1 at once, never meets it
    out.append(text);
    return out;
  }
  // At least 1 here, since smaller widths have returned; a period of 0 would keep the loop below
  // from ever advancing.
  const auto period = static_cast<std::size_t>(width - 1);
  bool inTag = false;
  std::size_t from = 0;
  // The subtraction cannot wrap around, as from grows by a period only when that many characters
  // are left. With width 4, "ab<i>cd" is cut into "ab<", which ends inside a tag and gets no
  // break, then "i>c", which gets one, and the rest "d", giving "ab<i>c\r\nd".
  for (; text.size() - from >= period; from += period) {
    const std::string_view piece = text.substr(from, period);
    const std::size_t last = FindLastOfTwo(piece, '<', '>');
    if (last != std::string_view::npos) inTag = piece[last] == '<';
    out.append(piece);
    // Also reached when the text ends exactly with this period, so "abc" at width 4 ends in a line
    // break.
    if (!inTag) out.append(CRLF);
  }
  // Shorter than a period, possibly empty, and never followed by a break.
  out.append(text.substr(from));
  return out;
}

// The views point into the strings of tags, which must outlive them and stay unchanged.
std::vector<std::string_view> Views(const TagTexts& tags) { return {tags.begin(), tags.end()}; }

std::string BuildUnit(std::string_view baseName, std::string_view templateText) {
  // Calls the overload that takes a sink, not itself.
  return Appended([&](TextSink& out) { BuildUnit(out, baseName, templateText); });
}

std::string BuildClassDeclaration(std::string_view className, std::string_view componentText) {
  // The declaration needs the component indexed for the interface section; the builders after it
  // index for the implementation.
  return Built(className, componentText, Section::kInterface, AppendClassDeclaration);
}

std::string BuildClassImplementation(std::string_view className, std::string_view componentText) {
  return Built(className, componentText, Section::kImplementation, AppendClassImplementation);
}

std::string BuildConstructor(std::string_view className, std::string_view componentText) {
  return Built(className, componentText, Section::kImplementation, AppendConstructor);
}

std::string BuildDestructor(std::string_view className, std::string_view componentText) {
  return Built(className, componentText, Section::kImplementation, AppendDestructor);
}

std::string BuildExecute(std::string_view className, std::string_view componentText) {
  return Built(className, componentText, Section::kImplementation, AppendExecute);
}

}  // namespace qvr
