// The declaration of one component's class: private fields, public methods, published
// properties and events.
#pragma once

#include <span>
#include <string_view>

#include "scanner/templateindex.h"
#include "scanner/textsink.h"
#include "sections/signature.h"
#include "sections/subcomponents.h"

namespace qvr {

// From the heading line through "end;", from the component's index for the interface.
void AppendClassDeclaration(TextSink& out, std::string_view className,
                            const ComponentIndex& component);
// The same with the NAME and CLASS of the component's WEBCOMPONENT tags and the signatures of
// its METHOD elements read before, in order.
void AppendClassDeclarationOf(TextSink& out, std::string_view className,
                              const ComponentIndex& component,
                              std::span<const SubcomponentNames> subcomponentNames,
                              std::span<const Signature> methods);

}  // namespace qvr
