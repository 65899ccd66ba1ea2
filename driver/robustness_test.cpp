// The real binary under a full disk, a failing read, long runs and bad bytes: it finishes with
// its unit or its error, and no file it did not mean to replace is lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "testing/programs.h"
#include "testing/unitframe.h"

namespace qvr {
namespace {

using namespace qvr::testing;

const fs::path kTestData = fs::path(QVR_SOURCE_DIR) / "generator/testdata";

// Every line ends with CR LF, and the unit has its frame.
bool IsWellFormedUnit(const std::string& unit, std::string_view baseName) {
  if (!IsFramedAsUnit(unit, baseName)) return false;
  for (std::size_t i = 0; i < unit.size(); ++i) {
    if (unit[i] == '\0') return false;
    if (unit[i] == '\r' && unit[i + 1] != '\n') return false;
    if (unit[i] == '\n' && unit[i - 1] != '\r') return false;
  }
  return true;
}

bool HoldsTemporaryFile(const fs::path& dir) {
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.path().filename().string().starts_with(kTemporaryUnitPrefix)) return true;
  }
  return false;
}

struct MeasuredRun {
  int exitCode;
  long peakRssKiB;
  std::string err;
};

constexpr const char* kTime = "/usr/bin/time";

// Runs the generator in dir with the arguments, under an optional limit on open files, and
// reports its peak resident memory. The peak is taken by GNU time, not by wait4 here: a child
// counts the resident pages of the process it was forked from, and this one can be large.
MeasuredRun RunMeasured(const ScratchDir& dir, const std::vector<std::string>& args,
                        std::optional<rlim_t> maxOpenFiles = std::nullopt) {
  const std::string errPath = (dir / ".stderr").string(), rssPath = (dir / ".rss").string();
  std::vector<std::string> command{kTime, "-f", "%M", "-o", rssPath, QVR_BINARY};
  command.insert(command.end(), args.begin(), args.end());
  std::vector<char*> argv = Argv(command);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err < 0 || ::dup2(err, 2) < 0 || ::chdir(dir.path.c_str()) != 0) ::_exit(126);
    ::close(err);
    // Only the standard descriptors go along (and time's report), so the limit below counts
    // the generator's own.
    ::close_range(3, ~0U, 0);
    if (maxOpenFiles) {
      const rlimit limit{*maxOpenFiles, *maxOpenFiles};
      if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(126);
    }
    ::execv(kTime, argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  MeasuredRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                std::strtol(ReadFile(rssPath).c_str(), nullptr, 10), ReadFile(errPath)};
  fs::remove(errPath);
  fs::remove(rssPath);
  return r;
}

// A tmpfs of a few pages mounted on a directory for the test's lifetime.
struct SmallDisk {
  fs::path path;
  bool mounted = false;
  SmallDisk(const fs::path& at, const std::string& size) : path(at) {
    fs::create_directory(path);
    const std::string options = "size=" + size + ",mode=0777";
    mounted = ::mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted) ::umount2(path.c_str(), MNT_DETACH);
  }
};

// Fills the file system at dir, then frees exactly `leave` bytes of it again.
void FillLeaving(const fs::path& dir, std::size_t leave) {
  const std::string filler = (dir / "filler").string();
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  const std::string chunk(1 << 16, 'f');
  off_t written = 0;
  for (;;) {
    const ssize_t n = ::write(fd, chunk.data(), chunk.size());
    if (n <= 0) break;
    written += n;
  }
  ASSERT_EQ(errno, ENOSPC);
  ASSERT_GE(written, static_cast<off_t>(leave));
  ASSERT_EQ(::ftruncate(fd, written - static_cast<off_t>(leave)), 0);
  ::close(fd);
}

std::size_t FreeBytes(const fs::path& dir) {
  struct statvfs s {};
  return ::statvfs(dir.c_str(), &s) == 0 ? s.f_bavail * s.f_frsize : 0;
}

