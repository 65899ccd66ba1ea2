// The method bodies of one component's class: its own methods, the constructor and destructor
// that drive its sub-components, and Execute.
#pragma once

#include <span>
#include <string_view>

#include "scanner/templateindex.h"
#include "scanner/textsink.h"
#include "sections/signature.h"
#include "sections/subcomponents.h"

namespace qvr {

// The component's own methods, then the constructor, the destructor and Execute, from the
// component's index for the implementation; each of the last three is also there on its own.
void AppendClassImplementation(TextSink& out, std::string_view className,
                               const ComponentIndex& component);
// The same with the NAME and CLASS of the component's WEBCOMPONENT tags and the signatures of
// its METHOD elements read before, in order.
void AppendClassImplementationOf(TextSink& out, std::string_view className,
                                 const ComponentIndex& component,
                                 std::span<const SubcomponentNames> subcomponents,
                                 std::span<const Signature> methods);
void AppendConstructor(TextSink& out, std::string_view className, const ComponentIndex& component);
void AppendDestructor(TextSink& out, std::string_view className, const ComponentIndex& component);
void AppendExecute(TextSink& out, std::string_view className, const ComponentIndex& component);

}  // namespace qvr
