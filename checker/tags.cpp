#include "checker/tags.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "checker/nearmiss.h"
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

// The tags whose names begin with each upper-case letter, as bits.
constexpr std::array<std::uint8_t, 26> kTagsByLetter = [] {
  std::array<std::uint8_t, 26> by{};
  for (std::size_t t = 0; t < kTags.size(); ++t) {
    by[static_cast<std::size_t>(kTags[t].name[0] - 'A')] |= static_cast<std::uint8_t>(1u << t);
  }
  return by;
}();

// The tag whose upper-case name the text at `at` begins with, the longest one; -1 for none.
int ExactNameAt(std::string_view text, std::size_t at) {
  const char first = text[at];
  if (first < 'A' || first > 'Z') return -1;
  int best = -1;
  for (unsigned bits = kTagsByLetter[static_cast<std::size_t>(first - 'A')]; bits != 0;
       bits &= bits - 1) {
    const auto t = static_cast<std::size_t>(std::countr_zero(bits));
    const std::string_view name = kTags[t].name;
    if (text.size() - at < name.size()) continue;
    // Compared a character at a time: names are short, a library call for each is not.
    std::size_t k = 1;
    while (k < name.size() && text[at + k] == name[k]) ++k;
    if (k < name.size()) continue;
    if (best < 0 || name.size() > kTags[static_cast<std::size_t>(best)].name.size()) {
      best = static_cast<int>(t);
    }
  }
  return best;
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

// The next "<" from from on: looked at byte by byte first, as tags often stand close.
std::size_t NextTagStart(std::string_view text, std::size_t from) {
  const std::size_t near = std::min(text.size(), from + 16);
  for (std::size_t i = from; i < near; ++i) {
    if (text[i] == '<') return i;
  }
  return text.find('<', near);
}

}  // namespace

bool TagScan::Next(TagMark& mark) {
  const std::string_view text = text_;
  for (std::size_t i = NextTagStart(text, from_); i != std::string_view::npos;
       i = NextTagStart(text, i + 1)) {
    const bool closing = i + 1 < text.size() && text[i + 1] == '/';
    const std::size_t from = i + 1 + (closing ? 1 : 0);
    std::size_t end = from;
    while (end < text.size() && IsNameChar(text[end])) ++end;
    if (end == from) continue;
    const std::string_view name = text.substr(from, end - from);
    const bool closedAtOnce = end < text.size() && text[end] == '>';
    // Markup in lower case, as the web writes it, is a tag's name in another case or nothing.
    if (text[from] >= 'a' && !CanBeTagName(text[from]) && !HasUpperLetter(name)) continue;
    int tag = ExactNameAt(text, from);
    Spelling spelling = Spelling::kExact;
    if (tag >= 0) {
      if (kTagNames[static_cast<std::size_t>(tag)].size() < name.size()) {
        spelling = Spelling::kRunsOn;
      }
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
