// Methods of a component from its METHOD elements: headings and full implementations.
#pragma once

#include <string_view>

#include "scanner/templateindex.h"
#include "scanner/textsink.h"

namespace qvr {

// Whether a method of this name overrides a life-cycle method of the base class, which has
// neither parameters nor a result: its declaration says "override;".
bool IsLifeCycleName(std::string_view name);
// The heading of one method, without line break: the declaration form without a class name,
// the implementation form ("Class.Name") with one.
void AppendMethodHeader(TextSink& out, std::string_view className, std::string_view element);
// From the component's METHOD elements, in order: a heading line each for the class
// declaration, and each method in full for the implementation section.
void AppendMethodDeclarations(TextSink& out, EntryTexts methods);
void AppendMethodImplementations(TextSink& out, std::string_view className, EntryTexts methods);

}  // namespace qvr
