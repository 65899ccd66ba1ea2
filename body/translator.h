// Turns a body of markup and code blocks into statements: write statements for markup lines,
// code lines copied, declarations cut out.
#pragma once

#include <string_view>

#include "scanner/textsink.h"

namespace qvr {

// The statements of body, each a whole line.
void AppendTranslatedBody(TextSink& out, std::string_view body);

}  // namespace qvr
