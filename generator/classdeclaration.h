// The declaration of one component's class: private fields, public methods, published
// properties and events.
#pragma once

#include <string>

#include "generator/component.h"

namespace qvr {

// From the heading line through "end;", appended to out.
void AppendClassDeclaration(std::string& out, const ComponentParts& component);

}  // namespace qvr
