#include "generator/classdeclaration.h"

#include "body/methods.h"
#include "scanner/strings.h"
#include "sections/events.h"
#include "sections/properties.h"

namespace qvr {

void AppendClassDeclaration(TextSink& out, const ComponentParts& c) {
  const PropertyTable properties(AttributeView(OpeningTag(c.text, "COMPONENT"), "PROPERTIES"));
  const std::string subcomponentList = ListSubcomponentsOf(c.subcomponents);
  const PropertyTable subcomponents(subcomponentList);
  out.AppendValue(c.name);
  out.append(" = class(TQVRObject)").append(CRLF);
  out.append("private").append(CRLF);
  AppendPropertyFields(out, properties);
  AppendEventFields(out, c.events);
  AppendPropertyFields(out, subcomponents);
  out.append("public").append(CRLF);
  out.append(" constructor create(Aowner:TComponent);override;").append(CRLF);
  out.append(" destructor destroy;override;").append(CRLF);
  out.append(" procedure Execute;").append(CRLF);
  AppendMethodDeclarations(out, c.methods);
  // The empty line before "published" stands there with or without methods.
  out.append(CRLF);
  out.append("published").append(CRLF);
  AppendPropertyDeclarations(out, properties);
  AppendPropertyDeclarations(out, subcomponents);
  AppendEventProperties(out, c.events);
  out.append("end;").append(CRLF);
}

}  // namespace qvr
