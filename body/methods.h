// Methods of a component from its METHOD elements: headings and full implementations.
#pragma once

#include <string>
#include <string_view>

#include "scanner/tagscanner.h"

namespace qvr {

std::string BuildMethodHeader(std::string_view className, std::string_view element);
std::string BuildMethodDeclarations(std::string_view componentText);
std::string BuildMethodImplementations(std::string_view className, std::string_view componentText);

// The same from the METHOD elements already listed, for callers that need both.
std::string BuildMethodDeclarationsOf(const TagTexts& methods);
std::string BuildMethodImplementationsOf(std::string_view className, const TagTexts& methods);
void AppendMethodImplementations(std::string& out, std::string_view className,
                                 const TagTexts& methods);

}  // namespace qvr