// Mounting needs root. Without it the test runs itself again as root of a user namespace,
// where a tmpfs may be mounted; a machine that allows neither skips it.
enum class MountPlace { kHere, kUserNamespace, kNowhere };

MountPlace WhereToMount() {
  if (::geteuid() == 0) return MountPlace::kHere;
  return std::system("unshare --user --map-root-user --mount true >/dev/null 2>&1") == 0
             ? MountPlace::kUserNamespace
             : MountPlace::kNowhere;
}

void RunThisTestInUserNamespace() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string filter = std::string(info->test_suite_name()) + "." + info->name();
  const int status = std::system(
      ("unshare --user --map-root-user --mount " + Quote(self) + " --gtest_filter=" + Quote(filter))
          .c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

constexpr const char* kSmall = "<COMPONENT CLASS=\"TGreeting\">Hi</COMPONENT>\r\nBye\r\n";

TEST(FileSystemFaults, DiskFullHalfWayThroughTheWriteKeepsEveryFile) {
  switch (WhereToMount()) {
    case MountPlace::kNowhere:
      GTEST_SKIP() << "mounting a small tmpfs needs root or user namespaces";
    case MountPlace::kUserNamespace:
      return RunThisTestInUserNamespace();
    case MountPlace::kHere:
      break;
  }
  ScratchDir dir;
  SmallDisk disk(dir / "disk", "1m");
  ASSERT_TRUE(disk.mounted) << "mount tmpfs: " << std::strerror(errno);
  // 5,000 markup lines: a template of about 150 KiB gives a unit of about 270 KiB.
  std::string big;
  for (int i = 0; i < 5000; ++i) big += "<p>line " + std::to_string(i) + " of the page</p>\r\n";
  WriteFile(disk.path / "a.tpl", kSmall);
  WriteFile(disk.path / "b.tpl", big);
  WriteFile(disk.path / "c.tpl", kSmall);
  WriteFile(disk.path / UnitFileName("b"), "previous");
  constexpr std::size_t kLeft = 64 * 1024;  // the small unit fits, the big one stops half-way
  FillLeaving(disk.path, kLeft);
  ASSERT_GE(FreeBytes(disk.path), kLeft - 4096);
  ASSERT_LE(FreeBytes(disk.path), kLeft + 4096);

  const RunResult r = RunGenerator(dir, "disk/a.tpl disk/b.tpl disk/c.tpl");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, ErrorReport("EWriteError", "Stream write error"));
  EXPECT_TRUE(IsWellFormedUnit(ReadFile(disk.path / UnitFileName("a")), "a"));
  EXPECT_EQ(ReadFile(disk.path / UnitFileName("b")), "previous");
  EXPECT_FALSE(fs::exists(disk.path / UnitFileName("c")));
  EXPECT_FALSE(HoldsTemporaryFile(dir.path));
}

// /proc/self/mem opens as a regular file of size 0, but reading its address 0 fails.
TEST(FileSystemFaults, TemplateThatOpensButCannotBeReadEndsTheRun) {
  {
    const int fd = ::open("/proc/self/mem", O_RDONLY);
    char byte;
    const bool readFails = fd >= 0 && ::read(fd, &byte, 1) < 0;
    if (fd >= 0) ::close(fd);
    if (!readFails) GTEST_SKIP() << "/proc/self/mem does not fail its first read here";
  }
  ScratchDir dir;
  WriteFile(dir / "a.tpl", kSmall);
  WriteFile(dir / "c.tpl", kSmall);
  const RunResult r = RunGenerator(dir, "a.tpl /proc/self/mem c.tpl");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, ErrorReport("EReadError", "Stream read error"));
  EXPECT_TRUE(IsWellFormedUnit(ReadFile(dir / UnitFileName("a")), "a"));
  EXPECT_FALSE(fs::exists(dir / UnitFileName("c")));
  EXPECT_FALSE(HoldsTemporaryFile(dir.path));
}

