// Where each line of a unit comes from in its template: the unit built once more through a
// sink that records, for every piece a builder appends, where in the template it was taken
// from. Computed from the template alone; the unit on disk is never parsed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scanner/texttrace.h"

namespace qvr {

struct UnitMap {
  std::string unit;             // the unit, byte for byte as BuildUnit makes it
  std::vector<Origin> origins;  // by unit line, then column
  std::size_t lines = 0;        // every one ended by CR LF
  // Where a message about the unit's last line, "end.", is likely caused: the end ("%>") of the
  // last code block of the component implemented last, whose unclosed "begin" makes fpc read
  // that line as the end of its Execute. Nothing when that Execute has no code line.
  std::optional<std::size_t> lastLineCause;

  // The template offset of unit line (from 1) at column (from 1; 0 when none is given): inside
  // text copied from the template, the byte it is a copy of; before it, where the copy begins;
  // after it, where the copy ends; on a line only made from template text, where that begins.
  // Nothing for a line the generator writes by itself (the unit's frame, "begin", "end;").
  std::optional<std::size_t> OffsetOf(std::size_t line, std::size_t column) const;
};

// The unit of a normalised template (as the generator loads it) and the origins of its lines.
UnitMap MapUnit(std::string_view baseName, std::string_view templateText);

}  // namespace qvr
