#include "checker/mapmodes.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <new>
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

using Result = FileComparison::Result;

// fpc's lines are short; a longer one is passed on in pieces of this size, unmapped, so a
// line of any length costs no more memory than this.
constexpr std::size_t kLongestMappedLine = std::size_t{1} << 20;

// "cannot read PATH: WHY", for a message; error 0 when the file changed while it was read.
std::string CannotRead(std::string_view path, int error) {
  return "cannot read " + OnOneLine(path) + ": " +
         (error != 0 ? Reason(error) : std::string("it changed while it was read"));
}
// The same of a template that could not be loaded.
std::string CannotRead(std::string_view path, const FileError& error) {
  if (error.code == 0 && error.className == "EFOpenError") {
    return "cannot read " + OnOneLine(path) + ": it is not a regular file";
  }
  return CannotRead(path, error.code);
}

// The maps of the units the compiler's messages name, made once each as they are first met;
// a unit whose template is not found, cannot be read or does not fit in memory is left alone,
// and what went wrong is said once.
class UnitMaps {
 public:
  UnitMaps(const std::vector<std::string>& templates, Output& err)
      : finder_(templates), err_(err) {}

  const MappedUnit* Find(std::string_view unitPath) {
    auto [it, fresh] = maps_.try_emplace(std::string(unitPath));
    if (!fresh) return it->second;
    const std::optional<std::string> path = finder_.TemplateOf(unitPath);
    if (!path) return nullptr;
    auto [loaded, first] = loaded_.try_emplace(*path);
    if (first) loaded->second = Load(*path, std::string(unitPath));
    it->second = loaded->second.get();
    return it->second;
  }
  // Whether the note that the unit may not fit was printed (and now is).
  bool Noted(const MappedUnit* unit) { return !noted_.insert(unit).second; }
  bool Trouble() const { return trouble_; }

 private:
  std::unique_ptr<MappedUnit> Load(const std::string& path, const std::string& unitPath) {
    try {
      // A template found beside a unit is a file the compiler's message points to, not one
      // the user named: it must be a regular file, read no further than its size.
      auto unit = std::make_unique<MappedUnit>(MapTemplate(
          path, unitPath, finder_.Named() ? FileReading::kAsNamed : FileReading::kRegularFile));
      if (unit->unitFile.result == Result::kUnreadable) {
        Say(CannotRead(unit->unitPath, unit->unitFile.error));
      }
      return unit;
    } catch (const FileError& error) {
      // What is not a regular file beside the unit is no template of it.
      if (!finder_.Named() && error.className == "EFOpenError") return nullptr;
      Say(CannotRead(path, error));
    } catch (const std::bad_alloc&) {
      Say("cannot map " + OnOneLine(path) + ": out of memory; its lines are passed on as they are");
    }
    return nullptr;
  }
  void Say(const std::string& message) {
    err_.Write("QVRCheck: " + message + "\n");
    trouble_ = true;
  }

  TemplateFinder finder_;
  Output& err_;
  std::map<std::string, MappedUnit*> maps_;  // by the unit's path as the compiler wrote it
  std::map<std::string, std::unique_ptr<MappedUnit>> loaded_;  // by template path
  std::set<const MappedUnit*> noted_;
  bool trouble_ = false;
};

// The unit may not be what its template makes now: edited, or left from an earlier template.
bool MayNotFit(const MappedUnit& unit) {
  return unit.unitFile.result != Result::kSame && unit.unitFile.result != Result::kUnreadable;
}

// The note, in the compiler's format, that a unit is not what its template makes now.
std::string StaleNote(const MappedUnit& unit, std::string_view unitPath) {
  return FormatFpcPosition(OnOneLine(unit.templatePath), 1, 1) +
         " Note: " + OnOneLine(FileNamePart(unitPath)) +
         " is not the unit QVRPreprocessor makes of this template now; run it again, the "
         "positions given may not fit\n";
}

