// Searches over byte strings, sixteen positions at a time where the text is long.
#pragma once

#include <cstddef>
#include <string_view>

#include "scanner/lanes.h"

namespace qvr {

// First position from `from` on that holds CR, LF or NUL; text.size() when there is none.
std::size_t FindLineBreakOrNul(std::string_view text, std::size_t from);
// How many CRs stand without an LF after them and LFs without a CR before them.
std::size_t CountLoneLineBreaks(std::string_view text);
// Position of the last a or b in text, or npos. Inline: the markup cut asks it of every short
// piece it makes.
inline std::size_t FindLastOfTwo(std::string_view text, char a, char b) {
  using namespace lanes;
  std::size_t end = text.size();
  for (; end >= kLanes; end -= kLanes) {
    const Bytes v = Load(text.data() + end - kLanes);
    const std::size_t lane = LastSetLane(Equal(v, a) | Equal(v, b));
    if (lane != kLanes) return end - kLanes + lane;
  }
  while (end-- > 0) {
    if (text[end] == a || text[end] == b) return end;
  }
  return std::string_view::npos;
}
// hay.find(pattern, from), quicker on markup, where the first character of a tag is common.
std::size_t Find(std::string_view hay, std::string_view pattern, std::size_t from = 0);
// The last place of pattern in hay, or npos.
std::size_t FindLast(std::string_view hay, std::string_view pattern);
// ASCII case-insensitive search; the pattern must already be upper case.
std::size_t FindFolded(std::string_view hay, std::string_view upperPattern, std::size_t from = 0);

// A search of one text asked from places that mostly come in order (the ends of the scopes a
// walk leaves): what it found from one place is what it finds from a later one that does not
// lie past it, so the text is searched about once in all, not once for each question.
class SearchAhead {
 public:
  // search(at): the first place from at on of what is looked for, npos for none; the same
  // function of at for every call.
  template <typename Search>
  std::size_t From(std::size_t at, Search search) {
    if (from_ == npos_ || at < from_ || (found_ != npos_ && found_ < at)) found_ = search(at);
    from_ = at;
    return found_;
  }

 private:
  static constexpr std::size_t npos_ = std::string_view::npos;
  std::size_t from_ = npos_;   // where it was last asked from
  std::size_t found_ = npos_;  // what it found from there
};

}  // namespace qvr
