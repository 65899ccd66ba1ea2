#include "checker/mapmodes.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

#include "checker/commandline.h"
#include "checker/fpcmessages.h"
#include "checker/unitmaps.h"
#include "generator/unit.h"
#include "generator/unitpath.h"

namespace qvr {

namespace {

// The maps of the units the compiler's messages name, made once each as they are first met;
// a unit whose template is not found (or cannot be read) is left alone.
class UnitMaps {
 public:
  explicit UnitMaps(const std::vector<std::string>& templates) : templates_(templates) {}

  const MappedUnit* Find(std::string_view unitPath) {
    auto [it, fresh] = maps_.try_emplace(std::string(unitPath));
    if (!fresh) return it->second;
    const std::optional<std::string> path = TemplateOfUnit(unitPath, templates_);
    if (!path) return nullptr;
    auto loaded = loaded_.find(*path);
    if (loaded == loaded_.end()) {
      try {
        loaded =
            loaded_
                .emplace(*path,
                         std::make_unique<MappedUnit>(MapTemplate(*path, std::string(unitPath))))
                .first;
      } catch (const FileError& error) {
        Print(stderr, "QVRCheck: " + error.message + "\n");
        trouble_ = true;
        return nullptr;
      }
    }
    it->second = loaded->second.get();
    return it->second;
  }
  // Whether the note that the unit may not fit was printed (and now is).
  bool Noted(const MappedUnit* unit) { return !noted_.insert(unit).second; }
  bool Trouble() const { return trouble_; }

 private:
  const std::vector<std::string>& templates_;
  std::map<std::string, MappedUnit*> maps_;  // by the unit's path as the compiler wrote it
  std::map<std::string, std::unique_ptr<MappedUnit>> loaded_;  // by template path
  std::set<const MappedUnit*> noted_;
  bool trouble_ = false;
};

// The note, in the compiler's format, that a unit is not what its template makes now.
std::string StaleNote(const MappedUnit& unit, std::string_view unitPath) {
  return FormatFpcPosition(unit.templatePath, 1, 1) +
         " Note: " + std::string(FileNamePart(unitPath)) +
         " is not the unit QVRPreprocessor makes of this template now; run it again, the "
         "positions given may not fit\n";
}

// One line of the compiler's output with the positions in mapped units replaced; a note goes
// before the first line about a unit that is not current.
std::string MapFpcLine(std::string_view line, UnitMaps& maps) {
  std::string out, notes;
  std::size_t copied = 0;
  for (const UnitPosition& p : FindUnitPositions(line)) {
    const MappedUnit* unit = maps.Find(p.path);
    if (unit == nullptr) continue;
    if (!unit->current && !maps.Noted(unit)) notes += StaleNote(*unit, p.path);
    const std::optional<Position> where = unit->Where(p.line, p.column);
    if (!where) continue;  // a line the generator writes by itself
    out.append(line.substr(copied, p.begin - copied));
    out.append(
        FormatFpcPosition(unit->templatePath, where->line, p.column == 0 ? 0 : where->column));
    copied = p.end;
  }
  out.append(line.substr(copied));
  return notes + out;
}

// UNIT:LINE or UNIT:LINE:COLUMN, the unit's path itself possibly holding ":".
bool ParseUnitLine(std::string_view arg, std::string& unit, std::size_t& line,
                   std::size_t& column) {
  const auto number = [](std::string_view digits, std::size_t& value) {
    if (digits.empty() || digits.size() > 18) return false;
    value = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return true;
  };
  column = 0;
  std::size_t colon = arg.rfind(':');
  if (colon == std::string_view::npos || !number(arg.substr(colon + 1), line)) return false;
  const std::size_t before = colon == 0 ? std::string_view::npos : arg.rfind(':', colon - 1);
  std::size_t first = 0;
  if (before != std::string_view::npos &&
      number(arg.substr(before + 1, colon - before - 1), first)) {
    column = line;
    line = first;
    colon = before;
  }
  unit = arg.substr(0, colon);
  return !unit.empty() && line > 0;
}

}  // namespace

int RunFpcMode(const std::vector<std::string>& args) {
  std::vector<std::string> templates;
  if (const std::optional<int> done = ModeArguments(args, templates)) return *done;
  UnitMaps maps(templates);
  bool unreadable = false;
  for (const std::string& t : templates) {
    if (::access(t.c_str(), R_OK) != 0) {
      Print(stderr, "QVRCheck: cannot read " + t + ": " + std::strerror(errno) + "\n");
      unreadable = true;
    }
  }
  // Every line goes on as soon as it is read, so a long build shows its messages as they come.
  std::string line;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    std::string_view got(buffer, static_cast<std::size_t>(n));
    for (std::size_t brk; (brk = got.find('\n')) != std::string_view::npos;) {
      line.append(got.substr(0, brk + 1));
      got.remove_prefix(brk + 1);
      Print(stdout, MapFpcLine(line, maps));
      line.clear();
    }
    line.append(got);
    std::fflush(stdout);
  }
  if (!line.empty()) Print(stdout, MapFpcLine(line, maps));
  return static_cast<int>(unreadable || maps.Trouble() ? Exit::kTrouble : Exit::kClean);
}

