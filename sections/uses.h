// The unit's uses clause, from the first COMPONENT tag and every WEBCOMPONENT tag's FILE.
#pragma once

#include <string_view>

#include "scanner/templateindex.h"
#include "scanner/textsink.h"

namespace qvr {

// "USES " and its line break, the USES value of the first COMPONENT tag, the units every
// generated unit needs, then the generated unit of each WEBCOMPONENT tag of the template,
// ending with ";" (no line break after it).
void AppendUsesClause(TextSink& out, std::string_view usesValue, EntryTexts webComponentTags);

}  // namespace qvr
