// A generated unit taken back to its template, for QVRCheck: the template a unit is made from,
// the map of the unit's lines to it, and whether the unit on disk is what the generator would
// write now.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "checker/positions.h"
#include "generator/files.h"
#include "generator/unitmap.h"
#include "scanner/textsink.h"

namespace qvr {

// What a file holds compared with a unit: the same bytes, others, or no such file to compare
// (missing, or not a regular file); unreadable with the errno of the failure (0 when the file
// changed while it was read).
struct FileComparison {
  enum class Result { kSame, kDifferent, kMissing, kNotRegular, kUnreadable };
  Result result;
  int error = 0;
};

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
  std::string unitPath;     // the unit compared with what the template makes now
  FileComparison unitFile;  // and what it holds
  bool current = false;     // the unit is what the generator makes of the template now

  // The template position of a unit line (from 1) and column (from 1, 0 for none).
  std::optional<Position> Where(std::size_t line, std::size_t column) const;
  // Where, or for the unit's last line the guess at its cause.
  std::optional<TemplatePlace> Place(std::size_t line, std::size_t column) const;
};

// The template of a unit at "DIR/QVR_WC<base>.pas": among the named templates, the one of that
// base name (of several, the one in the unit's directory: a unit may be made from a copy of its
// template elsewhere, as in a build tree); without any named, the one regular file beside the
// unit whose base name it is, leaving out what a compiler or the generator leaves there.
// Nothing when none or several fit. Each directory is listed once, so a compiler's output that
// names many units costs a lookup per unit.
class TemplateFinder {
 public:
  explicit TemplateFinder(const std::vector<std::string>& named);

  std::optional<std::string> TemplateOf(std::string_view unitPath);
  // Whether the templates were named, or are found beside the units.
  bool Named() const { return !named_.empty(); }

 private:
  using ByBase = std::unordered_map<std::string, std::vector<std::string>>;
  const ByBase& Listed(std::string_view directory);

  ByBase named_;                          // the named templates by base name, each once
  std::map<std::string, ByBase> listed_;  // a directory's candidates by base name
};

// The same for one unit.
std::optional<std::string> TemplateOfUnit(std::string_view unitPath,
                                          const std::vector<std::string>& named);
// Loads the template (read as reading says) and maps its unit, compared with the unit at
// unitPath, or with the one beside the template when unitPath is empty or no file is there.
// Throws FileError when the template cannot be read, std::bad_alloc when it does not fit.
MappedUnit MapTemplate(const std::string& templatePath, const std::string& unitPath = {},
                       FileReading reading = FileReading::kAsNamed);
// Compares the file at path, read as a RegularFile, with what write appends to a sink: a
// buffer at a time as it is made, so the text is never held whole.
FileComparison CompareWithFile(const std::string& path,
                               const std::function<void(TextSink&)>& write);

}  // namespace qvr
