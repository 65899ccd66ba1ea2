#include "checker/tags.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "checker/nearmiss.h"
#include "scanner/lanes.h"
#include "scanner/search.h"
#include "scanner/strings.h"

namespace qvr {

namespace {

// Upper-case markup of the web that is a letter or two away from a tag name; sorted.
constexpr std::array<std::string_view, 12> kHtmlNames = {
    "BR", "DEL", "EM", "INPUT", "MAP", "META", "METER", "OPTION", "TBODY", "TIME", "TR", "VIDEO"};

// The characters of a tag's name, looked up: the scan asks it of every character of every name.
constexpr std::array<bool, 256> kNameChars = [] {
  std::array<bool, 256> in{};
  for (int c = 0; c < 256; ++c) {
    in[static_cast<std::size_t>(c)] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                      (c >= '0' && c <= '9') || c == '_' || c == '-';
  }
  return in;
}();
bool IsNameChar(char c) { return kNameChars[static_cast<unsigned char>(c)]; }

bool HasUpperLetter(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Whether a name beginning with c, in any case, can be one of the tag names.
bool CanBeTagName(char c) {
  switch (UpperChar(c)) {
    case 'C':
    case 'E':
    case 'M':
    case 'T':
    case 'V':
    case 'W':
      return true;
    default:
      return false;
  }
}

// The tag whose name begins with each upper-case letter, -1 for none: one each but for "C",
// whose two (COMPONENT, CONST) differ in their third letter.
constexpr std::array<std::int8_t, 26> kTagByLetter = [] {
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
constexpr std::uint64_t WordOf(std::string_view s) {
  std::uint64_t w = 0;
  for (std::size_t k = 0; k < s.size() && k < 8; ++k) {
    const std::size_t shift = std::endian::native == std::endian::little ? 8 * k : 56 - 8 * k;
    w |= std::uint64_t{static_cast<unsigned char>(s[k])} << shift;
  }
  return w;
}
// The word's bits that hold the first size bytes (at most eight).
constexpr std::uint64_t MaskOf(std::size_t size) {
  if (size >= 8) return ~std::uint64_t{0};
  const std::uint64_t low = (std::uint64_t{1} << (8 * size)) - 1;
  return std::endian::native == std::endian::little ? low : ~(~std::uint64_t{0} >> (8 * size));
}
constexpr std::size_t kConstWord = 26;
constexpr std::array<NameWord, 27> kNameWords = [] {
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

// The tag whose upper-case name the text at `at` begins with; -1 for none. No tag's name
// begins with another's, so one at most.
int ExactNameAt(std::string_view text, std::size_t at) {
  // Eight bytes compared at once where the text has them: every "<" of a template comes here.
  if (text.size() - at >= 8) {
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

int FoldedName(std::string_view name) {
  if (!CanBeTagName(name[0])) return -1;
  for (std::size_t t = 0; t < kTags.size(); ++t) {
    if (kTags[t].name.size() != name.size()) continue;
    if (EqualsFolded(name, kTags[t].name)) return static_cast<int>(t);
  }
  return -1;
}

int SlipOf(std::string_view name) {
  if (name.size() > 16 || !HasUpperLetter(name)) return -1;
  const std::string upper = UpperCase(name);
  if (std::binary_search(kHtmlNames.begin(), kHtmlNames.end(), upper)) return -1;
  const std::string_view near = NearMiss(name, kTagNames);
  if (near.empty()) return -1;
  return FoldedName(near);
}

// The next "<" from from on that is not a code block's "<%": a block of sixteen at a time, as
// tags often stand close, and the "<%" of a body of small code blocks passed over in the
// block; near the end, every "<", which the scan then tells apart by itself.
std::size_t NextTagStart(std::string_view text, std::size_t from) {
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

}  // namespace

bool TagScan::Next(TagMark& mark) {
  const std::string_view text = text_;
  for (std::size_t i = NextTagStart(text, from_); i != std::string_view::npos;
       i = NextTagStart(text, i + 1)) {
    const bool closing = i + 1 < text.size() && text[i + 1] == '/';
    const std::size_t from = i + 1 + (closing ? 1 : 0);
    if (from == text.size() || !IsNameChar(text[from])) continue;
    // A tag's name in upper case is compared at once, its letters then not looked up again.
    int tag = ExactNameAt(text, from);
    std::size_t end =
        from + (tag >= 0 ? kTagNames[static_cast<std::size_t>(tag)].size() : std::size_t{1});
    while (end < text.size() && IsNameChar(text[end])) ++end;
    const std::string_view name = text.substr(from, end - from);
    const bool closedAtOnce = end < text.size() && text[end] == '>';
    Spelling spelling = Spelling::kExact;
    if (tag >= 0) {
      if (kTagNames[static_cast<std::size_t>(tag)].size() < name.size()) {
        spelling = Spelling::kRunsOn;
      }
    } else if (text[from] >= 'a' && !CanBeTagName(text[from]) && !HasUpperLetter(name)) {
      // Markup in lower case, as the web writes it, is a tag's name in another case or nothing.
      continue;
    } else if ((tag = FoldedName(name)) >= 0) {
      spelling = Spelling::kOtherCase;
    } else if ((tag = SlipOf(name)) >= 0) {
      spelling = Spelling::kSlip;
    } else {
      continue;
    }
    mark = {i, end, static_cast<Tag>(tag), spelling, closing, closedAtOnce};
    from_ = i + 1;
    return true;
  }
  from_ = text.size();
  return false;
}

}  // namespace qvr
