// The declaration of one component's class: private fields, public methods, published
// properties and events.
#pragma once

#include "generator/component.h"
#include "scanner/textsink.h"

namespace qvr {

// From the heading line through "end;".
void AppendClassDeclaration(TextSink& out, const ComponentParts& component);

}  // namespace qvr
