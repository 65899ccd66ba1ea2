// Every place where the template names one of its tags, found in one walk over the "<"s, one
// at a time, so that no place is kept for the whole template:
// the tags as the generator's case-sensitive markers find them, the same names in another
// letter case, names that run on past a tag name ("<VARIANT"), and slips of a tag name.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "checker/findings.h"
#include "scanner/vocabulary.h"

namespace qvr {

// The language's tags, in the vocabulary's order.
enum class Tag { kComponent, kWebComponent, kEvent, kMethod, kVar, kType, kConst };
static_assert(kTags.size() == 7 && kTags[static_cast<std::size_t>(Tag::kConst)].name == "CONST");
inline const TagWords& WordsOf(Tag t) { return kTags[static_cast<std::size_t>(t)]; }
// The tags' names alone, for the near misses of a name.
inline constexpr std::array<std::string_view, kTags.size()> kTagNames = [] {
  std::array<std::string_view, kTags.size()> names{};
  for (std::size_t t = 0; t < kTags.size(); ++t) names[t] = kTags[t].name;
  return names;
}();
inline std::string_view TagName(Tag t) { return WordsOf(t).name; }
// WEBCOMPONENT and EVENT end with "/>"; the others are elements with a closing tag.
inline bool IsSelfClosing(Tag t) { return WordsOf(t).closing.empty(); }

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

// The marks of a text in document order. Markup that only looks like a tag of another
// language ("<TABLE>", "<var>" aside) is passed over.
class TagScan {
 public:
  explicit TagScan(std::string_view text) : text_(text) {}
  // The next mark; false after the last.
  bool Next(TagMark& mark);

 private:
  std::string_view text_;
  std::size_t from_ = 0;  // where the next "<" is looked for
};

// The closing tag as the list operations, which ignore case, take it: "</NAME>" in any case.
inline bool IsFoldedClosing(const TagMark& m) {
  return m.closing && m.closedAtOnce &&
         (m.spelling == Spelling::kExact || m.spelling == Spelling::kOtherCase);
}

// The tag as written, for messages: "<METHOD", "</method>".
inline std::string_view WrittenTag(std::string_view text, const TagMark& mark) {
  const std::size_t end = mark.nameEnd + (mark.closing && mark.closedAtOnce ? 1 : 0);
  return text.substr(mark.offset, end - mark.offset);
}
// Where it stands in text.
inline Range RangeOf(std::string_view text, const TagMark& mark) {
  return RangeAt(mark.offset, WrittenTag(text, mark).size());
}

}  // namespace qvr
