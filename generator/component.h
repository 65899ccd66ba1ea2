// What the builders of one class read from its component text, taken once: the tag lists are
// needed by several builders.
#pragma once

#include <string>
#include <string_view>

#include "scanner/tagscanner.h"

namespace qvr {

struct ComponentParts {
  std::string name;        // the class name
  std::string_view text;   // the component text
  TagTexts events;         // EVENT tags
  TagTexts subcomponents;  // WEBCOMPONENT tags
  TagTexts methods;        // METHOD elements
};

ComponentParts PartsOf(std::string_view className, std::string_view componentText);

}  // namespace qvr
