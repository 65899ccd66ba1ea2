// Helpers for tests that run the real QVRPreprocessor and QVRCheck binaries in a scratch
// directory.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

// Runs as an unprivileged user when the tests run as root, so that permissions bind.
inline std::string Unprivileged() {
  return ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
}

inline std::string ErrorReport(const std::string& className, const std::string& message) {
  return "Exception " + className + " in module QVRPreprocessor at 00000000.\n" + message + ".\n";
}

}  // namespace qvr::testing
