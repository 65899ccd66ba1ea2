// The method bodies of one component's class: its own methods, the constructor and destructor
// that drive its sub-components, and Execute.
#pragma once

#include <string>
#include <string_view>

#include "generator/component.h"

namespace qvr {

void AppendClassImplementation(std::string& out, const ComponentParts& component);
std::string BuildClassImplementation(std::string_view className, std::string_view componentText);
std::string BuildConstructor(std::string_view className, std::string_view componentText);
std::string BuildDestructor(std::string_view className, std::string_view componentText);
std::string BuildExecute(std::string_view className, std::string_view componentText);

}  // namespace qvr
