// Storage fields and published properties from property lists: a component's PROPERTIES
// attribute and the list its WEBCOMPONENT tags make.
#pragma once

#include <string>
#include <string_view>

#include "scanner/tagscanner.h"

namespace qvr {

std::string BuildPropertyFields(std::string_view list);
std::string BuildPropertyDeclarations(std::string_view list);
// Both from one reading of the list, for callers that need both.
struct PropertyLines {
  std::string fields;
  std::string declarations;
};
PropertyLines BuildPropertyLines(std::string_view list);
std::string ListSubcomponents(std::string_view component);
// The same from the component's WEBCOMPONENT tags already taken.
std::string ListSubcomponentsOf(const TagTexts& webComponentTags);
std::string BuildSubcomponentFields(std::string_view component);
std::string BuildSubcomponentProperties(std::string_view component);
std::string BuildComponentPropertyFields(std::string_view component);
std::string BuildComponentProperties(std::string_view component);

}  // namespace qvr
