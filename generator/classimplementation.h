// The method bodies of one component's class: its own methods, the constructor and destructor
// that drive its sub-components, and Execute.
#pragma once

#include <string>

#include "generator/component.h"

namespace qvr {

// The component's own methods, then the constructor, the destructor and Execute, appended to
// out; each of the last three is also there on its own.
void AppendClassImplementation(std::string& out, const ComponentParts& component);
void AppendConstructor(std::string& out, const ComponentParts& component);
void AppendDestructor(std::string& out, const ComponentParts& component);
void AppendExecute(std::string& out, const ComponentParts& component);

}  // namespace qvr
