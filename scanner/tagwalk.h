// Several list loops and first places of exact texts over one text, found in one walk of it
// instead of one search of the text each: the walk stops at every "<" (and every "/>" when a
// loop of self-closing tags needs them) and hands what stands there to the loops that want it.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "scanner/tagscanner.h"

namespace qvr {

// One list loop: its tag name (upper case) and what it takes out.
struct LoopQuery {
  std::string_view name;
  TagForm form;
};

struct TagWalk {
  std::vector<EntryList> loops;     // one a query, in order, as ListEntries gives them
  std::vector<std::size_t> firsts;  // where each exact text first stands; npos where nowhere
};

// Each exact text begins with "<" and is found in exact case. A loop whose entries the list
// loop joins across earlier extractions (a damaged template can hold such) is taken by
// ListEntries instead, so every result is the list loop's own.
TagWalk WalkTags(std::string_view text, std::span<const LoopQuery> loops,
                 std::span<const std::string_view> firsts);

}  // namespace qvr
