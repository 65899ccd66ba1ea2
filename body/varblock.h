// The var section of a body, from its first VAR element.
#pragma once

#include <string>
#include <string_view>

namespace qvr {

std::string BuildVarBlock(std::string_view text);

}  // namespace qvr
