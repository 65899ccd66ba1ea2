// QVRCheck [--werror] [--max-findings N] TEMPLATE...: reports each template's mistakes at its
// lines, as PATH:LINE:COLUMN: error|warning: MESSAGE [check], and writes no file. Exit code 0
// when no error was found, 1 when one was (or a warning, with --werror), 2 for a usage error
// or a template that cannot be read.
// QVRCheck --fpc [TEMPLATE...]: Free Pascal's messages from standard input to standard output,
// positions in the templates' units put at the templates' lines.
// QVRCheck --where UNIT:LINE[:COLUMN] [TEMPLATE]: the template position of one unit line.
// QVRCheck --up-to-date TEMPLATE...: names every template whose unit is missing or stale.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "checker/check.h"
#include "checker/fpcmessages.h"
#include "checker/unitmaps.h"
#include "generator/unit.h"
#include "generator/unitpath.h"

#ifndef QVR_VERSION
#define QVR_VERSION "unknown"
#endif

namespace {

constexpr std::string_view kUsage =
    "Usage: QVRCheck [--werror] [--max-findings N] TEMPLATE...\n"
    "       QVRCheck --fpc [TEMPLATE...]\n"
    "       QVRCheck --where UNIT:LINE[:COLUMN] [TEMPLATE]\n"
    "       QVRCheck --up-to-date TEMPLATE...\n";

constexpr std::string_view kHelp =
    "Checks each template for the mistakes that QVRPreprocessor silently turns into a unit\n"
    "that does not compile or a page other than the template says. Writes no file; prints one\n"
    "line per finding:\n"
    "  PATH:LINE:COLUMN: error|warning: MESSAGE [check]\n"
    "and note lines in the same format for the places a finding relates to.\n"
    "\n"
    "Options:\n"
    "  --werror   count warnings as errors in the exit code\n"
    "  --max-findings N  print at most N findings of each template (20 by default), then\n"
    "             one line that says how many more there are; 0 prints them all. The exit\n"
    "             code counts them all\n"
    "  --fpc      copy Free Pascal's messages from standard input to standard output, with\n"
    "             each position in a template's unit put at the template's line and column;\n"
    "             without TEMPLATE, the template beside each unit is found by its base name\n"
    "  --where    print the template position (PATH:LINE:COLUMN) of one line of a unit\n"
    "  --up-to-date  name every template whose unit is missing or not what QVRPreprocessor\n"
    "             would write now; writes nothing\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --         end of the options: every argument after it is a template\n"
    "\n"
    "Exit code: 0 when no error was found (warnings allowed), 1 when an error was found\n"
    "(or a warning, with --werror), 2 for a usage error or a template that cannot be read.\n"
    "With --fpc: 0 whatever the compiler said (use pipefail for its exit code), 2 for a\n"
    "usage error or a template that cannot be read. With --where: 0 when the line comes from\n"
    "the template, 1 when it does not or the unit's template is not found, 2 for a usage\n"
    "error. With --up-to-date: 0 when every unit is current, 1 when one is missing or stale,\n"
    "2 for a usage error or a template that cannot be read.\n";

enum class Exit { kClean = 0, kFindings = 1, kTrouble = 2 };

void Print(std::FILE* to, std::string_view text) { std::fwrite(text.data(), 1, text.size(), to); }

// The command line: options first (any order), then the templates.
struct Settings {
  bool werror = false;
  std::size_t maxFindings = qvr::kDefaultMaxFindings;
  std::vector<std::string> templates;
};

// A count of findings, digits only.
std::optional<std::size_t> ParseCount(std::string_view digits) {
  if (digits.empty() || digits.size() > 18) return std::nullopt;
  std::size_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value;
}

struct Option {
  std::string_view name;
  void (*apply)(Settings&);
};
constexpr Option kOptions[] = {
    {"--werror", [](Settings& s) { s.werror = true; }},
};

// Reads the arguments; an exit code when the run ends here (help, version, usage error).
std::optional<int> ParseArguments(int argc, char** argv, Settings& settings) {
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--help") {
      Print(stdout, kUsage);
      Print(stdout, kHelp);
      return 0;
    } else if (options && arg == "--version") {
      Print(stdout, std::string("QVRCheck ") + QVR_VERSION + "\n");
      return 0;
    } else if (options && (arg == "--max-findings" || arg.starts_with("--max-findings="))) {
      const bool joined = arg != "--max-findings";
      if (!joined && i + 1 == argc) {
        Print(stderr, "QVRCheck: --max-findings takes a number\n");
        Print(stderr, kUsage);
        return static_cast<int>(Exit::kTrouble);
      }
      const std::string_view value = joined ? arg.substr(arg.find('=') + 1) : argv[++i];
      const std::optional<std::size_t> count = ParseCount(value);
      if (!count) {
        Print(stderr, "QVRCheck: --max-findings takes a number, not " + std::string(value) + "\n");
        Print(stderr, kUsage);
        return static_cast<int>(Exit::kTrouble);
      }
      settings.maxFindings = *count;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      const Option* option = nullptr;
      for (const Option& o : kOptions) {
        if (o.name == arg) option = &o;
      }
      if (option == nullptr) {
        Print(stderr, "QVRCheck: unknown option " + std::string(arg) + "\n");
        Print(stderr, kUsage);
        return static_cast<int>(Exit::kTrouble);
      }
      option->apply(settings);
    } else {
      settings.templates.emplace_back(arg);
    }
  }
  if (settings.templates.empty()) {
    Print(stderr, "QVRCheck: no template given\n");
    Print(stderr, kUsage);
    return static_cast<int>(Exit::kTrouble);
  }
  return std::nullopt;
}

