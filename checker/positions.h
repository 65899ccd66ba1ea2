// Line and column of a place in a template, as an editor shows them.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace qvr {

struct Position {
  std::size_t line;    // from 1
  std::size_t column;  // from 1, in bytes
  bool operator==(const Position&) const = default;
};

// The offset at which each line of text begins; LF, CR LF and a lone CR each end a line.
// Counted once per template, so that every finding is placed by a binary search.
std::vector<std::size_t> LineStarts(std::string_view text);
// The position of the byte at offset (an offset at the end of the text is the place after it).
Position PositionAt(const std::vector<std::size_t>& lineStarts, std::size_t offset);
// The positions of offsets given in increasing order, from one walk of the text up to the
// last of them: no offset of a line is kept.
std::vector<Position> PositionsOf(std::string_view text, const std::vector<std::size_t>& offsets);
// A place on the LF of a CR LF is shown on the line that break ends, at its CR: a value can
// begin there when the character the generator passes over after "=" is the CR.
std::size_t OnItsLine(std::string_view text, std::size_t offset);

}  // namespace qvr
