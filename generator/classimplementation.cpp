#include "generator/classimplementation.h"

#include <span>
#include <vector>

#include "body/methods.h"
#include "body/subcomponentcalls.h"
#include "body/translator.h"
#include "body/varblock.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "scanner/vocabulary.h"
#include "sections/subcomponents.h"

namespace qvr {

namespace {

// Creates and starts every sub-component, in tag order.
void AppendConstructorOf(TextSink& out, std::string_view className,
                         std::span<const SubcomponentNames> subcomponents) {
  out.append(" constructor ").AppendValue(className).append(".").append(kConstructorName);
  out.append("(Aowner:TComponent);").append(CRLF);
  out.append("begin").append(CRLF);
  out.append("inherited ").append(kConstructorName).append("(aowner);").append(CRLF);
  for (const SubcomponentNames& names : subcomponents) AppendSubcomponentCreate(out, names);
  out.append("end;").append(CRLF);
}

// Pauses, stops and frees every sub-component in the order they were created, then lets the
// base class clean up.
void AppendDestructorOf(TextSink& out, std::string_view className,
                        std::span<const SubcomponentNames> subcomponents) {
  out.append(" destructor ").AppendValue(className).append(".").append(kDestructorName);
  out.append(";").append(CRLF);
  out.append("begin").append(CRLF);
  for (const SubcomponentNames& names : subcomponents) AppendSubcomponentRelease(out, names);
  out.append("inherited ").append(kDestructorName).append(";").append(CRLF);
  out.append("end;").append(CRLF);
}

// Each tag's NAME and CLASS, read once for the constructor and the destructor; the room is
// kept from one component to the next.
std::span<const SubcomponentNames> ReadSubcomponents(const ComponentIndex& c) {
  thread_local std::vector<SubcomponentNames> names;
  names.resize(c.subcomponents.size());
  ReadSubcomponentNames({c.text, c.subcomponents}, names);
  return names;
}

}  // namespace

void AppendConstructor(TextSink& out, std::string_view className, const ComponentIndex& c) {
  AppendConstructorOf(out, className, ReadSubcomponents(c));
}

void AppendDestructor(TextSink& out, std::string_view className, const ComponentIndex& c) {
  AppendDestructorOf(out, className, ReadSubcomponents(c));
}

namespace {

// The content of the component's text with its calls placed, as ElementContentView gives it.
// Its first "</COMPONENT>" is the component's own first one, moved by the calls placed before
// it, when every tag stands before that one (so no NAME holds one): a call's statement begins
// with "<%" or a line break and ends with "%>" or one, so only its NAME could begin, end or
// hold a part of the closing tag. Otherwise it is searched for.
std::string_view PlacedContent(std::string_view placed, const ComponentIndex& c) {
  constexpr std::string_view kClosing = kComponentTag.closing;
  if (c.content.data() == nullptr || !c.subcomponents.joined.empty()) {
    return ElementContentView(placed, kComponentTag.name);
  }
  const std::size_t close0 = static_cast<std::size_t>(c.content.data() - c.text.data()) +
                             c.content.size();  // in the component's text
  const std::size_t after = c.text.size() - close0;
  if (!c.text.substr(close0).starts_with(kClosing) || c.subcomponents.spans.back().end > close0) {
    return ElementContentView(placed, kComponentTag.name);
  }
  const std::size_t close = placed.size() - after;
  const std::size_t e = OpeningTagEnd(placed, kComponentTag.name);
  if (e == std::string_view::npos || close < e) return {};
  return placed.substr(e + 1, close - e - 1);
}

// Writes the component's content and runs each sub-component where its tag stands, from the
// names read for the constructor.
void AppendExecuteOf(TextSink& out, std::string_view className, const ComponentIndex& c,
                     std::span<const SubcomponentNames> subcomponents) {
  out.append(" procedure ").AppendValue(className).append(".").append(kExecuteName);
  out.append(";").append(CRLF);
  AppendVarBlock(out, c.varContent);
  out.append("begin").append(CRLF);
  if (c.subcomponents.empty()) {
    AppendTranslatedBody(out, c.content, c.bodyPlaces);
  } else {
    WithPlacedCalls(
        out,
        [&](TracedCopy* trace) {
          return c.subcomponents.joined.empty()
                     ? PlaceListedCalls(c.text, c.subcomponents.spans, subcomponents, trace)
                     : PlaceSubcomponentCalls(c.text, EntryTexts(c.text, c.subcomponents).Views(),
                                              trace);
        },
        [&](std::string_view body) { AppendTranslatedBody(out, PlacedContent(body, c)); });
  }
  out.append("end;").append(CRLF);
}

}  // namespace

void AppendExecute(TextSink& out, std::string_view className, const ComponentIndex& c) {
  AppendExecuteOf(out, className, c, ReadSubcomponents(c));
}

void AppendClassImplementation(TextSink& out, std::string_view className, const ComponentIndex& c) {
  thread_local std::vector<Signature> methods;
  methods.resize(c.methods.size());
  ReadMethodSignatures({c.text, c.methods}, methods);
  AppendClassImplementationOf(out, className, c, ReadSubcomponents(c), methods);
}

void AppendClassImplementationOf(TextSink& out, std::string_view className, const ComponentIndex& c,
                                 std::span<const SubcomponentNames> subcomponents,
                                 std::span<const Signature> methods) {
  AppendMethodImplementationsOf(out, className, {c.text, c.methods}, methods);
  AppendConstructorOf(out, className, subcomponents);
  AppendDestructorOf(out, className, subcomponents);
  AppendExecuteOf(out, className, c, subcomponents);
}

}  // namespace qvr
