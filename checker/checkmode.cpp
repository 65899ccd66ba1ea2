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
#include "generator/files.h"
#include "generator/unitpath.h"

namespace qvr {

namespace {

// The command line: options first (any order), then the templates.
struct Settings {
  bool werror = false;
  std::size_t maxFindings = kDefaultMaxFindings;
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
std::optional<int> ParseArguments(const std::vector<std::string>& args, std::string_view version,
                                  Settings& settings, Console& io) {
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--help") {
      io.out.Write(kUsage);
      io.out.Write(kHelp);
      return io.Finish(0);
    } else if (options && arg == "--version") {
      io.out.Write("QVRCheck " + std::string(version) + "\n");
      return io.Finish(0);
    } else if (options && (arg == "--max-findings" || arg.starts_with("--max-findings="))) {
      const bool joined = arg != "--max-findings";
      if (!joined && i + 1 == args.size()) {
        io.err.Write("QVRCheck: --max-findings takes a number\n");
        io.err.Write(kUsage);
        return static_cast<int>(Exit::kTrouble);
      }
      const std::string_view value = joined ? arg.substr(arg.find('=') + 1) : args[++i];
      const std::optional<std::size_t> count = ParseCount(value);
      if (!count) {
        io.err.Write("QVRCheck: --max-findings takes a number, not " + OnOneLine(value) + "\n");
        io.err.Write(kUsage);
        return static_cast<int>(Exit::kTrouble);
      }
      settings.maxFindings = *count;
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
      // The templates a FILE names are read from the disk, each once, when a check asks.
      // Only regular files: a FIFO or a device with a template's name is not waited on.
      const auto read = [dir](std::string_view name) -> std::optional<std::string> {
        return ReadRegularFile(dir + "/" + std::string(name));
      };
      if (!error) {
        it->second = std::make_unique<FilesBeside>(std::move(names), LongestName(dir), read);
      }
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
      const CheckResult result =
          CheckTemplate(path, std::move(*bytes), directories.Beside(path), settings.maxFindings);
      io.out.Write(FormatFindings(path, result));
      if (result.errors > 0 || (settings.werror && result.warnings > 0)) note(Exit::kFindings);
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