// One line of the compiler's output with the positions in mapped units replaced; a note goes
// before the first line about a unit that is not current.
std::string MapFpcLine(std::string_view line, UnitMaps& maps) {
  std::string out, notes;
  std::size_t copied = 0;
  std::vector<UnitPosition> guessed;
  for (const UnitPosition& p : FindUnitPositions(line)) {
    const MappedUnit* unit = maps.Find(p.path);
    if (unit == nullptr) continue;
    if (MayNotFit(*unit) && !maps.Noted(unit)) notes += StaleNote(*unit, p.path);
    const std::optional<TemplatePlace> where = unit->Place(p.line, p.column);
    if (!where) continue;  // a line the generator writes by itself
    out.append(line.substr(copied, p.begin - copied));
    out.append(FormatMappedPosition(OnOneLine(unit->templatePath), p, where->position.line,
                                    where->position.column));
    if (where->guessed) guessed.push_back(p);
    copied = p.end;
  }
  out.append(WithKeptPositions(line.substr(copied), guessed));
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

// What --up-to-date prints of a unit that is not current; empty when it is.
std::string UnitState(const std::string& templatePath, const std::string& unitPath,
                      const FileComparison& unit) {
  const std::string head = OnOneLine(templatePath) + ": " + OnOneLine(unitPath);
  switch (unit.result) {
    case Result::kSame:
      return {};
    case Result::kMissing:
      return head + " is missing\n";
    case Result::kNotRegular:
      return head + " is missing: what stands at its path is no regular file\n";
    case Result::kDifferent:
      return head + " is stale: QVRPreprocessor would write it differently now\n";
    case Result::kUnreadable:
      break;
  }
  return head +
         " cannot be written: its name is longer than the file system allows; shorten the "
         "template's name\n";
}

}  // namespace

int RunFpcMode(const std::vector<std::string>& args, const Streams& streams) {
  Console io(streams);
  std::vector<std::string> templates;
  if (const std::optional<int> done = ModeArguments(args, templates, io.err)) return *done;
  UnitMaps maps(templates, io.err);
  bool trouble = false;
  for (const std::string& t : templates) {
    if (::access(t.c_str(), R_OK) != 0) {
      const int error = errno;
      io.err.Write("QVRCheck: " + CannotRead(t, error) + "\n");
      trouble = true;
    }
  }
  // Every line goes on as soon as it is read, so a long build shows its messages as they come.
  LineInput input(io.in, kLongestMappedLine);
  bool outOfMemory = false;
  for (;;) {
    if (input.MustRead() && !io.out.Flush()) break;
    std::string_view text;
    const LineInput::Got got = input.Next(text);
    if (got == LineInput::Got::kEnd) break;
    if (got == LineInput::Got::kFailed) {
      io.err.Write("QVRCheck: cannot read standard input: " + Reason(input.Error()) + "\n");
      trouble = true;
      break;
    }
    if (got == LineInput::Got::kPiece) {
      io.out.Write(text);
      continue;
    }
    try {
      io.out.Write(MapFpcLine(text, maps));
    } catch (const std::bad_alloc&) {
      io.out.Write(text);
      if (!outOfMemory) {
        io.err.Write("QVRCheck: out of memory: lines are passed on unmapped\n");
        outOfMemory = trouble = true;
      }
    }
  }
  return io.Finish(static_cast<int>(trouble || maps.Trouble() ? Exit::kTrouble : Exit::kClean));
}

