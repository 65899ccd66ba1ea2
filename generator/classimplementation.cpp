#include "generator/classimplementation.h"

#include "body/methods.h"
#include "body/subcomponentcalls.h"
#include "body/translator.h"
#include "body/varblock.h"
#include "scanner/strings.h"
#include "sections/subcomponents.h"

namespace qvr {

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

void AppendClassImplementation(std::string& out, const ComponentParts& c) {
  AppendMethodImplementations(out, c.name, c.methods);
  AppendConstructor(out, c);
  AppendDestructor(out, c);
  AppendExecute(out, c);
}

}  // namespace qvr
