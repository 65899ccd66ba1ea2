// The unit's uses clause, from the first COMPONENT tag and every WEBCOMPONENT tag's FILE.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "scanner/templateindex.h"
#include "scanner/textsink.h"

namespace qvr {

// The FILE of each tag whose unit the clause names, with the tag's index, in order: not blank,
// and not a unit named already (in any letter case: a unit named twice does not compile).
struct NamedUnit {
  std::size_t tag;
  std::string_view file;
};
std::vector<NamedUnit> NamedUnits(EntryTexts tags);

// "USES " and its line break, the USES value of the first COMPONENT tag, the units every
// generated unit needs, then the generated unit of each WEBCOMPONENT tag of the template,
// ending with ";" (no line break after it).
void AppendUsesClause(TextSink& out, std::string_view usesValue, EntryTexts webComponentTags);

}  // namespace qvr
