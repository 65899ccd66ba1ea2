// The declaration of one component's class: private fields, public methods, published
// properties and events.
#pragma once

#include <string>
#include <string_view>

#include "generator/component.h"

namespace qvr {

void AppendClassDeclaration(std::string& out, const ComponentParts& component);
std::string BuildClassDeclaration(std::string_view className, std::string_view componentText);

}  // namespace qvr
