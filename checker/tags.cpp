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

using tagscan::ExactNameAt;
using tagscan::IsNameChar;
using tagscan::NextTagStart;

// Upper-case markup of the web that is a letter or two away from a tag name; sorted.
constexpr std::array<std::string_view, 12> kHtmlNames = {
    "BR", "DEL", "EM", "INPUT", "MAP", "META", "METER", "OPTION", "TBODY", "TIME", "TR", "VIDEO"};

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

// Whether a name of this size beginning with the letter c, in any case, can be one of the tag
// names: the sizes of the names that begin with each letter, as bits. Markup's own "<td>",
// "<title>" and "<table>" begin with a tag's letter, but at another size.
constexpr std::array<std::uint32_t, 26> kTagSizesByLetter = [] {
  std::array<std::uint32_t, 26> sizes{};
  for (const TagWords& t : kTags) {
    sizes[static_cast<std::size_t>(t.name[0] - 'A')] |= std::uint32_t{1} << t.name.size();
  }
  return sizes;
}();
bool CanBeTagName(char c, std::size_t size) {
  const auto letter = static_cast<unsigned char>(UpperChar(c) - 'A');
  return letter < 26 && size < 32 && ((kTagSizesByLetter[letter] >> size) & 1) != 0;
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

}  // namespace

bool TagScan::NextAny(TagMark& mark, std::size_t i, int exact) {
  const std::string_view text = text_;
  for (; i != std::string_view::npos; i = NextTagStart(text, i + 1), exact = kNotLooked) {
    const bool closing = i + 1 < text.size() && text[i + 1] == '/';
    const std::size_t from = i + 1 + (closing ? 1 : 0);
    if (from == text.size() || !IsNameChar(text[from])) continue;
    // A tag's name in upper case is compared at once, its letters then not looked up again.
    int tag = exact != kNotLooked ? exact : ExactNameAt(text, from);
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
    } else if (text[from] >= 'a' && !CanBeTagName(text[from], name.size()) &&
               !HasUpperLetter(name)) {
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
