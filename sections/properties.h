// Storage fields and published properties from property lists: a component's PROPERTIES
// attribute and the list its WEBCOMPONENT tags make.
#pragma once

#include <string>
#include <string_view>

#include "scanner/tagscanner.h"

namespace qvr {

// The storage field and the published property of every entry of a property list, from one
// reading of the list.
struct PropertyLines {
  std::string fields;
  std::string declarations;
};
PropertyLines BuildPropertyLines(std::string_view list);
// The property list of a component's WEBCOMPONENT tags: "NAME:CLASS" per tag, ";" between.
std::string ListSubcomponentsOf(const TagTexts& webComponentTags);

}  // namespace qvr
