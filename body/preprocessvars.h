// The var section of a body, from its first VAR element.
#pragma once

#include <string>
#include <string_view>

#include "scanner/linelist.h"

namespace qvr {

void ListVarDeclarations(std::string_view text, LineList& list);
std::string BuildVarBlock(std::string_view text);

}  // namespace qvr