// The file's bytes as they are; the reason it cannot be read otherwise.
std::optional<std::string> ReadBytes(const std::string& path, std::string& reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    reason = "it is a directory";
    return std::nullopt;
  }
  // Read straight into the string: the size a regular file has now, then whatever it still
  // gives (a file that grows, a pipe), so the bytes are held once.
  std::string bytes;
  if (S_ISREG(st.st_mode) && st.st_size > 0) {
    // Room for the line breaks to grow to CR LF in place: pages not written take no memory.
    const auto size = static_cast<std::size_t>(st.st_size);
    bytes.reserve(2 * size + 2);
    bytes.resize(size);
  }
  std::size_t used = 0;
  char spill[1 << 16];
  for (;;) {
    const bool room = used < bytes.size();
    const ssize_t n = room ? ::read(fd, bytes.data() + used, bytes.size() - used)
                           : ::read(fd, spill, sizeof spill);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      reason = std::strerror(errno);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    if (!room) bytes.append(spill, static_cast<std::size_t>(n));
    used += static_cast<std::size_t>(n);
  }
  bytes.resize(used);
  ::close(fd);
  return bytes;
}

// The files of each directory, listed once per run for all its templates.
class Directories {
 public:
  const qvr::FilesBeside* FilesBeside(std::string_view templatePath) {
    const std::string_view part = qvr::DirectoryPart(templatePath);
    const std::string dir(part.empty() ? std::string_view(".") : part);
    auto [it, fresh] = listed_.try_emplace(dir);
    if (fresh) {
      std::error_code error;
      std::vector<std::string> names;
      for (std::filesystem::directory_iterator entry(dir, error), end; !error && entry != end;
           entry.increment(error)) {
        names.push_back(entry->path().filename().string());
      }
      // The templates a FILE names are read from the disk, each once, when a check asks.
      const auto read = [dir](std::string_view name) -> std::optional<std::string> {
        std::string reason;
        return ReadBytes(dir + "/" + std::string(name), reason);
      };
      if (!error) it->second = std::make_unique<qvr::FilesBeside>(std::move(names), read);
    }
    return it->second.get();
  }

 private:
  std::map<std::string, std::unique_ptr<qvr::FilesBeside>> listed_;
};

