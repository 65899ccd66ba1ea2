// What Object Pascal accepts as a name, and the names a run of declarations makes.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

#include "scanner/lanes.h"

namespace qvr {

constexpr bool IsIdentifierStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
// By table: code lines are read a word at a time, every character of them.
inline constexpr std::array<bool, 256> kIdentifierChars = [] {
  std::array<bool, 256> chars{};
  for (std::size_t c = 0; c < chars.size(); ++c) {
    const char ch = static_cast<char>(c);
    chars[c] = IsIdentifierStart(ch) || (ch >= '0' && ch <= '9');
  }
  return chars;
}();
inline bool IsIdentifierChar(char c) { return kIdentifierChars[static_cast<unsigned char>(c)]; }

// The first place from i on in line of a character that may begin a comment or a string
// literal ("{", "'", "(" or "/"); line.size() for none. Sixteen at a time.
inline std::size_t NextCommentOrQuote(std::string_view line, std::size_t i) {
  using namespace lanes;
  for (; i + kLanes <= line.size(); i += kLanes) {
    const Bytes v = Load(line.data() + i);
    const std::uint32_t m = Mask(Equal(v, '{') | Equal(v, '\'') | Equal(v, '(') | Equal(v, '/'));
    if (m != 0) return i + static_cast<std::size_t>(std::countr_zero(m));
  }
  while (i < line.size() && line[i] != '{' && line[i] != '\'' && line[i] != '(' && line[i] != '/')
    ++i;
  return i;
}

// A letter or "_", then letters, digits and "_"; not a reserved word.
bool IsIdentifier(std::string_view s);
// Identifiers joined by ".", as unit names and qualified class names may be.
bool IsDottedIdentifier(std::string_view s);
bool IsReservedWord(std::string_view s);

// An identifier in Pascal source, outside comments and string literals.
struct Token {
  std::string_view text;  // a view into the source
  bool declared;          // it names what a declaration declares: "Name =" or an enumeration value
};
// The identifiers of a run of type or const declarations, in order.
std::vector<Token> IdentifierTokens(std::string_view source);

// Object Pascal code read a line at a time, as a body's code lines come: the stretches of each
// line outside comments and string literals. A comment in braces or "(* *)" goes on from one
// line to the next; a string literal, a "//" comment and a directive end with their line.
class CodeLines {
 public:
  // Calls each(stretch) for the stretches of line, views into it, in order.
  template <typename Each>
  void Stretches(std::string_view line, Each each);
  // A comment goes on from an earlier line.
  bool InComment() const { return comment_ != Comment::kNone; }

 private:
  enum class Comment { kNone, kBrace, kParenStar };
  Comment comment_ = Comment::kNone;
};

// Where a stretch of code holds markup, which no Pascal statement holds outside a string: a
// closing tag ("</p"), a comment ("<!--"), an opening tag ("<p>", "<td class=") not right after
// a name (as a generic type's "TList<integer>" is), an attribute's double quote; npos for none.
std::size_t MarkupInCode(std::string_view stretch);
// The same for a tag, a closing tag or a comment only.
std::size_t MarkupTagInCode(std::string_view stretch);
// Whether text holds a or b, looked at sixteen bytes at a time: tags and code stretches are
// asked by the thousand, and nearly all hold neither.
bool HoldsEither(std::string_view text, char a, char b);

// The words of a stretch of code, in order: each(word) for every identifier or reserved word.
template <typename Each>
void ForEachWord(std::string_view stretch, Each each) {
  for (std::size_t i = 0; i < stretch.size();) {
    const char c = stretch[i];
    if (!IsIdentifierStart(c)) {
      ++i;
      // The letters of a number ("$1F", "#10", "12e3") make no word.
      const bool number = (c >= '0' && c <= '9') || c == '$' || c == '#' || c == '&' || c == '%';
      while (number && i < stretch.size() && IsIdentifierChar(stretch[i])) ++i;
      continue;
    }
    std::size_t j = i;
    while (j < stretch.size() && IsIdentifierChar(stretch[j])) ++j;
    each(stretch.substr(i, j - i));
    i = j;
  }
}

template <typename Each>
void CodeLines::Stretches(std::string_view line, Each each) {
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n) {
    if (comment_ != Comment::kNone) {
      const std::string_view end = comment_ == Comment::kBrace ? "}" : "*)";
      const std::size_t at = line.find(end, i);
      if (at == std::string_view::npos) return;
      comment_ = Comment::kNone;
      i = at + end.size();
      continue;
    }
    std::size_t j = NextCommentOrQuote(line, i);
    // "(" and "/" begin a comment only with the character after them.
    while (j < n && (line[j] == '(' || line[j] == '/') &&
           !(j + 1 < n && line[j + 1] == (line[j] == '(' ? '*' : '/'))) {
      j = NextCommentOrQuote(line, j + 1);
    }
    if (j > i) each(line.substr(i, j - i));
    if (j == n) return;
    if (line[j] == '{') {
      comment_ = Comment::kBrace;
      i = j + 1;
    } else if (line[j] == '(') {
      comment_ = Comment::kParenStar;
      i = j + 2;
    } else if (line[j] == '/') {
      return;
    } else {
      // A string literal; a doubled apostrophe inside it stands for one.
      i = j + 1;
      while (i < n) {
        if (line[i] == '\'' && i + 1 < n && line[i + 1] == '\'') {
          i += 2;
        } else if (line[i] == '\'') {
          break;
        } else {
          ++i;
        }
      }
      ++i;
    }
  }
}

}  // namespace qvr
