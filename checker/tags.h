// Every place where the template names one of its tags, found in one walk over the "<"s, one
// at a time, so that no place is kept for the whole template:
// the tags as the generator's case-sensitive markers find them, the same names in another
// letter case, names that run on past a tag name ("<VARIANT"), and slips of a tag name.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "checker/findings.h"
#include "scanner/lanes.h"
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

// What the scan reads of every "<", inline so that a tag written right costs no call.
namespace tagscan {

// The characters of a tag's name, looked up: the scan asks it of every character of every name.
inline constexpr std::array<bool, 256> kNameChars = [] {
  std::array<bool, 256> in{};
  for (int c = 0; c < 256; ++c) {
    in[static_cast<std::size_t>(c)] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                      (c >= '0' && c <= '9') || c == '_' || c == '-';
  }
  return in;
}();
inline bool IsNameChar(char c) { return kNameChars[static_cast<unsigned char>(c)]; }

// The tag whose name begins with each upper-case letter, -1 for none: one each but for "C",
// whose two (COMPONENT, CONST) differ in their third letter.
inline constexpr std::array<std::int8_t, 26> kTagByLetter = [] {
  std::array<std::int8_t, 26> by{};
  by.fill(-1);
  for (std::size_t t = 0; t < kTags.size(); ++t) {
    by[static_cast<std::size_t>(kTags[t].name[0] - 'A')] = static_cast<std::int8_t>(t);
  }
  by['C' - 'A'] = static_cast<std::int8_t>(Tag::kComponent);
  return by;
}();
static_assert(kTags[static_cast<std::size_t>(Tag::kComponent)].name[2] == 'M' &&
              kTags[static_cast<std::size_t>(Tag::kConst)].name[2] == 'N');

// What an upper-case tag name is compared with, looked up by its first letter (CONST after
// the 26 letters): its first eight bytes as one word, read from the text in memory order.
struct NameWord {
  std::uint64_t bytes = 1, mask = 0;  // a letter that begins no tag's name matches nothing
  int tag = -1;
  std::size_t size = 0;
};
inline constexpr std::uint64_t WordOf(std::string_view s) {
  std::uint64_t w = 0;
  for (std::size_t k = 0; k < s.size() && k < 8; ++k) {
    const std::size_t shift = std::endian::native == std::endian::little ? 8 * k : 56 - 8 * k;
    w |= std::uint64_t{static_cast<unsigned char>(s[k])} << shift;
  }
  return w;
}
// The word's bits that hold the first size bytes (at most eight).
inline constexpr std::uint64_t MaskOf(std::size_t size) {
  if (size >= 8) return ~std::uint64_t{0};
  const std::uint64_t low = (std::uint64_t{1} << (8 * size)) - 1;
  return std::endian::native == std::endian::little ? low : ~(~std::uint64_t{0} >> (8 * size));
}
inline constexpr std::size_t kConstWord = 26;
inline constexpr std::array<NameWord, 27> kNameWords = [] {
  std::array<NameWord, 27> by{};
  for (std::size_t t = 0; t < kTags.size(); ++t) {
    const std::string_view name = kTags[t].name;
    const std::size_t at = t == static_cast<std::size_t>(Tag::kConst)
                               ? kConstWord
                               : static_cast<std::size_t>(name[0] - 'A');
    by[at] = {WordOf(name), MaskOf(name.size()), static_cast<int>(t), name.size()};
  }
  return by;
}();

// The tag whose upper-case name the text at `at` begins with, where the text has eight bytes
// from there, compared at once: every "<" of a template comes here. -1 for none. No tag's name
// begins with another's, so one at most.
inline int ExactNameAtWide(std::string_view text, std::size_t at) {
  std::uint64_t w;
  std::memcpy(&w, text.data() + at, sizeof w);
  const auto first = static_cast<unsigned char>(text[at]);
  std::size_t letter = std::size_t{first} - std::size_t{'A'};
  if (letter >= 26) return -1;
  // COMPONENT and CONST differ in their third letter.
  if (first == 'C' && text[at + 2] == 'N') letter = kConstWord;
  const NameWord& n = kNameWords[letter];
  if ((w & n.mask) != n.bytes) return -1;
  for (std::size_t k = 8; k < n.size; ++k) {
    if (at + k >= text.size() || text[at + k] != kTags[static_cast<std::size_t>(n.tag)].name[k]) {
      return -1;
    }
  }
  return n.tag;
}
// The same anywhere in the text.
inline int ExactNameAt(std::string_view text, std::size_t at) {
  if (text.size() - at >= 8) return ExactNameAtWide(text, at);
  const char first = text[at];
  if (first < 'A' || first > 'Z') return -1;
  int tag = kTagByLetter[static_cast<std::size_t>(first - 'A')];
  if (tag < 0) return -1;
  if (first == 'C' && at + 2 < text.size() && text[at + 2] == 'N') {
    tag = static_cast<int>(Tag::kConst);
  }
  const std::string_view name = kTags[static_cast<std::size_t>(tag)].name;
  if (text.size() - at < name.size()) return -1;
  // Compared a character at a time: names are short, a library call for each is not.
  for (std::size_t k = 1; k < name.size(); ++k) {
    if (text[at + k] != name[k]) return -1;
  }
  return tag;
}

// The next "<" from from on that is not a code block's "<%": a block of sixteen at a time, as
// tags often stand close, and the "<%" of a body of small code blocks passed over in the
// block; near the end, every "<", which the scan then tells apart by itself.
inline std::size_t NextTagStart(std::string_view text, std::size_t from) {
  using namespace lanes;
  for (; from + kLanes + 1 <= text.size(); from += kLanes) {
    const std::uint32_t lt = Mask(Equal(Load(text.data() + from), '<'));
    if (lt == 0) continue;
    if (const std::uint32_t m = lt & ~Mask(Equal(Load(text.data() + from + 1), '%')); m != 0) {
      return from + static_cast<std::size_t>(std::countr_zero(m));
    }
  }
  for (; from < text.size(); ++from) {
    if (text[from] == '<') return from;
  }
  return std::string_view::npos;
}

}  // namespace tagscan

