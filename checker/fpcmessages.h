// Free Pascal's messages about a generated unit, read so that their positions can be put at
// the template's: "PATH/QVR_WC<base>.pas(L,C)" or "(L)", anywhere in a line; the path runs from
// the last blank or "(" before it, or, for the position a message begins with ("DIR/QVR_WC...
// (L,C) Error: ..."), from the line's start, so that a directory may have a blank in its name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qvr {

struct UnitPosition {
  std::size_t begin, end;  // the reference's bytes in the line, from its path to its ")"
  std::string_view path;   // the unit's path as written, with its directory if any
  std::string_view base;   // the template's base name: what stands between "QVR_WC" and ".pas"
  std::size_t line;        // from 1
  std::size_t column;      // as given (fpc may give 0); 0 also when the message gives none
  bool hasColumn;          // "(L,C)" rather than "(L)"
};

// Every unit position in one line of the compiler's output, in order.
std::vector<UnitPosition> FindUnitPositions(std::string_view line);
// The same position in the compiler's format: PATH(L,C), or PATH(L) when column is 0.
std::string FormatFpcPosition(std::string_view path, std::size_t line, std::size_t column);
// The reference p put at a template position, in the compiler's format: PATH(L,C) when fpc gave
// a column (also 0), PATH(L) when it gave none.
std::string FormatMappedPosition(std::string_view templatePath, const UnitPosition& p,
                                 std::size_t line, std::size_t column);
// The rest of a line after its last reference, with the unit positions whose template place
// is only a guess (the unit's last line) kept at the end of the message, as UNIT:LINE:COLUMN
// (what QVRCheck --where takes), before the line break.
std::string WithKeptPositions(std::string_view rest, const std::vector<UnitPosition>& kept);

}  // namespace qvr
