// Columns as the editor counts them: the characters of a line in UTF-8 bytes or in UTF-16 code
// units, whichever the client and the server agreed on at initialization. The server keeps
// bytes, as the checker does; only the protocol's positions are counted in units.
#pragma once

#include <cstddef>
#include <string_view>

namespace qvr {

enum class PositionEncoding { kUtf8, kUtf16 };

// The protocol's name of the encoding: "utf-8" or "utf-16".
std::string_view EncodingName(PositionEncoding encoding);

// The bytes of the valid UTF-8 sequence at text[at]; 0 when the bytes there are none (a stray
// continuation byte, an overlong form, a surrogate, a sequence cut short).
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at);
// Where there is none, the bytes that one replacement character stands for: the longest start
// of a sequence there, at least one byte (as JSON writers replace them).
std::size_t Utf8MisfitAt(std::string_view text, std::size_t at);

// The units the first bytes of line take. In UTF-16 a valid UTF-8 sequence is one code point
// (one unit, two above U+FFFF) and any other byte is one unit, so a Latin-1 byte counts as one
// character, as editors show it.
std::size_t UnitsOf(std::string_view line, std::size_t bytes, PositionEncoding encoding);
// The bytes that units units of line take: clamped to the line's size, and a count that ends
// inside a character taken back to the character's start.
std::size_t BytesOf(std::string_view line, std::size_t units, PositionEncoding encoding);

// Counts along a line for places asked in order of their columns, each count going on from
// the last one, so that a long line with many places is walked once.
class UnitCounter {
 public:
  explicit UnitCounter(PositionEncoding encoding) : encoding_(encoding) {}
  // UnitsOf(line, bytes), where lineNumber tells one line from another.
  std::size_t Count(std::size_t lineNumber, std::string_view line, std::size_t bytes);

 private:
  PositionEncoding encoding_;
  std::size_t line_ = static_cast<std::size_t>(-1), bytes_ = 0, units_ = 0;
};

}  // namespace qvr
