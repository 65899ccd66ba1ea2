// qvr_benchrun RUNS WARMUP PROGRAM... -- FILE...: runs every program on the same files,
// alternating program by program in each round (the order flips every round, so neither
// always runs on a cache the other just warmed), WARMUP rounds first and unmeasured. Prints
// one line per program: median, minimum and maximum wall-clock seconds, and the largest peak
// resident set in KiB over the measured runs. A program that fails ends the run with exit 1;
// one written "?PROGRAM" may also exit with 1, as a checker does when it finds errors, and one
// that fails otherwise (runs out of memory, say) is left out of the later rounds and printed as
// "failed" with its exit code (128 + the signal that ended it), the others going on. A program's
// own arguments, which go before the files, follow it each written "+ARG". What the programs print
// goes to /dev/null.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Sample {
  double seconds = 0;
  long peakKiB = 0;
};

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Program {
  std::string path;
  bool findings = false;          // exit code 1 counts as success too, a failure ends no run
  std::vector<std::string> args;  // before the files
  int failed = -1;                // the exit code it failed with, for such a program
};

bool RunOnce(Program& program, const std::vector<std::string>& files, Sample& sample) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.path.c_str()));
  for (const std::string& a : program.args) argv.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& f : files) argv.push_back(const_cast<char*>(f.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const double start = Now();
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, program.path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    std::fprintf(stderr, "qvr_benchrun: cannot start %s\n", program.path.c_str());
    return false;
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  sample.seconds = Now() - start;
  sample.peakKiB = usage.ru_maxrss;
  const bool ok = WIFEXITED(status) &&
                  (WEXITSTATUS(status) == 0 || (program.findings && WEXITSTATUS(status) == 1));
  if (!ok) {
    std::fprintf(stderr, "qvr_benchrun: %s failed (status %d)\n", program.path.c_str(), status);
    program.failed = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: qvr_benchrun RUNS WARMUP PROGRAM [+ARG...]... -- FILE...\n");
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  const int warmup = std::max(0, std::atoi(argv[2]));
  std::vector<Program> programs;
  int i = 3;
  for (; i < argc && std::string(argv[i]) != "--"; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with("+") && !programs.empty()) {
      programs.back().args.push_back(arg.substr(1));
    } else {
      programs.push_back(arg.starts_with("?") ? Program{arg.substr(1), true, {}, -1}
                                              : Program{arg, false, {}, -1});
    }
  }
  const std::vector<std::string> files(argv + std::min(i + 1, argc), argv + argc);
  if (programs.empty() || i >= argc) {
    std::fprintf(stderr, "qvr_benchrun: no programs, or no \"--\" before the files\n");
    return 2;
  }

  std::vector<std::vector<Sample>> samples(programs.size());
  for (int round = 0; round < warmup + runs; ++round) {
    for (std::size_t k = 0; k < programs.size(); ++k) {
      const std::size_t p = round % 2 == 0 ? k : programs.size() - 1 - k;
      if (programs[p].failed >= 0) continue;
      Sample s;
      if (!RunOnce(programs[p], files, s)) {
        if (!programs[p].findings) return 1;
        continue;
      }
      if (round >= warmup) samples[p].push_back(s);
    }
  }
  for (std::size_t p = 0; p < programs.size(); ++p) {
    std::vector<Sample>& list = samples[p];
    if (programs[p].failed >= 0) {
      std::printf("failed %d\n", programs[p].failed);
      continue;
    }
    std::sort(list.begin(), list.end(),
              [](const Sample& a, const Sample& b) { return a.seconds < b.seconds; });
    const std::size_t n = list.size();
    const double median =
        n % 2 == 1 ? list[n / 2].seconds : (list[n / 2 - 1].seconds + list[n / 2].seconds) / 2;
    long peak = 0;
    for (const Sample& s : list) peak = std::max(peak, s.peakKiB);
    std::printf("%.6f %.6f %.6f %ld\n", median, list.front().seconds, list.back().seconds, peak);
  }
  return 0;
}