int RunWhereMode(const std::vector<std::string>& args) {
  std::vector<std::string> operands;
  if (const std::optional<int> done = ModeArguments(args, operands)) return *done;
  std::string unitPath;
  std::size_t line = 0, column = 0;
  if (operands.empty() || operands.size() > 2 ||
      !ParseUnitLine(operands[0], unitPath, line, column)) {
    Print(stderr, "QVRCheck: --where takes UNIT:LINE[:COLUMN] and at most one template\n");
    Print(stderr, kUsage);
    return static_cast<int>(Exit::kTrouble);
  }
  const std::vector<std::string> named(operands.begin() + 1, operands.end());
  const std::optional<std::string> path = TemplateOfUnit(unitPath, named);
  if (!path) {
    Print(stderr, "QVRCheck: no template found for " + unitPath +
                      (named.empty() ? " (looked for one file of its base name beside it)\n"
                                     : " among the templates named\n"));
    return static_cast<int>(Exit::kFindings);
  }
  MappedUnit unit;
  try {
    unit = MapTemplate(*path, unitPath);
  } catch (const FileError& error) {
    Print(stderr, "QVRCheck: " + error.message + "\n");
    return static_cast<int>(Exit::kTrouble);
  }
  if (!unit.current) {
    Print(stderr, "QVRCheck: note: " + std::string(FileNamePart(unitPath)) +
                      " is not the unit QVRPreprocessor makes of " + *path +
                      " now; the position may not fit\n");
  }
  const auto lines =
      static_cast<std::size_t>(std::count(unit.map.unit.begin(), unit.map.unit.end(), '\n'));
  if (line > lines) {
    Print(stderr, "QVRCheck: " + unitPath + " has " + std::to_string(lines) + " lines as " + *path +
                      " makes it, not " + std::to_string(line) + "\n");
    return static_cast<int>(Exit::kFindings);
  }
  const std::optional<Position> where = unit.Where(line, column);
  if (!where) {
    Print(stderr, "QVRCheck: line " + std::to_string(line) + " of " + unitPath +
                      " is written by the generator itself, not taken from " + *path + "\n");
    return static_cast<int>(Exit::kFindings);
  }
  Print(stdout,
        *path + ":" + std::to_string(where->line) + ":" + std::to_string(where->column) + "\n");
  return static_cast<int>(Exit::kClean);
}

int RunUpToDateMode(const std::vector<std::string>& args) {
  std::vector<std::string> templates;
  if (const std::optional<int> done = ModeArguments(args, templates)) return *done;
  if (templates.empty()) {
    Print(stderr, "QVRCheck: no template given\n");
    Print(stderr, kUsage);
    return static_cast<int>(Exit::kTrouble);
  }
  Exit worst = Exit::kClean;
  for (const std::string& path : templates) {
    const std::string unitPath = OutputPath(path);
    try {
      const TemplateText text = LoadFromFile(path);
      if (FileHolds(unitPath,
                    [&](TextSink& out) { BuildUnit(out, BaseName(path), text.Text()); })) {
        continue;
      }
    } catch (const FileError& error) {
      Print(stderr, "QVRCheck: " + error.message + "\n");
      worst = Exit::kTrouble;
      continue;
    }
    const bool missing = ::access(unitPath.c_str(), F_OK) != 0;
    Print(stdout, path + ": " + unitPath +
                      (missing ? " is missing\n"
                               : " is stale: QVRPreprocessor would write it differently now\n"));
    if (worst == Exit::kClean) worst = Exit::kFindings;
  }
  return static_cast<int>(worst);
}

}  // namespace qvr
