#include "generator/unit.h"

#include "generator/classdeclaration.h"
#include "generator/classimplementation.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "scanner/templateindex.h"
#include "scanner/vocabulary.h"
#include "sections/events.h"
#include "sections/typeconst.h"
#include "sections/uses.h"

namespace qvr {

namespace {

// The opening tag the implicit main component's text is dressed in, which its closing tag ends:
// the element names the class and no properties.
std::string MainComponentOpening() {
  std::string tag(kComponentTag.marker);
  tag.append(" ").append(kClassAttribute).append("=\"").append(kMainClass).append("\" ");
  tag.append(kPropertiesAttribute).append("=\"\">");
  return tag;
}

// Calls each(i, className, componentText, whole) for every class of the unit, in order: the
// component elements, then the implicit main component; whole for an element that stands in
// one piece in the template.
template <typename Each>
void ForEachComponent(std::string_view text, const TemplateIndex& index, std::string_view main,
                      Each each) {
  const std::size_t count = index.components.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view component = index.components.Text(text, i);
    const bool whole =
        component.data() >= text.data() && component.data() < text.data() + text.size();
    each(i, AttributeView(OpeningTag(component, kComponentTag.name), kClassAttribute), component,
         whole);
  }
  if (!main.empty()) {
    each(count, AttributeView(OpeningTag(main, kComponentTag.name), kClassAttribute), main, false);
  }
}

}  // namespace

bool HasMainComponent(std::string_view outside) { return HasMainComponent(outside, EntryList{}); }

// Each part goes to the sink as it is made. The template is walked once for what the unit
// takes from all of it, then each component once, for its part of the interface; its part of
// the implementation needs only the places kept from that walk. A template of a million
// components costs no more than their places.
void BuildUnit(TextSink& out, std::string_view baseName, std::string_view templateText) {
  const TemplateIndex index = IndexTemplate(templateText);
  out.append(kUnitHeadingStart).append(kUnitPrefix).AppendValue(baseName);
  out.append(kUnitHeadingEnd).append(CRLF);
  out.append("interface").append(CRLF);
  const std::string_view uses =
      index.componentTag == std::string_view::npos
          ? std::string_view()
          : AttributeView(OpeningTag(templateText.substr(index.componentTag), kComponentTag.name),
                          kUsesAttribute);
  AppendUsesClause(out, uses, {templateText, index.subcomponents});
  out.append(CRLF);
  AppendConstSection(out, {templateText, index.consts});
  AppendTypeSection(out, {templateText, index.types});

  // The main component is the text the components leave, which is made once, and only when
  // it holds more than spaces and line breaks.
  std::string main;
  TracedCopy mainTrace(out.Trace());
  if (HasMainComponent(templateText, index.components)) {
    const std::string opening = MainComponentOpening();
    std::size_t size = opening.size() + kComponentTag.closing.size();
    ForEachOutsidePiece(templateText, index.components,
                        [&](std::string_view piece) { size += piece.size(); });
    main.reserve(size);
    main.append(opening);
    ForEachOutsidePiece(templateText, index.components, [&](std::string_view piece) {
      mainTrace.Copied(main.size(), piece);
      main.append(piece);
    });
    main.append(kComponentTag.closing);
    mainTrace.Place(main);
  }

  if (!index.components.empty() || !main.empty()) out.append("type").append(CRLF);
  ComponentIndex component;  // each component's in turn
  KeptIndexes kept(index.components.size() + 1);
  ForEachComponent(
      templateText, index, main,
      [&](std::size_t, std::string_view name, std::string_view text, bool whole) {
        IndexComponent(text, Section::kInterface, component);
        kept.Keep(component, whole);
        out.append("{Events: ").AppendValue(name).append("}").append(CRLF);
        AppendEventTypes(out, {text, component.events});
        out.append(CRLF).append(CRLF);
        out.append("{Component Definition: ").AppendValue(name).append("}").append(CRLF);
        AppendClassDeclaration(out, name, component);
        out.append(CRLF);
      });
  out.append(CRLF).append("implementation").append(CRLF);
  ForEachComponent(
      templateText, index, main,
      [&](std::size_t i, std::string_view name, std::string_view text, bool) {
        kept.Implementation(i, text, component);
        out.append("{Component Implementation: ").AppendValue(name).append("}").append(CRLF);
        AppendClassImplementation(out, name, component);
        out.append(CRLF);
      });
  out.append(CRLF).append(kUnitLastLine).append(CRLF);
}

}  // namespace qvr
