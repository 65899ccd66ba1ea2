// The var section of a body, from its first VAR element.
#pragma once

#include <string_view>

#include "scanner/textsink.h"

namespace qvr {

// "var" and a line per declaration of the first VAR element of text; nothing when it
// declares nothing.
void AppendVarBlock(TextSink& out, std::string_view text);

}  // namespace qvr
