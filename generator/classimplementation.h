// The method bodies of one component's class: its own methods, the constructor and destructor
// that drive its sub-components, and Execute.
#pragma once

#include "generator/component.h"
#include "scanner/textsink.h"

namespace qvr {

// The component's own methods, then the constructor, the destructor and Execute; each of the
// last three is also there on its own.
void AppendClassImplementation(TextSink& out, const ComponentParts& component);
void AppendConstructor(TextSink& out, const ComponentParts& component);
void AppendDestructor(TextSink& out, const ComponentParts& component);
void AppendExecute(TextSink& out, const ComponentParts& component);

}  // namespace qvr