// The templates a mode names; an option among them is a usage error.
std::optional<int> ModeArguments(int argc, char** argv, std::vector<std::string>& args) {
  bool options = true;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      Print(stderr, "QVRCheck: unknown option " + std::string(arg) + " after " + argv[1] + "\n");
      Print(stderr, kUsage);
      return static_cast<int>(Exit::kTrouble);
    } else {
      args.emplace_back(arg);
    }
  }
  return std::nullopt;
}

// The maps of the units the compiler's messages name, made once each as they are first met;
// a unit whose template is not found (or cannot be read) is left alone.
class UnitMaps {
 public:
  explicit UnitMaps(const std::vector<std::string>& templates) : templates_(templates) {}

  const qvr::MappedUnit* Find(std::string_view unitPath) {
    auto [it, fresh] = maps_.try_emplace(std::string(unitPath));
    if (!fresh) return it->second;
    const std::optional<std::string> path = qvr::TemplateOfUnit(unitPath, templates_);
    if (!path) return nullptr;
    auto loaded = loaded_.find(*path);
    if (loaded == loaded_.end()) {
      try {
        loaded = loaded_
                     .emplace(*path, std::make_unique<qvr::MappedUnit>(
                                         qvr::MapTemplate(*path, std::string(unitPath))))
                     .first;
      } catch (const qvr::FileError& error) {
        Print(stderr, "QVRCheck: " + error.message + "\n");
        trouble_ = true;
        return nullptr;
      }
    }
    it->second = loaded->second.get();
    return it->second;
  }
  // Whether the note that the unit may not fit was printed (and now is).
  bool Noted(const qvr::MappedUnit* unit) { return !noted_.insert(unit).second; }
  bool Trouble() const { return trouble_; }

 private:
  const std::vector<std::string>& templates_;
  std::map<std::string, qvr::MappedUnit*> maps_;  // by the unit's path as the compiler wrote it
  std::map<std::string, std::unique_ptr<qvr::MappedUnit>> loaded_;  // by template path
  std::set<const qvr::MappedUnit*> noted_;
  bool trouble_ = false;
};

// The note, in the compiler's format, that a unit is not what its template makes now.
std::string StaleNote(const qvr::MappedUnit& unit, std::string_view unitPath) {
  return qvr::FormatFpcPosition(unit.templatePath, 1, 1) +
         " Note: " + std::string(qvr::FileNamePart(unitPath)) +
         " is not the unit QVRPreprocessor makes of this template now; run it again, the "
         "positions given may not fit\n";
}

// One line of the compiler's output with the positions in mapped units replaced; a note goes
// before the first line about a unit that is not current.
std::string MapFpcLine(std::string_view line, UnitMaps& maps) {
  std::string out, notes;
  std::size_t copied = 0;
  for (const qvr::UnitPosition& p : qvr::FindUnitPositions(line)) {
    const qvr::MappedUnit* unit = maps.Find(p.path);
    if (unit == nullptr) continue;
    if (!unit->current && !maps.Noted(unit)) notes += StaleNote(*unit, p.path);
    const std::optional<qvr::Position> where = unit->Where(p.line, p.column);
    if (!where) continue;  // a line the generator writes by itself
    out.append(line.substr(copied, p.begin - copied));
    out.append(
        qvr::FormatFpcPosition(unit->templatePath, where->line, p.column == 0 ? 0 : where->column));
    copied = p.end;
  }
  out.append(line.substr(copied));
  return notes + out;
}

