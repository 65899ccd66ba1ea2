// Event types, fields and published properties from a component's EVENT tags.
#pragma once

#include <string>
#include <string_view>

#include "scanner/tagscanner.h"

namespace qvr {

std::string BuildEventTypes(std::string_view component);
std::string BuildEventFields(std::string_view component);
std::string BuildEventProperties(std::string_view component);

// The same from a list of EVENT tags already taken, for callers that need all three.
std::string BuildEventTypesOf(const TagTexts& eventTags);
std::string BuildEventFieldsOf(const TagTexts& eventTags);
std::string BuildEventPropertiesOf(const TagTexts& eventTags);

}  // namespace qvr
