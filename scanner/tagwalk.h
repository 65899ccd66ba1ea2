// Several list loops and first places of exact texts over one text, found in one walk of it
// instead of one search of the text each: the walk stops at every "<" (and every "/>" when a
// loop of self-closing tags needs them) and hands what stands there to the loops that want it.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "scanner/placelist.h"
#include "scanner/tagscanner.h"

namespace qvr {

// One list loop: its tag name (upper case) and what it takes out.
struct LoopQuery {
  std::string_view name;
  TagForm form;
};

// Texts to find at every place they stand: each begins with "<" and is upper case where it is
// found ignoring case.
struct CollectQuery {
  std::string_view text;
  bool folded;
};

// What a walk looks for, made ready once for every text it walks.
class WalkPlan {
 public:
  WalkPlan(std::span<const LoopQuery> loops, std::span<const std::string_view> firsts,
           std::span<const CollectQuery> collects = {});
  ~WalkPlan();
  WalkPlan(const WalkPlan&) = delete;
  WalkPlan& operator=(const WalkPlan&) = delete;

  struct Patterns;

 private:
  friend void WalkTags(std::string_view text, const WalkPlan& plan, struct TagWalk& into,
                       struct Collected* collected);
  friend void CollectTags(std::string_view text, const WalkPlan& plan, struct Collected& into);
  std::unique_ptr<Patterns> patterns_;
};

struct TagWalk {
  std::vector<EntryList> loops;     // one a query, in order, as ListEntries gives them
  std::vector<std::size_t> firsts;  // where each exact text first stands; npos where nowhere
};

// The plan's loops and first places of exact texts (each begins with "<" and is found in exact
// case). A loop whose entries the list loop joins across earlier extractions (a damaged
// template can hold such) is taken by ListEntries instead, so every result is the list loop's
// own.
// into's lists are filled afresh, keeping the room they have.
// With collected, the plan's collects in the same walk.
void WalkTags(std::string_view text, const WalkPlan& plan, TagWalk& into,
              struct Collected* collected = nullptr);
TagWalk WalkTags(std::string_view text, const WalkPlan& plan);

struct Collected {
  // Per text, every place it stands, in order, as 2 * place + 1 where it stands in exact case
  // and 2 * place where only ignoring case.
  std::vector<PlaceList> places;
};
// The places of the plan's texts, filled into into's lists afresh.
void CollectTags(std::string_view text, const WalkPlan& plan, Collected& into);

}  // namespace qvr