int RunFpc(int argc, char** argv) {
  std::vector<std::string> templates;
  if (const std::optional<int> done = ModeArguments(argc, argv, templates)) return *done;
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

int RunWhere(int argc, char** argv) {
  std::vector<std::string> args;
  if (const std::optional<int> done = ModeArguments(argc, argv, args)) return *done;
  std::string unitPath;
  std::size_t line = 0, column = 0;
  if (args.empty() || args.size() > 2 || !ParseUnitLine(args[0], unitPath, line, column)) {
    Print(stderr, "QVRCheck: --where takes UNIT:LINE[:COLUMN] and at most one template\n");
    Print(stderr, kUsage);
    return static_cast<int>(Exit::kTrouble);
  }
  const std::vector<std::string> named(args.begin() + 1, args.end());
  const std::optional<std::string> path = qvr::TemplateOfUnit(unitPath, named);
  if (!path) {
    Print(stderr, "QVRCheck: no template found for " + unitPath +
                      (named.empty() ? " (looked for one file of its base name beside it)\n"
                                     : " among the templates named\n"));
    return static_cast<int>(Exit::kFindings);
  }
  qvr::MappedUnit unit;
  try {
    unit = qvr::MapTemplate(*path, unitPath);
  } catch (const qvr::FileError& error) {
    Print(stderr, "QVRCheck: " + error.message + "\n");
    return static_cast<int>(Exit::kTrouble);
  }
  if (!unit.current) {
    Print(stderr, "QVRCheck: note: " + std::string(qvr::FileNamePart(unitPath)) +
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
  const std::optional<qvr::Position> where = unit.Where(line, column);
  if (!where) {
    Print(stderr, "QVRCheck: line " + std::to_string(line) + " of " + unitPath +
                      " is written by the generator itself, not taken from " + *path + "\n");
    return static_cast<int>(Exit::kFindings);
  }
  Print(stdout,
        *path + ":" + std::to_string(where->line) + ":" + std::to_string(where->column) + "\n");
  return static_cast<int>(Exit::kClean);
}

int RunUpToDate(int argc, char** argv) {
  std::vector<std::string> templates;
  if (const std::optional<int> done = ModeArguments(argc, argv, templates)) return *done;
  if (templates.empty()) {
    Print(stderr, "QVRCheck: no template given\n");
    Print(stderr, kUsage);
    return static_cast<int>(Exit::kTrouble);
  }
  Exit worst = Exit::kClean;
  for (const std::string& path : templates) {
    const std::string unitPath = qvr::OutputPath(path);
    try {
      const qvr::TemplateText text = qvr::LoadFromFile(path);
      if (qvr::FileHolds(unitPath, [&](qvr::TextSink& out) {
            qvr::BuildUnit(out, qvr::BaseName(path), text.Text());
          })) {
        continue;
      }
    } catch (const qvr::FileError& error) {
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

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "--fpc") return RunFpc(argc, argv);
    if (mode == "--where") return RunWhere(argc, argv);
    if (mode == "--up-to-date") return RunUpToDate(argc, argv);
  } catch (const std::bad_alloc&) {
    Print(stderr, "QVRCheck: out of memory\n");
    return static_cast<int>(Exit::kTrouble);
  }
  Settings settings;
  if (const std::optional<int> done = ParseArguments(argc, argv, settings)) return *done;
  Exit worst = Exit::kClean;
  const auto note = [&](Exit e) {
    if (static_cast<int>(e) > static_cast<int>(worst)) worst = e;
  };
  Directories directories;
  for (const std::string& path : settings.templates) {
    try {
      std::string reason;
      std::optional<std::string> bytes = ReadBytes(path, reason);
      if (!bytes) {
        Print(stderr, "QVRCheck: cannot read " + path + ": " + reason + "\n");
        note(Exit::kTrouble);
        continue;
      }
      const qvr::CheckResult result = qvr::CheckTemplate(
          path, std::move(*bytes), directories.FilesBeside(path), settings.maxFindings);
      Print(stdout, qvr::FormatFindings(path, result));
      if (result.errors > 0 || (settings.werror && result.warnings > 0)) note(Exit::kFindings);
    } catch (const std::bad_alloc&) {
      // Like a template that cannot be read: said, and the others are still checked.
      Print(stderr, "QVRCheck: cannot check " + path + ": out of memory\n");
      note(Exit::kTrouble);
    }
  }
  return static_cast<int>(worst);
}