// strace delivering a signal at the second rename, that of the second template's unit. With
// the rename kept from happening, the signal comes exactly while the temporary file is whole
// and not yet in place.
std::vector<std::string> SignalAtSecondRename(int number, bool keepRename) {
  return {"strace",
          "-o",
          "/dev/null",
          "-e",
          "trace=rename",
          "-e",
          "inject=rename:" + std::string(keepRename ? "error=EINTR:" : "") +
              "signal=" + std::to_string(number) + ":when=2"};
}

// A terminating signal while a unit's temporary file is written: the file goes, the process
// ends by that same signal, and every other file stays as it was.
TEST(Signals, TerminatingSignalDuringTheWriteRemovesTheTemporaryFile) {
  ASSERT_EQ(std::system("command -v strace >/dev/null"), 0)
      << "the signals are sent by strace: install the Debian package strace";
  struct Case {
    const char* what;
    int number;
    int ignored;  // by the caller
  } cases[] = {
      {"SIGTERM", SIGTERM, 0},
      {"SIGINT", SIGINT, 0},
      {"SIGHUP", SIGHUP, 0},
      {"SIGHUP ignored by the caller, as under nohup, goes on ignored", SIGHUP, SIGHUP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    WriteFile(dir / "a.tpl", kSmall);
    WriteFile(dir / "b.tpl", kSmall);
    WriteFile(dir / "c.tpl", kSmall);
    WriteFile(dir / UnitFileName("b"), "previous");
    Start start;
    start.tracer = SignalAtSecondRename(c.number, c.ignored == 0);
    start.ignoredSignal = c.ignored;
    const Ending r = RunDirect(QVR_BINARY, dir, {"a.tpl", "b.tpl", "c.tpl"}, start);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(IsWellFormedUnit(ReadFile(dir / UnitFileName("a")), "a"));
    EXPECT_FALSE(HoldsTemporaryFile(dir.path));
    if (c.ignored != 0) {
      EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.status;
      EXPECT_TRUE(IsWellFormedUnit(ReadFile(dir / UnitFileName("b")), "b"));
      EXPECT_TRUE(fs::exists(dir / UnitFileName("c")));
    } else {
      EXPECT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == c.number) << r.status;
      EXPECT_EQ(ReadFile(dir / UnitFileName("b")), "previous");
      EXPECT_FALSE(fs::exists(dir / UnitFileName("c")));
    }
  }
}

// A report that nobody reads still ends the run with its exit code, not by SIGPIPE.
TEST(Signals, ErrorReportIntoAClosedPipeEndsWithExitCodeOne) {
  ScratchDir dir;
  Start start;
  start.errorsToClosedPipe = true;
  const Ending r = RunDirect(QVR_BINARY, dir, {"missing.tpl"}, start);
  EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 1) << r.status;
}

// Small templates that reach every builder, each with its own class name.
std::string SmallTemplate(int i) {
  const std::string n = std::to_string(i);
  return "<COMPONENT CLASS=\"TPage" + n +
         "\" PROPERTIES=\"Title:string\">"
         "<EVENT NAME=\"OnShow\" PARAMETERS=\"Sender:TObject\"/>"
         "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" FILE=\"cart\"/>"
         "<METHOD NAME=\"Start\"><% n := " +
         n +
         "; %></METHOD><VAR>n:integer</VAR>\r\n"
         "<h1>Page " +
         n + "</h1><% if n > 0 then %><p>more</p>\r\n</COMPONENT>\r\ntail\r\n";
}

