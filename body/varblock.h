// The var section of a body, from its first VAR element.
#pragma once

#include <string>
#include <string_view>

#include "scanner/tagscanner.h"

namespace qvr {

void ListVarDeclarations(std::string_view text, TagTexts& list);
std::string BuildVarBlock(std::string_view text);

}  // namespace qvr
