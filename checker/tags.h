// Every place where the template names one of its tags, found in one walk over the "<"s:
// the tags as the generator's case-sensitive markers find them, the same names in another
// letter case, names that run on past a tag name ("<VARIANT"), and slips of a tag name.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "checker/findings.h"

namespace qvr {

enum class Tag { kComponent, kWebComponent, kEvent, kMethod, kVar, kType, kConst };
inline constexpr std::array<std::string_view, 7> kTagNames = {
    "COMPONENT", "WEBCOMPONENT", "EVENT", "METHOD", "VAR", "TYPE", "CONST"};
inline std::string_view NameOf(Tag t) { return kTagNames[static_cast<std::size_t>(t)]; }
// WEBCOMPONENT and EVENT end with "/>"; the others are elements with a closing tag.
inline bool IsSelfClosing(Tag t) { return t == Tag::kWebComponent || t == Tag::kEvent; }

enum class Spelling {
  kExact,      // the name in upper case, followed by no other name character
  kRunsOn,     // the upper-case name followed by more name characters: "<VARIANT"
  kOtherCase,  // the name in another letter case: "<method", "</Var>"
  kSlip,       // an upper- or mixed-case name a slip away from the tag's: "<METHD"
};

struct TagMark {
  std::size_t offset;   // of the "<"
  std::size_t nameEnd;  // one past the name as written
  Tag tag;
  Spelling spelling;
  bool closing;       // "</"
  bool closedAtOnce;  // a closing tag whose name is followed directly by ">"
};

// In document order. Markup that only looks like a tag of another language ("<TABLE>",
// "<var>" aside) is not listed.
std::vector<TagMark> ScanTags(std::string_view text);

// The closing tag as the list operations, which ignore case, take it: "</NAME>" in any case.
inline bool IsFoldedClosing(const TagMark& m) {
  return m.closing && m.closedAtOnce &&
         (m.spelling == Spelling::kExact || m.spelling == Spelling::kOtherCase);
}

}  // namespace qvr
