// QVRCheck [--werror] TEMPLATE...: reports each template's mistakes at its lines, as
// PATH:LINE:COLUMN: error|warning: MESSAGE [check], and writes no file. Exit code 0 when no
// error was found, 1 when one was (or a warning, with --werror), 2 for a usage error or a
// template that cannot be read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/check.h"
#include "driver/unitpath.h"

#ifndef QVR_VERSION
#define QVR_VERSION "unknown"
#endif

namespace {

constexpr std::string_view kUsage = "Usage: QVRCheck [--werror] TEMPLATE...\n";

constexpr std::string_view kHelp =
    "Checks each template for the mistakes that QVRPreprocessor silently turns into a unit\n"
    "that does not compile or a page other than the template says. Writes no file; prints one\n"
    "line per finding:\n"
    "  PATH:LINE:COLUMN: error|warning: MESSAGE [check]\n"
    "and note lines in the same format for the places a finding relates to.\n"
    "\n"
    "Options:\n"
    "  --werror   count warnings as errors in the exit code\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --         end of the options: every argument after it is a template\n"
    "\n"
    "Exit code: 0 when no error was found (warnings allowed), 1 when an error was found\n"
    "(or a warning, with --werror), 2 for a usage error or a template that cannot be read.\n";

enum class Exit { kClean = 0, kFindings = 1, kTrouble = 2 };

void Print(std::FILE* to, std::string_view text) { std::fwrite(text.data(), 1, text.size(), to); }

// The command line: options first (any order), then the templates.
struct Settings {
  bool werror = false;
  std::vector<std::string> templates;
};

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
  if (S_ISREG(st.st_mode) && st.st_size > 0) bytes.resize(static_cast<std::size_t>(st.st_size));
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
      if (!error) it->second = std::make_unique<qvr::FilesBeside>(std::move(names));
    }
    return it->second.get();
  }

 private:
  std::map<std::string, std::unique_ptr<qvr::FilesBeside>> listed_;
};

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (const std::optional<int> done = ParseArguments(argc, argv, settings)) return *done;
  Exit worst = Exit::kClean;
  const auto note = [&](Exit e) {
    if (static_cast<int>(e) > static_cast<int>(worst)) worst = e;
  };
  Directories directories;
  for (const std::string& path : settings.templates) {
    std::string reason;
    std::optional<std::string> bytes = ReadBytes(path, reason);
    if (!bytes) {
      Print(stderr, "QVRCheck: cannot read " + path + ": " + reason + "\n");
      note(Exit::kTrouble);
      continue;
    }
    const qvr::CheckResult result =
        qvr::CheckTemplate(path, std::move(*bytes), directories.FilesBeside(path));
    Print(stdout, qvr::FormatFindings(path, result));
    for (const qvr::Finding& f : result.findings) {
      if (f.severity == qvr::Severity::kError || settings.werror) note(Exit::kFindings);
    }
  }
  return static_cast<int>(worst);
}
