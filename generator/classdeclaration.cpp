/*
 * Writes a component's class declaration to a text sink from top to bottom. AppendClassDeclaration
 * reads the subcomponent names and method signatures through the component's index and hands them
 * to AppendClassDeclarationOf, which does all the writing and can be called directly by code that
 * has already read them. Properties, subcomponents and events are each written twice, as private
 * fields and as published properties, from the same tables.
 */
#include "generator/classdeclaration.h"

#include <vector>

#include "body/methods.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "scanner/vocabulary.h"
#include "sections/events.h"
#include "sections/properties.h"

namespace qvr {

void AppendClassDeclaration(TextSink& out, std::string_view className, const ComponentIndex& c) {
  // One slot for each indexed entry, made before the read fills them in order.
  std::vector<SubcomponentNames> names(c.subcomponents.size());
  ReadSubcomponentNames({c.text, c.subcomponents}, names);
  std::vector<Signature> methods(c.methods.size());
  ReadMethodSignatures({c.text, c.methods}, methods);
  AppendClassDeclarationOf(out, className, c, names, methods);
}

void AppendClassDeclarationOf(TextSink& out, std::string_view className, const ComponentIndex& c,
                              std::span<const SubcomponentNames> subcomponentNames,
                              std::span<const Signature> methods) {
  const PropertyTable properties(
      AttributeView(OpeningTag(c.text, kComponentTag.name), kPropertiesAttribute));
  TracedCopy trace(out.Trace());
  // Subcomponents are rewritten as a property list and parsed like the PROPERTIES attribute, so
  // both go through the same appenders: NAME Cart with CLASS TCart ends up as the field fCart :
  // TCart.
  const std::string subcomponentList =
      ListSubcomponents(subcomponentNames, trace.Tracing() ? &trace : nullptr);
  trace.Place(subcomponentList);
  const PropertyTable subcomponents(subcomponentList);
  const EntryTexts events(c.text, c.events);
  out.AppendValue(className);
  out.append(" = class(TQVRObject)").append(CRLF);
  out.append("private").append(CRLF);
  // Events stand between properties and subcomponents here but come last under published; the
  // tests compare both orders.
  AppendPropertyFields(out, properties);
  AppendEventFields(out, events);
  AppendPropertyFields(out, subcomponents);
  out.append("public").append(CRLF);
  out.append(" constructor ").append(kConstructorName);
  out.append("(Aowner:TComponent);override;").append(CRLF);
  out.append(" destructor ").append(kDestructorName).append(";override;").append(CRLF);
  out.append(" procedure ").append(kExecuteName).append(";").append(CRLF);
  AppendMethodDeclarationsOf(out, methods);
  // The empty line before "published" stands there with or without methods.
  out.append(CRLF);
  out.append("published").append(CRLF);
  AppendPropertyDeclarations(out, properties);
  AppendPropertyDeclarations(out, subcomponents);
  AppendEventProperties(out, events);
  out.append("end;").append(CRLF);
}

}  // namespace qvr
