// The builders as whole-text operations: each takes a component text (or a property list, or
// a body) and reads from it what it needs, where the generator passes the tags and elements it
// has already read once per component. Test library only: they let a test state one builder's
// output for one small text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "testing/extractions.h"

namespace qvr {

// Events, from every EVENT tag of the component.
std::string BuildEventTypes(std::string_view component);
std::string BuildEventFields(std::string_view component);
std::string BuildEventProperties(std::string_view component);

// Properties, from a property list, the component's PROPERTIES attribute, or the list its
// WEBCOMPONENT tags make ("NAME:CLASS" per tag, ";" between them).
std::string BuildPropertyFields(std::string_view list);
std::string BuildPropertyDeclarations(std::string_view list);
std::string BuildComponentPropertyFields(std::string_view component);
std::string BuildComponentProperties(std::string_view component);
std::string ListSubcomponents(std::string_view component);
std::string BuildSubcomponentFields(std::string_view component);
std::string BuildSubcomponentProperties(std::string_view component);
// The statements of one WEBCOMPONENT tag in the constructor and the destructor.
std::string BuildSubcomponentCreate(std::string_view tag);
std::string BuildSubcomponentRelease(std::string_view tag);

// The sections of a whole template: the uses clause, and the contents of the type and const
// sections (without their keyword line).
std::string BuildUsesClause(std::string_view templateText);
std::string BuildTypeSection(std::string_view templateText);
std::string BuildConstSection(std::string_view templateText);

// Methods, from every METHOD element of the component, and the heading of one.
std::string BuildMethodHeader(std::string_view className, std::string_view element);
std::string BuildMethodDeclarations(std::string_view componentText);
std::string BuildMethodImplementations(std::string_view className, std::string_view componentText);

// The var section of the first VAR element of text.
std::string BuildVarBlock(std::string_view text);
// The declarations of the first VAR element as one entry, a line break after each; nothing
// for an absent or blank element.
void ListVarDeclarations(std::string_view text, TagTexts& list);
// The statements of a body.
std::string TranslateBody(std::string_view body);
// Markup cut into lines after every width-1 characters outside tags.
std::string WrapMarkup(std::string_view text, int width);

// Views of tag texts, as PlaceSubcomponentCalls takes them.
std::vector<std::string_view> Views(const TagTexts& tags);

// The whole unit of a template, as one string.
std::string BuildUnit(std::string_view baseName, std::string_view templateText);

// One class, and its methods one by one.
std::string BuildClassDeclaration(std::string_view className, std::string_view componentText);
std::string BuildClassImplementation(std::string_view className, std::string_view componentText);
std::string BuildConstructor(std::string_view className, std::string_view componentText);
std::string BuildDestructor(std::string_view className, std::string_view componentText);
std::string BuildExecute(std::string_view className, std::string_view componentText);

}  // namespace qvr
