// Assembles a generated unit from a whole template: its frame, sections and classes.
#pragma once

#include <string>
#include <string_view>

#include "scanner/textsink.h"

namespace qvr {

// The unit, appended piece by piece as it is made: every line ends with CR LF.
void BuildUnit(TextSink& out, std::string_view baseName, std::string_view templateText);
// True when the text outside the component elements makes the implicit main component: it
// holds more than spaces and line breaks.
bool HasMainComponent(std::string_view outside);

}  // namespace qvr
