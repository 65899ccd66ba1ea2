// Helpers for tests that run the real QVRPreprocessor and QVRCheck binaries in a scratch
// directory.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qvr::testing {

namespace fs = std::filesystem;

// A fresh directory under the system's temporary directory, removed with everything in it.
struct ScratchDir {
  fs::path path;
  ScratchDir() {
    std::string templ = (fs::temp_directory_path() / "qvr-test-XXXXXX").string();
    path = ::mkdtemp(templ.data());
    fs::permissions(path, fs::perms::all);  // readable for the unprivileged runs too
  }
  ~ScratchDir() {
    std::error_code ignored;
    fs::permissions(path, fs::perms::all, ignored);
    for (const auto& entry : fs::recursive_directory_iterator(path, ignored)) {
      fs::permissions(entry.path(), fs::perms::owner_all, ignored);
    }
    fs::remove_all(path, ignored);
  }
  fs::path operator/(const std::string& name) const { return path / name; }
};

inline void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct RunResult {
  int exitCode;
  std::string out, err;
};

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

// Runs a program with the arguments in dir; prefix goes in front of the command (for example
// "ulimit -f 1;").
inline RunResult RunProgram(const std::string& program, const ScratchDir& dir,
                            const std::string& args, const std::string& prefix = "") {
  const std::string out = (dir / ".stdout").string(), err = (dir / ".stderr").string();
  const std::string command = "cd " + Quote(dir.path.string()) + " && " + prefix + " " +
                              Quote(program) + " " + args + " >" + Quote(out) + " 2>" + Quote(err);
  const int status = std::system(command.c_str());
  RunResult r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
  fs::remove(out);
  fs::remove(err);
  return r;
}

inline RunResult RunGenerator(const ScratchDir& dir, const std::string& args,
                              const std::string& prefix = "") {
  return RunProgram(QVR_BINARY, dir, args, prefix);
}

#ifdef QVR_CHECK_BINARY
inline RunResult RunChecker(const ScratchDir& dir, const std::string& args,
                            const std::string& prefix = "") {
  return RunProgram(QVR_CHECK_BINARY, dir, args, prefix);
}
#endif

// How a program is started by RunDirect.
struct Start {
  std::vector<std::string> tracer;  // a command the program runs under, such as strace
  int ignoredSignal = 0;            // ignored from the start, as nohup does with SIGHUP
  bool errorsToClosedPipe = false;  // standard error: a pipe nobody reads
  bool outputToClosedPipe = false;  // standard output: a pipe nobody reads
  std::string output;               // else a file for standard output, if any
  std::string input;                // a file in the directory for standard input, if any
};

struct Ending {
  int status = 0;  // as waitpid gives it
  std::string err;
};

// A pipe whose reading end is closed: what is written to it fails with EPIPE, or SIGPIPE.
inline int ClosedPipe() {
  int ends[2];
  if (::pipe(ends) != 0) return -1;
  ::close(ends[0]);
  return ends[1];
}

// The argument vector execv takes, pointing into command.
inline std::vector<char*> Argv(std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (std::string& a : command) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

// Runs a program in dir with no shell in between, so that how it ended is its own (strace
// ends as its tracee did, by the same signal) and no shell's signal dispositions come along.
inline Ending RunDirect(const std::string& program, const ScratchDir& dir,
                        const std::vector<std::string>& args, const Start& start) {
  const std::string errPath = (dir / ".stderr").string();
  std::vector<std::string> command = start.tracer;
  command.emplace_back(program);
  command.insert(command.end(), args.begin(), args.end());
  std::vector<char*> argv = Argv(command);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int err = start.errorsToClosedPipe
                        ? ClosedPipe()
                        : ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err < 0 || ::dup2(err, 2) < 0 || ::chdir(dir.path.c_str()) != 0) ::_exit(126);
    const int out = start.outputToClosedPipe ? ClosedPipe()
                    : start.output.empty()   ? 1
                                             : ::open(start.output.c_str(), O_WRONLY);
    if (out < 0 || ::dup2(out, 1) < 0) ::_exit(126);
    if (!start.input.empty()) {
      const int in = ::open(start.input.c_str(), O_RDONLY);
      if (in < 0 || ::dup2(in, 0) < 0) ::_exit(126);
    }
    // The test runner's own dispositions are not the program's to inherit.
    for (const int s : {SIGHUP, SIGINT, SIGTERM, SIGPIPE}) std::signal(s, SIG_DFL);
    if (start.ignoredSignal != 0) std::signal(start.ignoredSignal, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  Ending r{status, ReadFile(errPath)};
  fs::remove(errPath);
  return r;
}

// Runs as an unprivileged user when the tests run as root, so that permissions bind.
inline std::string Unprivileged() {
  return ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
}

inline std::string ErrorReport(const std::string& className, const std::string& message) {
  return "Exception " + className + " in module QVRPreprocessor at 00000000.\n" + message + ".\n";
}

}  // namespace qvr::testing
