// Names that are almost a known one: a letter missing, doubled, swapped or wrong.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace qvr {

// The edit distance between a and b (insertions, deletions, substitutions; a swap of two
// neighbours counts as one), ASCII letters compared ignoring case; limit + 1 once it is
// above limit. Only the cells within limit of the table's diagonal are computed, so it costs
// the length times the limit.
std::size_t EditDistance(std::string_view a, std::string_view b, std::size_t limit);
// Whether name's length leaves it within the edits a slip of known may hold (NearMiss).
bool NearInLength(std::string_view name, std::string_view known);
// The known name that name is a slip of: the nearest within the edits a slip of it may hold
// (one for names of three to five letters, two for longer ones, none for shorter ones, every
// short name being a slip of another), the first of the nearest; "" when there is none or
// name is one of them, ignoring case.
std::string_view NearMiss(std::string_view name, std::span<const std::string_view> known);

}  // namespace qvr
