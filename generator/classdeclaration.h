// The declaration of one component's class: private fields, public methods, published
// properties and events.
#pragma once

#include <string_view>

#include "scanner/templateindex.h"
#include "scanner/textsink.h"

namespace qvr {

// From the heading line through "end;", from the component's index for the interface.
void AppendClassDeclaration(TextSink& out, std::string_view className,
                            const ComponentIndex& component);

}  // namespace qvr