TEST(Load, TenThousandTemplatesKeepMemoryFlatAndCloseEveryFile) {
  ASSERT_EQ(::access(kTime, X_OK), 0) << "the peak memory is measured with GNU time (package time)";
  ScratchDir dir;
  std::vector<std::string> names;
  for (int i = 0; i < 10000; ++i) {
    names.push_back("t" + std::to_string(i) + ".tpl");
    WriteFile(dir / names.back(), SmallTemplate(i));
  }
  // Three descriptors are open from the start; each template takes at most one more at a time.
  constexpr rlim_t kOpenFiles = 8;
  const MeasuredRun few = RunMeasured(dir, {names.begin(), names.begin() + 100}, kOpenFiles);
  ASSERT_EQ(few.exitCode, 0) << few.err;
  const MeasuredRun all = RunMeasured(dir, names, kOpenFiles);
  ASSERT_EQ(all.exitCode, 0) << all.err;
  EXPECT_EQ(all.err, "");
  for (int i : {0, 4999, 9999}) {
    const std::string base = "t" + std::to_string(i);
    const std::string unit = ReadFile(dir / UnitFileName(base));
    EXPECT_TRUE(IsWellFormedUnit(unit, base)) << i;
    EXPECT_NE(unit.find("{Component Definition: TPage" + std::to_string(i) + "}"),
              std::string::npos);
  }
  std::size_t units = 0;
  for (const auto& e : fs::directory_iterator(dir.path)) {
    units += e.path().extension() == kUnitExtension;
  }
  EXPECT_EQ(units, names.size());
  std::printf("peak RSS %ld KiB for 100 templates, %ld KiB for 10000\n", few.peakRssKiB,
              all.peakRssKiB);
  // 100 times as many templates: the peak may not grow by more than allocator noise.
  EXPECT_LE(all.peakRssKiB, few.peakRssKiB + 1024)
      << "peak RSS " << few.peakRssKiB << " KiB for 100, " << all.peakRssKiB << " KiB for 10000";
}

TEST(Load, SameTemplateNamedAThousandTimesGivesTheSameUnitEachTime) {
  ScratchDir dir;
  const std::string want = ReadFile(kTestData / UnitFileName("implementation"));
  ASSERT_FALSE(want.empty());
  WriteFile(dir / "implementation.tpl", ReadFile(kTestData / "implementation.tpl"));
  // One file under a thousand names: hard links, each in a directory of its own, so every
  // unit stays to be compared.
  std::string args;
  for (int i = 0; i < 1000; ++i) {
    const std::string sub = "d" + std::to_string(i);
    fs::create_directory(dir / sub);
    fs::create_hard_link(dir / "implementation.tpl", dir / sub / "implementation.tpl");
    args += " " + sub + "/implementation.tpl";
  }
  const RunResult r = RunGenerator(dir, args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(ReadFile(dir / ("d" + std::to_string(i)) / UnitFileName("implementation")), want)
        << i;
  }
}

std::string Bytes(int from, int to) {
  std::string s;
  for (int c = from; c <= to; ++c) s.push_back(static_cast<char>(c));
  return s;
}

// Each template gives its unit, exit 0 and no report: either the unit of an equivalent plain
// template (same base name, another directory) or one that holds the stated lines.
struct BadBytesCase {
  const char* what;
  std::string bytes;
  std::optional<std::string> sameAs;
  std::vector<std::string> holds;
};

