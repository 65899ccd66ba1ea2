// Byte-string routines: one byte is one character, and letter case means the 26 ASCII letters.
#pragma once

#include <string>
#include <string_view>

namespace qvr {

inline constexpr std::string_view CRLF = "\r\n";

// s without the bytes 0..32 at both ends. Inline: the body's line pass trims every line.
inline std::string_view TrimView(std::string_view s) {
  const auto trimmed = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t b = 0, e = s.size();
  while (b < e && trimmed(s[b])) ++b;
  while (e > b && trimmed(s[e - 1])) --e;
  return s.substr(b, e - b);
}
// ASCII letters only; every other byte is unchanged.
std::string UpperCase(std::string_view s);

// What "while text holds CR LF, delete the first pair" gives: deleting a pair can join a CR
// and an LF into a new pair, so this cancels them like brackets.
std::string DeleteCrLfPairs(std::string_view text);

inline char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
// Most characters compared are written in the case looked for: a character's two cases
// differ in the 0x20 bit alone.
inline bool EqualsFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x == y) continue;
    const auto lower = static_cast<unsigned char>(x | 0x20);
    if ((x ^ y) != 0x20 || lower < 'a' || lower > 'z') return false;
  }
  return true;
}

}  // namespace qvr
