// Names that are almost a known one: a letter missing, doubled, swapped or wrong.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace qvr {

// The edit distance between a and b (insertions, deletions, substitutions; a swap of two
// neighbours counts as one), ASCII letters compared ignoring case; limit + 1 once it is
// above limit.
std::size_t EditDistance(std::string_view a, std::string_view b, std::size_t limit);
// The known name that name is a slip of: the nearest within the edit distance a name of
// that length allows (one for names of three to five letters, two for longer ones, none for
// shorter ones); "" when there
// is none or name is one of them, ignoring case.
std::string_view NearMiss(std::string_view name, std::span<const std::string_view> known);

}  // namespace qvr