TEST(BadBytes, EachTemplateGivesItsUnit) {
  const std::string high = Bytes(128, 255);
  const std::string tag = "<COMPONENT CLASS=\"X\"></COMPONENT>";
  const BadBytesCase cases[] = {
      {"NUL as the first byte", std::string("\0", 1) + tag, "", {}},
      {"NUL inside a line",
       "ab\r\n<% x; %>cd" + std::string("\0ef", 3) + tag,
       "ab\r\n<% x; %>cd",
       {}},
      {"CR before CR LF, LF before CR", "a\r\r\nb\n\rc\n\n", "a\r\n\r\nb\r\n\r\nc\r\n\r\n", {}},
      {"bytes from 128 up, in markup and in a class name",
       "<COMPONENT CLASS=\"" + high + "\">" + high + "</COMPONENT>",
       std::nullopt,
       {"{Component Definition: " + high + "}\r\n", " Outputstream.write('" + high + "');\r\n"}},
      {"every byte but NUL, in tags and code",
       "<COMPONENT CLASS=\"" + Bytes(1, 33) + Bytes(35, 255) + "\"><% " + Bytes(1, 255) +
           " %><VAR>" + Bytes(1, 255) + "</VAR>" + Bytes(1, 255) + "</COMPONENT>" + Bytes(1, 255),
       std::nullopt,
       {}},
  };
  for (const BadBytesCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    fs::create_directory(dir / "bad");
    WriteFile(dir / "bad/t.tpl", c.bytes);
    std::string args = "bad/t.tpl";
    if (c.sameAs) {
      fs::create_directory(dir / "plain");
      WriteFile(dir / "plain/t.tpl", *c.sameAs);
      args += " plain/t.tpl";
    }
    const RunResult r = RunGenerator(dir, args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string unit = ReadFile(dir / ("bad/" + UnitFileName("t")));
    EXPECT_TRUE(IsWellFormedUnit(unit, "t"));
    if (c.sameAs) {
      EXPECT_EQ(unit, ReadFile(dir / ("plain/" + UnitFileName("t"))));
    }
    for (const std::string& line : c.holds) EXPECT_NE(unit.find(line), std::string::npos) << line;
  }
}

// A template that stands for a whole site: components with every tag, code blocks, markup
// and text outside the components, repeated to the size asked for.
std::string SiteBlock() {
  return "<COMPONENT CLASS=\"TShop\" PROPERTIES=\"Title:string;Count:integer\">\r\n"
         "<EVENT NAME=\"OnSale\" PARAMETERS=\"Price:double\" RETURN=\"boolean\"/>\r\n"
         "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" FILE=\"cart.tpl\"/>\r\n"
         "<VAR>i:integer;</VAR>\r\n"
         "<METHOD NAME=\"Total\" PARAMS=\"a:integer\" RETURN=\"integer\"><% result := a; %>"
         "</METHOD>\r\n"
         "<h1>Shop</h1><p>Welcome to the shop, here is a longer line of markup text</p>\r\n"
         "<% for i := 1 to Count do begin %><li><% WriteItem(i); %></li><% end; %>\r\n"
         "</COMPONENT>\r\n"
         "outside text of the main component, a line of markup <b>bold</b>\r\n";
}

// The size comes from QVR_LARGE_TEMPLATE_MB (16 by default; the manual run uses 200). The
// unit is checked and the peak memory printed as a multiple of the template's size.
TEST(BadBytes, LargeTemplateGivesItsUnitInMemoryLinearInItsSize) {
  ASSERT_EQ(::access(kTime, X_OK), 0) << "the peak memory is measured with GNU time (package time)";
  const char* env = std::getenv("QVR_LARGE_TEMPLATE_MB");
  const std::size_t megabytes = env != nullptr ? std::strtoul(env, nullptr, 10) : 16;
  ScratchDir dir;
  const std::string block = SiteBlock();
  {
    std::ofstream out(dir / "site.tpl", std::ios::binary);
    for (std::size_t n = 0; n < (megabytes << 20) / block.size(); ++n) out << block;
  }
  const auto size = static_cast<double>(fs::file_size(dir / "site.tpl"));
  const MeasuredRun r = RunMeasured(dir, {"site.tpl"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(IsWellFormedUnit(ReadFile(dir / UnitFileName("site")), "site"));
  const double multiple = static_cast<double>(r.peakRssKiB) * 1024 / size;
  std::printf("template %.1f MB, peak RSS %.1f MB, %.1f times the template\n", size / 1e6,
              static_cast<double>(r.peakRssKiB) * 1024 / 1e6, multiple);
  // About 6 today: a handful of whole-text copies. A structure per character, or copies
  // that pile up per component, would go far past this.
  EXPECT_LT(multiple, 16);
}

}  // namespace
}  // namespace qvr
