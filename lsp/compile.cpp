/*
 * Runs the user's compile command on a template's unit and turns what it prints into diagnostics.
 * CompileRun::Start writes the unit into a scratch directory and spawns the command with its
 * output on a pipe; the caller waits on OutputFd, calls ReadOutput until it returns false, and
 * then Finish for the exit code. The collected text and that code go to CompilerDiagnostics. The
 * run owns the process, the pipe's read end and the directory, and its destructor releases
 * whichever of them it holds, also when Start gives up halfway.
 */
#include "lsp/compile.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "checker/fpcmessages.h"
#include "generator/unitpath.h"
#include "lsp/diagnostics.h"

extern char** environ;

namespace qvr {

namespace {

// What is kept of a compiler's output; a command that writes more is still read to its end.
constexpr std::size_t kMostOutput = 1 << 20;

// Goes by the file name alone: "/usr/bin/ppcx64" matches by its prefix, while "fpc" must be the
// whole name.
bool IsFreePascal(std::string_view program) {
  const std::string_view name = FileNamePart(program);
  return name == "fpc" || name.starts_with("ppc");
}

bool WriteFile(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  while (ok && !bytes.empty()) {
    // A write may take only part of the bytes, so what was taken is dropped from the front and the
    // rest is tried again.
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  // The descriptor is closed even after a failed write, and a failing close counts as a failure
  // too.
  return ::close(fd) == 0 && ok;
}

struct Severity {
  std::string_view word;
  int level;  // the protocol's DiagnosticSeverity
};
constexpr Severity kSeverities[] = {
    {"Fatal", 1}, {"Error", 1}, {"Warning", 2}, {"Note", 3}, {"Hint", 4}};

// A message line's severity and text: "POSITION Error: text" after the position.
bool ReadMessage(std::string_view rest, int& level, std::string_view& text) {
  if (!rest.starts_with(' ')) return false;
  rest.remove_prefix(1);
  for (const Severity& s : kSeverities) {
    // The colon and space must follow the word directly, so a longer word that merely begins with
    // "Error" is no severity.
    if (rest.starts_with(s.word) && rest.substr(s.word.size()).starts_with(": ")) {
      level = s.level;
      text = rest.substr(s.word.size() + 2);
      return true;
    }
  }
  return false;
}

Json FpcDiagnostic(Json range, int level, std::string_view message) {
  return {
      {"range", std::move(range)}, {"severity", level}, {"source", "fpc"}, {"message", message}};
}

Json FirstLineRange() {
  const Json start = {{"line", 0}, {"character", 0}};
  return {{"start", start}, {"end", start}};
}

}  // namespace

std::vector<std::string> CompileArguments(const std::vector<std::string>& command,
                                          std::string_view scratch,
                                          std::string_view templateDirectory,
                                          std::string_view unitName) {
  std::vector<std::string> args;
  if (command.empty()) return args;
  args.push_back(command.front());
  if (IsFreePascal(command.front())) {
    args.push_back("-FU" + std::string(scratch));
    args.push_back("-Fu" + std::string(templateDirectory.empty() ? "." : templateDirectory));
  }
  args.insert(args.end(), command.begin() + 1, command.end());
  args.emplace_back(unitName);
  return args;
}

std::unique_ptr<CompileRun> CompileRun::Start(const std::vector<std::string>& command,
                                              const MappedUnit& unit, std::string& error) {
  std::unique_ptr<CompileRun> run(new CompileRun);
  const char* tmp = std::getenv("TMPDIR");
  std::string scratch =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qvr-lsp-XXXXXX";
  // mkdtemp replaces the X's in the string's own buffer, so scratch holds the real name
  // afterwards.
  if (::mkdtemp(scratch.data()) == nullptr) {
    error = "cannot make a scratch directory for the compile: " + std::string(std::strerror(errno));
    return nullptr;
  }
  // Handed to the run at once, so that the returns below remove the directory through the
  // destructor.
  run->scratch_ = scratch;
  const std::string unitName(FileNamePart(OutputPath(unit.templatePath)));
  if (!WriteFile(scratch + "/" + unitName, unit.map.unit)) {
    error = "cannot write the unit for the compile: " + std::string(std::strerror(errno));
    return nullptr;
  }
  std::string directory(DirectoryPart(unit.templatePath));
  // The command runs in the scratch directory, where a relative path such as "pages/" would lead
  // elsewhere; it is resolved against the server's directory first.
  if (!directory.empty() && directory.front() != '/') {
    directory = std::filesystem::absolute(directory).string();
  }
  const std::vector<std::string> args = CompileArguments(command, scratch, directory, unitName);
  // The pointers lead into the strings of args, which must stay unchanged until the spawn.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int pipe[2];
  // Close-on-exec keeps the pipe's own descriptors from the command; the copies made as 1 and 2
  // below stay open in it.
  if (::pipe2(pipe, O_CLOEXEC) != 0) {
    error = "cannot run the compile command: " + std::string(std::strerror(errno));
    return nullptr;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], 2);
  posix_spawn_file_actions_addchdir_np(&actions, scratch.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own process group, so that a stale compile is stopped with all it started; the
  // signals the server ignores (SIGPIPE) are the compiler's own again.
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  // Group 0 means a new group numbered as the child's pid, which is why the kills below use -pid_.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(
      &attributes,
      static_cast<short>(POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));
  // The spawn returns its error number instead of setting errno, hence strerror(failed) below.
  const int failed = posix_spawnp(&run->pid_, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The server's copy of the write end has to go next, or reading would not reach the end of the
  // pipe.
  posix_spawnattr_destroy(&attributes);
  ::close(pipe[1]);
  if (failed != 0) {
    ::close(pipe[0]);
    // Keeps the destructor from signalling or waiting for a process that was not started.
    run->pid_ = -1;
    error = "cannot run " + args.front() + ": " + std::strerror(failed);
    return nullptr;
  }
  // From here the destructor closes the read end. It is made non-blocking so that ReadOutput can
  // return when the pipe is empty for now.
  run->output_ = pipe[0];
  ::fcntl(run->output_, F_SETFL, ::fcntl(run->output_, F_GETFL) | O_NONBLOCK);
  return run;
}

// The group is killed and the child reaped before the directory is removed, so the command is not
// still writing into it. After Finish pid_ is -1 and only the pipe and the directory are left to
// release.
CompileRun::~CompileRun() {
  if (pid_ > 0) {
    ::kill(-pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (output_ >= 0) ::close(output_);
  if (!scratch_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
  }
}

bool CompileRun::ReadOutput() {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(output_, buffer, sizeof buffer);
    if (n > 0) {
      // Bytes over the limit are read and dropped, so a talkative compiler does not block on a
      // full pipe. With 1,048,000 bytes kept, the room is 576, and a read of 65,536 adds just
      // those.
      const std::size_t room = kMostOutput - std::min(kMostOutput, text_.size());
      text_.append(buffer, std::min(room, static_cast<std::size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Nothing more for now; else its end, or an error that ends it alike.
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

// Blocks until the command ends, so the output should be read to its end first: a command stuck on
// a full pipe would not finish. To be called once, as it gives up pid_.
int CompileRun::Finish() {
  int status = 0;
  pid_t done;
  while ((done = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
  }
  // What the compiler left running in its group goes with it.
  ::kill(-pid_, SIGKILL);
  pid_ = -1;
  if (done < 0) return 127;
  // A command ended by SIGKILL, signal 9, gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

Json CompilerDiagnostics(std::string_view output, int exitCode, const MappedUnit& unit,
                         const Document& doc, PositionEncoding encoding) {
  Json out = Json::array();
  const std::string ownUnit(FileNamePart(OutputPath(unit.templatePath)));
  bool error = false;
  std::string_view firstError;
  while (!output.empty()) {
    const std::size_t eol = output.find('\n');
    std::string_view line = output.substr(0, eol);
    output.remove_prefix(eol == std::string_view::npos ? output.size() : eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Remembered from lines without a position too, such as a linker's, for the summary at the
    // end.
    if (firstError.empty() && (line.find("Error: ") != std::string_view::npos ||
                               line.find("Fatal: ") != std::string_view::npos)) {
      firstError = line;
    }
    const std::vector<UnitPosition> positions = FindUnitPositions(line);
    // Only a line that begins with a position is a message; a position further in is part of other
    // text.
    if (positions.empty() || positions.front().begin != 0) continue;
    const UnitPosition& p = positions.front();
    int level = 0;
    std::string_view text;
    if (!ReadMessage(line.substr(p.end), level, text)) continue;
    error = error || level == 1;
    // The map covers this template's unit alone; another unit's line numbers would land on
    // unrelated places.
    const std::optional<Position> where =
        FileNamePart(p.path) == ownUnit ? unit.Where(p.line, p.column) : std::nullopt;
    if (!where || where->line > doc.LineCount()) {
      out.push_back(FpcDiagnostic(FirstLineRange(), level, line));
      continue;
    }
    const std::size_t l = where->line - 1;
    const std::string_view lineText = doc.Line(l);
    const std::size_t byte = std::min(where->column - 1, lineText.size());
    out.push_back(FpcDiagnostic(
        RangeJson(doc, {{l, byte}, {l, p.column == 0 ? byte : WordEnd(lineText, byte)}}, encoding),
        level, text));
  }
  // Only errors reported with a position count here, so a failure that gave none still shows as
  // one diagnostic.
  if (exitCode != 0 && !error) {
    std::string message = "the compile command failed (exit code " + std::to_string(exitCode) + ")";
    if (!firstError.empty()) message.append(": ").append(firstError);
    out.push_back(FpcDiagnostic(FirstLineRange(), 1, message));
  }
  return out;
}

}  // namespace qvr
