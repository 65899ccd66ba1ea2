// A unit as the tests, fuzz targets and benchmark tools look for it: its file's name, and its
// frame (its first line names the unit, its last line ends it).
#pragma once

#include <string>
#include <string_view>

#include "scanner/strings.h"
#include "scanner/vocabulary.h"

namespace qvr {

// The file name of the unit of a template of that base name.
inline std::string UnitFileName(std::string_view baseName) {
  return std::string(kUnitPrefix).append(baseName).append(kUnitExtension);
}

// The first line of the unit of a template of that base name, without its line break.
inline std::string UnitHeading(std::string_view baseName) {
  std::string line(kUnitHeadingStart);
  line.append(kUnitPrefix).append(baseName).append(kUnitHeadingEnd);
  return line;
}

// Whether unit begins with the first line of the unit of that base name and ends with a unit's
// last line, each a whole line.
inline bool IsFramedAsUnit(std::string_view unit, std::string_view baseName) {
  const std::string last = std::string(CRLF).append(kUnitLastLine).append(CRLF);
  return unit.starts_with(UnitHeading(baseName).append(CRLF)) && unit.ends_with(last);
}

}  // namespace qvr
