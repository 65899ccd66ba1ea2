/*
 * Judges whether text can be a Pascal name, finds where markup begins in a stretch of code, and
 * picks the identifiers out of declarations. A dotted name is split at its dots, each part is
 * tested as an identifier, and that test ends with the reserved word lookup. The markup search
 * skips no comments or strings, so it needs a stretch already free of them, while IdentifierTokens
 * takes raw source and skips them itself. No state is kept between calls, and the tokens are
 * views, so the source must outlive them.
 */
#include "checker/pascal.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "scanner/lanes.h"
#include "scanner/strings.h"

namespace qvr {

namespace {

// Delphi mode's reserved words, in upper case and sorted: none of them can name a member.
constexpr std::array<std::string_view, 66> kReservedWords = {"AND",
                                                             "ARRAY",
                                                             "AS",
                                                             "ASM",
                                                             "BEGIN",
                                                             "CASE",
                                                             "CLASS",
                                                             "CONST",
                                                             "CONSTRUCTOR",
                                                             "DESTRUCTOR",
                                                             "DISPINTERFACE",
                                                             "DIV",
                                                             "DO",
                                                             "DOWNTO",
                                                             "ELSE",
                                                             "END",
                                                             "EXCEPT",
                                                             "EXPORTS",
                                                             "FILE",
                                                             "FINALIZATION",
                                                             "FINALLY",
                                                             "FOR",
                                                             "FUNCTION",
                                                             "GOTO",
                                                             "IF",
                                                             "IMPLEMENTATION",
                                                             "IN",
                                                             "INHERITED",
                                                             "INITIALIZATION",
                                                             "INLINE",
                                                             "INTERFACE",
                                                             "IS",
                                                             "LABEL",
                                                             "LIBRARY",
                                                             "MOD",
                                                             "NIL",
                                                             "NOT",
                                                             "OBJECT",
                                                             "OF",
                                                             "OPERATOR",
                                                             "OR",
                                                             "OUT",
                                                             "PACKED",
                                                             "PROCEDURE",
                                                             "PROGRAM",
                                                             "PROPERTY",
                                                             "RAISE",
                                                             "RECORD",
                                                             "REPEAT",
                                                             "RESOURCESTRING",
                                                             "SET",
                                                             "SHL",
                                                             "SHR",
                                                             "STRING",
                                                             "THEN",
                                                             "THREADVAR",
                                                             "TO",
                                                             "TRY",
                                                             "TYPE",
                                                             "UNIT",
                                                             "UNTIL",
                                                             "USES",
                                                             "VAR",
                                                             "WHILE",
                                                             "WITH",
                                                             "XOR"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the comment or string literal that starts at i ends (one past it); i when none does.
std::size_t SkipCommentOrString(std::string_view s, std::size_t i) {
  // An unclosed comment runs to the end of the text.
  const auto until = [&](std::size_t from, std::string_view end) {
    const std::size_t at = s.find(end, from);
    return at == std::string_view::npos ? s.size() : at + end.size();
  };
  if (s[i] == '{') return until(i + 1, "}");
  if (s.compare(i, 2, "(*") == 0) return until(i + 2, "*)");
  // Without a line break the search gives npos, which the minimum turns into the text's size.
  if (s.compare(i, 2, "//") == 0) return std::min(s.size(), s.find_first_of("\r\n", i));
  if (s[i] == '\'') {
    for (std::size_t j = i + 1; j < s.size(); ++j) {
      if (s[j] != '\'') continue;
      // In 'a''b' the pair at 2 and 3 is stepped over and the quote at 5 ends the literal, giving
      // 6.
      if (j + 1 < s.size() && s[j + 1] == '\'') {
        ++j;  // a doubled apostrophe stands for one
      } else {
        return j + 1;
      }
    }
    return s.size();
  }
  return i;
}

}  // namespace

bool HoldsEither(std::string_view text, char a, char b) {
  using namespace lanes;
  const auto hits = [&](const char* at) {
    const Bytes v = Load(at);
    return Mask(Equal(v, a) | Equal(v, b));
  };
  // A shorter text has no full block to load, and the subtraction for the last block would wrap
  // around.
  if (text.size() < kLanes) {
    return std::any_of(text.begin(), text.end(), [&](char c) { return c == a || c == b; });
  }
  std::size_t i = 0;
  for (; i + kLanes <= text.size(); i += kLanes) {
    if (hits(text.data() + i) != 0) return true;
  }
  // The bytes left, in the block that ends the text.
  const std::size_t last = text.size() - kLanes;
  // The last block overlaps bytes the loop has tested, and the shift drops them: with 16 lanes and
  // 20 bytes, i is 16 and last is 4, so a shift by 12 leaves bytes 16 to 19.
  return i < text.size() && (hits(text.data() + last) >> (i - last)) != 0;
}

std::size_t MarkupInCode(std::string_view s) {
  // Most code stretches are short and hold neither: one look at each byte tells.
  if (s.size() <= 64 && !HoldsEither(s, '"', '<')) {
    return std::string_view::npos;
  }
  // An attribute's double quote, which Pascal has nowhere outside strings and comments.
  const std::size_t quote = s.find('"');
  const std::size_t tag = MarkupTagInCode(s);
  // As npos is the largest value, the minimum is the earlier find, and npos when both fail.
  return std::min(quote, tag);
}

std::size_t MarkupTagInCode(std::string_view s) {
  const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  const auto letter = [&](char c) { return lower(c) || (c >= 'A' && c <= 'Z'); };
  for (std::size_t i = s.find('<'); i != std::string_view::npos; i = s.find('<', i + 1)) {
    // A "<" that ends the stretch has no character after it to judge, and rest[0] below needs one.
    if (i + 1 >= s.size()) break;
    const std::string_view rest = s.substr(i + 1);
    // A closing tag may begin with a letter of either case, unlike an opening tag, which needs a
    // small one.
    if ((rest[0] == '/' && rest.size() > 1 && letter(rest[1])) || rest.starts_with("!--")) {
      return i;
    }
    if (!lower(rest[0]) || (i > 0 && IsIdentifierChar(s[i - 1]))) continue;
    std::size_t j = 1;
    while (j < rest.size() && (lower(rest[j]) || IsDigit(rest[j]))) ++j;
    // The name ends the tag at once, as in "<p>" or "<br/>".
    if (j < rest.size() && (rest[j] == '>' || rest.substr(j).starts_with("/>"))) return i;
    if (j < rest.size() && rest[j] == ' ') {
      std::size_t k = j + 1;
      while (k < rest.size() && (lower(rest[k]) || rest[k] == '-')) ++k;
      // At least one attribute letter must stand before the "=". In "<td class=" j is 2 and k runs
      // from 3 to 8, where the "=" is; in "x <b = c" k stays at j + 1, so the comparison is no
      // tag.
      if (k > j + 1 && k < rest.size() && rest[k] == '=') return i;
    }
  }
  return std::string_view::npos;
}

bool IsReservedWord(std::string_view s) {
  // In upper case on the stack: names are checked by the million in a large template.
  constexpr std::size_t kLongest = 14;  // RESOURCESTRING
  // The length bound protects the buffer below and keeps the shift by the size in range; an empty
  // name has no first or last letter.
  if (s.size() > kLongest || s.empty()) return false;
  // Most names share their first and last letters and length with no reserved word: one look
  // for them.
  const auto letter = [](char c) -> std::size_t {
    const char u = UpperChar(c);
    return u >= 'A' && u <= 'Z' ? static_cast<std::size_t>(u - 'A') : 26;
  };
  // For each pair of first and last letters, bit n is set when a reserved word of n letters has
  // those ends. O and T index 14 * 26 + 19 = 383, where OBJECT and OUT set bits 6 and 3. "Oat"
  // therefore passes this look and is turned down by the search.
  static constexpr std::array<std::uint16_t, 26 * 26> kLengthsByEnds = [] {
    std::array<std::uint16_t, 26 * 26> lengths{};
    for (const std::string_view w : kReservedWords) {
      const auto at =
          static_cast<std::size_t>(w.front() - 'A') * 26 + static_cast<std::size_t>(w.back() - 'A');
      lengths[at] |= static_cast<std::uint16_t>(1U << w.size());
    }
    return lengths;
  }();
  const std::size_t first = letter(s.front()), last = letter(s.back());
  // 26 stands for a character that is no letter; it must be ruled out before the table is indexed.
  if (first == 26 || last == 26 || (kLengthsByEnds[first * 26 + last] & (1U << s.size())) == 0) {
    return false;
  }
  char upper[kLongest];
  for (std::size_t i = 0; i < s.size(); ++i) upper[i] = UpperChar(s[i]);
  // Compared a character at a time: the words are short, a library call for each is not.
  const auto less = [](std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
      if (a[i] != b[i]) return a[i] < b[i];
    }
    // A word sorts before the longer ones it begins, as DO before DOWNTO; the list must keep this
    // same order for the binary search.
    return a.size() < b.size();
  };
  const std::string_view word(upper, s.size());
  const auto at = std::lower_bound(kReservedWords.begin(), kReservedWords.end(), word, less);
  // The word found is not below the one sought, so if the reverse holds too they are equal.
  return at != kReservedWords.end() && !less(word, *at);
}

bool IsIdentifier(std::string_view s) {
  if (s.empty() || !IsIdentifierStart(s[0])) return false;
  if (!std::all_of(s.begin(), s.end(), IsIdentifierChar)) return false;
  return !IsReservedWord(s);
}

bool IsDottedIdentifier(std::string_view s) {
  for (;;) {
    const std::size_t dot = s.find('.');
    // With no dot left, npos makes substr take the whole remainder. A leading, trailing or doubled
    // dot leaves an empty part, which is refused.
    if (!IsIdentifier(s.substr(0, dot))) return false;
    if (dot == std::string_view::npos) return true;
    s.remove_prefix(dot + 1);
  }
}

// One pass with a few flags. In "TMode = (mRead, mWrite);" TMode begins a declaration, "=" marks
// it declared, the "(" right after opens an enumeration whose names are declared as they are read,
// and the ";" lets the next identifier begin another.
std::vector<Token> IdentifierTokens(std::string_view s) {
  std::vector<Token> tokens;
  bool atStart = true;        // the next identifier begins a declaration
  bool startPending = false;  // the last token is an identifier that began one
  bool afterEquals = false;   // a declaration's "=" was the last token
  int enumDepth = 0;          // inside the parentheses of an enumeration
  int depth = 0;
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (static_cast<unsigned char>(c) <= ' ') {
      ++i;
      continue;
    }
    // The flags are left as they are, so a comment between a name and its "=" does not hide the
    // declaration.
    const std::size_t skipped = SkipCommentOrString(s, i);
    if (skipped != i) {
      i = skipped;
      continue;
    }
    if (IsIdentifierStart(c)) {
      std::size_t j = i;
      while (j < s.size() && IsIdentifierChar(s[j])) ++j;
      tokens.push_back({s.substr(i, j - i), enumDepth > 0});
      // Taken before atStart is cleared: in "Default: TMode = mRead" TMode begins nothing, so the
      // "=" after it declares nothing.
      startPending = atStart;
      atStart = afterEquals = false;
      i = j;
      continue;
    }
    // A number is passed over whole, or the letters of "$FF" would come out as an identifier.
    if (IsDigit(c) || c == '$' || c == '#' || c == '%' || c == '&') {
      std::size_t j = i + 1;
      while (j < s.size() && IsIdentifierChar(s[j])) ++j;  // digits and hexadecimal letters
      i = j;
      startPending = atStart = afterEquals = false;
      continue;
    }
    if (c == '=' && startPending) {
      // startPending holds only straight after an identifier was added, so there is a last token
      // and it is the declared name.
      tokens.back().declared = true;
      afterEquals = true;
    } else if (c == '(') {
      if (afterEquals) enumDepth = depth + 1;
      ++depth;
      afterEquals = false;
    } else {
      if (c == ')') {
        // Compared before depth drops, so an inner ")" leaves the enumeration open and its own
        // closes it. An unmatched ")" cannot take depth below 0.
        if (depth == enumDepth) enumDepth = 0;
        if (depth > 0) --depth;
      }
      afterEquals = false;
    }
    // A ";" inside parentheses parts parameters, not declarations. After a record's field the flag
    // is set too, but the ":" behind the next field's name clears startPending.
    atStart = c == ';' && depth == 0;
    startPending = false;
    ++i;
  }
  return tokens;
}

}  // namespace qvr
