#include "generator/classdeclaration.h"

#include "body/methods.h"
#include "scanner/strings.h"
#include "sections/events.h"
#include "sections/properties.h"

namespace qvr {

// Each part of the unit is appended where it goes, so the unit is written once.
void AppendClassDeclaration(std::string& out, const ComponentParts& c) {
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

}  // namespace qvr
