// Methods of a component from its METHOD elements: headings and full implementations.
#pragma once

#include <string>
#include <string_view>

#include "scanner/linelist.h"

namespace qvr {

std::string BuildMethodHeader(std::string_view className, std::string_view element);
std::string BuildMethodDeclarations(std::string_view componentText);
std::string BuildMethodImplementations(std::string_view className, std::string_view componentText);

}  // namespace qvr
