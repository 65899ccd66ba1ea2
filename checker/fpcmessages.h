// Free Pascal's messages about a generated unit, read so that their positions can be put at
// the template's: "PATH/QVR_WC<base>.pas(L,C)" or "(L)", anywhere in a line.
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
  std::size_t column;      // from 1; 0 when the message gives none
};

// Every unit position in one line of the compiler's output, in order.
std::vector<UnitPosition> FindUnitPositions(std::string_view line);
// The same position in the compiler's format: PATH(L,C), or PATH(L) when column is 0.
std::string FormatFpcPosition(std::string_view path, std::size_t line, std::size_t column);

}  // namespace qvr
