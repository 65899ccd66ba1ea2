// Byte-string routines with the exact clamping rules the generator's arithmetic relies on.
// Positions in Pos/Copy are 1-based and 0 means "not found", as the builders count them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scanner/search.h"

namespace qvr {

inline constexpr std::string_view CRLF = "\r\n";

// Position of the leftmost occurrence of sub in s (case counts), or 0.
std::int64_t Pos(std::string_view sub, std::string_view s);
// At most count characters of s from position start; start < 1 counts as 1 without
// shortening count.
std::string Copy(std::string_view s, std::int64_t start, std::int64_t count);
// The same part of s, without copying it.
std::string_view CopyView(std::string_view s, std::int64_t start, std::int64_t count);
// Strips bytes 0..32 from both ends.
std::string Trim(std::string_view s);
std::string_view TrimView(std::string_view s);
// ASCII letters only; every other byte is unchanged.
std::string UpperCase(std::string_view s);
// Replaces the leftmost occurrence of pattern; an empty pattern changes nothing.
std::string ReplaceFirst(std::string_view text, std::string_view pattern,
                         std::string_view replacement);

// What "while text holds pattern, replace the first one" gives, computed in one pass.
// Exact when the replacement cannot form a new occurrence with its neighbours, which holds
// for every use in the generator (";" -> CRLF, ":" -> "=").
std::string ReplaceAll(std::string_view text, std::string_view pattern,
                       std::string_view replacement);
// What "while text holds CR LF, delete the first pair" gives: deleting a pair can join a CR
// and an LF into a new pair, so this cancels them like brackets.
std::string DeleteCrLfPairs(std::string_view text);

bool EqualsFolded(std::string_view a, std::string_view b);
inline char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

}  // namespace qvr
