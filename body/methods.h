// Methods of a component from its METHOD elements: headings and full implementations.
#pragma once

#include <string>
#include <string_view>

#include "scanner/tagscanner.h"

namespace qvr {

// The heading of one method, without line break: the declaration form without a class name,
// the implementation form ("Class.Name") with one.
std::string BuildMethodHeader(std::string_view className, std::string_view element);
// From the component's METHOD elements, in order: a heading line each for the class
// declaration, and each method in full, appended to out, for the implementation section.
std::string BuildMethodDeclarationsOf(const TagTexts& methods);
void AppendMethodImplementations(std::string& out, std::string_view className,
                                 const TagTexts& methods);

}  // namespace qvr