// The marks of a text in document order. Markup that only looks like a tag of another
// language ("<TABLE>", "<var>" aside) is passed over.
class TagScan {
 public:
  explicit TagScan(std::string_view text) : text_(text) {}
  // The next mark; false after the last. A tag whose name is written right, as nearly every
  // one is, told here; any other "<" by NextAny, from the same one.
  bool Next(TagMark& mark) {
    const std::string_view text = text_;
    const std::size_t i = tagscan::NextTagStart(text, from_);
    if (i == std::string_view::npos) {
      from_ = text.size();
      return false;
    }
    int tag = kNotLooked;
    if (text.size() - i >= 10) {
      const bool closing = text[i + 1] == '/';
      const std::size_t from = i + 1 + (closing ? 1 : 0);
      tag = tagscan::ExactNameAtWide(text, from);  // at least eight bytes from there
      if (tag >= 0) {
        const std::size_t end = from + kTags[static_cast<std::size_t>(tag)].name.size();
        if (end < text.size() && !tagscan::IsNameChar(text[end])) {
          mark = {i, end, static_cast<Tag>(tag), Spelling::kExact, closing, text[end] == '>'};
          from_ = i + 1;
          return true;
        }
      }
    }
    return NextAny(mark, i, tag);
  }
  // Goes on past the "<" at at, whose mark was told without the scan.
  void ResumeAfter(std::size_t at) { from_ = at + 1; }

 private:
  static constexpr int kNotLooked = -2;
  // From the "<" at i on, the first that may begin a mark; exact, unless kNotLooked, is what
  // ExactNameAt gives of the name after the "<" at i, looked up already.
  bool NextAny(TagMark& mark, std::size_t i, int exact);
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
