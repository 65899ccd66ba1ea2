#include "checker/checkmode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <optional>

#include "checker/check.h"
#include "checker/commandline.h"
#include "generator/unitpath.h"

namespace qvr {

namespace {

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
std::optional<int> ParseArguments(const std::vector<std::string>& args, std::string_view version,
                                  Settings& settings, Console& io) {
  bool options = true;
  for (const std::string_view arg : args) {
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--help") {
      io.out.Write(kUsage);
      io.out.Write(kHelp);
      return io.Finish(0);
    } else if (options && arg == "--version") {
      io.out.Write("QVRCheck " + std::string(version) + "\n");
      return io.Finish(0);
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      const Option* option = nullptr;
      for (const Option& o : kOptions) {
        if (o.name == arg) option = &o;
      }
      if (option == nullptr) {
        io.err.Write("QVRCheck: unknown option " + OnOneLine(arg) + "\n");
        io.err.Write(kUsage);
        return static_cast<int>(Exit::kTrouble);
      }
      option->apply(settings);
    } else {
      settings.templates.emplace_back(arg);
    }
  }
  if (settings.templates.empty()) {
    io.err.Write("QVRCheck: no template given\n");
    io.err.Write(kUsage);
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

// The longest file name the directory takes; 0 when the system does not say.
std::size_t LongestName(const std::string& directory) {
  const long longest = ::pathconf(directory.c_str(), _PC_NAME_MAX);
  return longest > 0 ? static_cast<std::size_t>(longest) : 0;
}

// The files of each directory, listed once per run for all its templates.
class Directories {
 public:
  const FilesBeside* Beside(std::string_view templatePath) {
    const std::string_view part = DirectoryPart(templatePath);
    const std::string dir(part.empty() ? std::string_view(".") : part);
    auto [it, fresh] = listed_.try_emplace(dir);
    if (fresh) {
      std::error_code error;
      std::vector<std::string> names;
      for (std::filesystem::directory_iterator entry(dir, error), end; !error && entry != end;
           entry.increment(error)) {
        names.push_back(entry->path().filename().string());
      }
      if (!error) it->second = std::make_unique<FilesBeside>(std::move(names), LongestName(dir));
    }
    return it->second.get();
  }

 private:
  std::map<std::string, std::unique_ptr<FilesBeside>> listed_;
};

}  // namespace

int RunCheckMode(const std::vector<std::string>& args, std::string_view version,
                 const Streams& streams) {
  Console io(streams);
  Settings settings;
  if (const std::optional<int> done = ParseArguments(args, version, settings, io)) return *done;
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
        io.err.Write("QVRCheck: cannot read " + OnOneLine(path) + ": " + reason + "\n");
        note(Exit::kTrouble);
        continue;
      }
      const CheckResult result = CheckTemplate(path, std::move(*bytes), directories.Beside(path));
      io.out.Write(FormatFindings(OnOneLine(path), result));
      for (const Finding& f : result.findings) {
        if (f.severity == Severity::kError || settings.werror) note(Exit::kFindings);
      }
    } catch (const std::bad_alloc&) {
      // Like a template that cannot be read: said, and the others are still checked.
      io.err.Write("QVRCheck: cannot check " + OnOneLine(path) + ": out of memory\n");
      note(Exit::kTrouble);
    }
    if (io.out.Failed()) break;  // what is found can no longer be told
  }
  return io.Finish(static_cast<int>(worst));
}

}  // namespace qvr
