// A generated unit taken back to its template, for QVRCheck: the template a unit is made from,
// the map of the unit's lines to it, and whether the unit on disk is what the generator would
// write now.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/positions.h"
#include "generator/files.h"
#include "generator/unitmap.h"
#include "scanner/textsink.h"

namespace qvr {

// A unit position put at the template: guessed when the unit's line is the generator's own and
// the position is where the mistake that fpc reports there is likely made (UnitMap's
// lastLineCause), so the message keeps the unit's position too.
struct TemplatePlace {
  Position position;
  bool guessed = false;
};

struct MappedUnit {
  std::string templatePath;  // as the user named it, or as found beside the unit
  TemplateText text;
  UnitMap map;
  std::vector<std::size_t> lineStarts;
  bool current = false;  // the unit beside the template is what the generator makes of it now

  // The template position of a unit line (from 1) and column (from 1, 0 for none).
  std::optional<Position> Where(std::size_t line, std::size_t column) const;
  // Where, or for the unit's last line the guess at its cause.
  std::optional<TemplatePlace> Place(std::size_t line, std::size_t column) const;
};

// The template of the unit at unitPath ("DIR/QVR_WC<base>.pas"): among the named templates,
// the one of that base name (of several, the one in the unit's directory: a unit may be made
// from a copy of its template elsewhere, as in a build tree); without any named, the one file
// beside the unit whose base name it is. Nothing when none or several fit.
std::optional<std::string> TemplateOfUnit(std::string_view unitPath,
                                          const std::vector<std::string>& named);
// Loads the template and maps its unit, compared with the unit at unitPath (beside the
// template when empty or not there); throws FileError when the template cannot be read.
MappedUnit MapTemplate(const std::string& templatePath, const std::string& unitPath = {});
// Whether the file at path holds exactly what write appends to a sink: compared a buffer at a
// time as it is made, so the text is never held whole. False when the file cannot be read.
bool FileHolds(const std::string& path, const std::function<void(TextSink&)>& write);

}  // namespace qvr
