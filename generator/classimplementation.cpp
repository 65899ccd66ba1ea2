#include "generator/classimplementation.h"

#include "body/methods.h"
#include "body/subcomponentcalls.h"
#include "body/translator.h"
#include "body/varblock.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "scanner/vocabulary.h"
#include "sections/subcomponents.h"

namespace qvr {

// Creates and starts every sub-component, in tag order.
void AppendConstructor(TextSink& out, std::string_view className, const ComponentIndex& c) {
  out.append(" constructor ").AppendValue(className).append(".").append(kConstructorName);
  out.append("(Aowner:TComponent);").append(CRLF);
  out.append("begin").append(CRLF);
  out.append("inherited ").append(kConstructorName).append("(aowner);").append(CRLF);
  for (const std::string_view tag : EntryTexts(c.text, c.subcomponents)) {
    AppendSubcomponentCreate(out, tag);
  }
  out.append("end;").append(CRLF);
}

// Pauses, stops and frees every sub-component in the order they were created, then lets the
// base class clean up.
void AppendDestructor(TextSink& out, std::string_view className, const ComponentIndex& c) {
  out.append(" destructor ").AppendValue(className).append(".").append(kDestructorName);
  out.append(";").append(CRLF);
  out.append("begin").append(CRLF);
  for (const std::string_view tag : EntryTexts(c.text, c.subcomponents)) {
    AppendSubcomponentRelease(out, tag);
  }
  out.append("inherited ").append(kDestructorName).append(";").append(CRLF);
  out.append("end;").append(CRLF);
}

// Writes the component's content and runs each sub-component where its tag stands.
void AppendExecute(TextSink& out, std::string_view className, const ComponentIndex& c) {
  out.append(" procedure ").AppendValue(className).append(".").append(kExecuteName);
  out.append(";").append(CRLF);
  AppendVarBlock(out, c.varContent);
  out.append("begin").append(CRLF);
  if (c.subcomponents.empty()) {
    AppendTranslatedBody(out, c.content);
  } else {
    WithPlacedCalls(
        out,
        [&](TracedCopy* trace) {
          return c.subcomponents.joined.empty()
                     ? PlaceListedCalls(c.text, c.subcomponents.spans, trace)
                     : PlaceSubcomponentCalls(c.text, EntryTexts(c.text, c.subcomponents).Views(),
                                              trace);
        },
        [&](std::string_view body) {
          AppendTranslatedBody(out, ElementContentView(body, kComponentTag.name));
        });
  }
  out.append("end;").append(CRLF);
}

void AppendClassImplementation(TextSink& out, std::string_view className, const ComponentIndex& c) {
  AppendMethodImplementations(out, className, {c.text, c.methods});
  AppendConstructor(out, className, c);
  AppendDestructor(out, className, c);
  AppendExecute(out, className, c);
}

}  // namespace qvr