int RunWhereMode(const std::vector<std::string>& args, const Streams& streams) {
  Console io(streams);
  std::vector<std::string> operands;
  if (const std::optional<int> done = ModeArguments(args, operands, io.err)) return *done;
  std::string unitPath;
  std::size_t line = 0, column = 0;
  if (operands.empty() || operands.size() > 2 ||
      !ParseUnitLine(operands[0], unitPath, line, column)) {
    io.err.Write("QVRCheck: --where takes UNIT:LINE[:COLUMN] and at most one template\n");
    io.err.Write(kUsage);
    return static_cast<int>(Exit::kTrouble);
  }
  const std::vector<std::string> named(operands.begin() + 1, operands.end());
  const std::optional<std::string> path = TemplateOfUnit(unitPath, named);
  const std::string unitName = OnOneLine(unitPath);
  if (!path) {
    io.err.Write("QVRCheck: no template found for " + unitName +
                 (named.empty() ? " (looked for one file of its base name beside it)\n"
                                : " among the templates named\n"));
    return static_cast<int>(Exit::kFindings);
  }
  const std::string templateName = OnOneLine(*path);
  MappedUnit unit;
  try {
    unit = MapTemplate(*path, unitPath,
                       named.empty() ? FileReading::kRegularFile : FileReading::kAsNamed);
  } catch (const FileError& error) {
    io.err.Write("QVRCheck: " + CannotRead(*path, error) + "\n");
    return static_cast<int>(Exit::kTrouble);
  } catch (const std::bad_alloc&) {
    io.err.Write("QVRCheck: cannot map " + templateName + ": out of memory\n");
    return static_cast<int>(Exit::kTrouble);
  }
  Exit exit = Exit::kClean;
  if (unit.unitFile.result == Result::kUnreadable && unit.unitFile.error == ENAMETOOLONG) {
    io.err.Write("QVRCheck: note: " + std::string(FileNamePart(unitName)) +
                 " cannot be written, its name being longer than the file system allows; the "
                 "position is in the unit QVRPreprocessor makes of " +
                 templateName + "\n");
  } else if (unit.unitFile.result == Result::kUnreadable) {
    io.err.Write("QVRCheck: " + CannotRead(unit.unitPath, unit.unitFile.error) + "\n");
    exit = Exit::kTrouble;
  } else if (MayNotFit(unit)) {
    io.err.Write("QVRCheck: note: " + std::string(FileNamePart(unitName)) +
                 " is not the unit QVRPreprocessor makes of " + templateName +
                 " now; the position may not fit\n");
  }
  const auto lines =
      static_cast<std::size_t>(std::count(unit.map.unit.begin(), unit.map.unit.end(), '\n'));
  if (line > lines) {
    io.err.Write("QVRCheck: " + unitName + " has " + std::to_string(lines) + " lines as " +
                 templateName + " makes it, not " + std::to_string(line) + "\n");
    return static_cast<int>(Exit::kFindings);
  }
  const std::optional<Position> where = unit.Where(line, column);
  if (!where) {
    io.err.Write("QVRCheck: line " + std::to_string(line) + " of " + unitName +
                 " is written by the generator itself, not taken from " + templateName + "\n");
    return static_cast<int>(Exit::kFindings);
  }
  io.out.Write(templateName + ":" + std::to_string(where->line) + ":" +
               std::to_string(where->column) + "\n");
  return io.Finish(static_cast<int>(exit));
}

int RunUpToDateMode(const std::vector<std::string>& args, const Streams& streams) {
  Console io(streams);
  std::vector<std::string> templates;
  if (const std::optional<int> done = ModeArguments(args, templates, io.err)) return *done;
  if (templates.empty()) {
    io.err.Write("QVRCheck: no template given\n");
    io.err.Write(kUsage);
    return static_cast<int>(Exit::kTrouble);
  }
  Exit worst = Exit::kClean;
  const auto note = [&](Exit e) { worst = std::max(worst, e); };
  for (const std::string& path : templates) {
    try {
      const std::string unitPath = OutputPath(path);
      const TemplateText text = LoadFromFile(path);
      const FileComparison unit = CompareWithFile(
          unitPath, [&](TextSink& out) { BuildUnit(out, BaseName(path), text.Text()); });
      if (unit.result == Result::kUnreadable && unit.error != ENAMETOOLONG) {
        io.err.Write("QVRCheck: " + CannotRead(unitPath, unit.error) + "\n");
        note(Exit::kTrouble);
        continue;
      }
      const std::string state = UnitState(path, unitPath, unit);
      if (state.empty()) continue;
      io.out.Write(state);
      note(Exit::kFindings);
    } catch (const FileError& error) {
      io.err.Write("QVRCheck: " + CannotRead(path, error) + "\n");
      note(Exit::kTrouble);
    } catch (const std::bad_alloc&) {
      // Like a template that cannot be read: said, and the others are still checked.
      io.err.Write("QVRCheck: cannot check " + OnOneLine(path) + ": out of memory\n");
      note(Exit::kTrouble);
    }
    if (io.out.Failed()) break;
  }
  return io.Finish(static_cast<int>(worst));
}

}  // namespace qvr
