// Event types, fields and published properties from a component's EVENT tags.
#pragma once

#include <string>

#include "scanner/tagscanner.h"

namespace qvr {

// Each from the component's EVENT tags, one line per tag, in tag order.
std::string BuildEventTypesOf(const TagTexts& eventTags);
std::string BuildEventFieldsOf(const TagTexts& eventTags);
std::string BuildEventPropertiesOf(const TagTexts& eventTags);

}  // namespace qvr
