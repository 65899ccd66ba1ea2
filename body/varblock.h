// The var section of a body, from its first VAR element.
#pragma once

#include <string_view>

#include "scanner/textsink.h"

namespace qvr {

// "var" and a line per declaration of a VAR element's content (ElementContentView of its
// body's first one); nothing when it declares nothing.
void AppendVarBlock(TextSink& out, std::string_view varContent);

}  // namespace qvr
