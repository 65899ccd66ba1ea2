// QVRCheck as users run it: arguments, output, exit codes, and what it does with hostile
// files, its own read and write errors and too little memory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "testing/programs.h"

namespace qvr {
namespace {

using namespace qvr::testing;

constexpr std::string_view kClean = "<COMPONENT CLASS=\"TA\"><p>a</p></COMPONENT>\n";
constexpr std::string_view kWarning = "<p>one\ntwo</p>\n";
constexpr std::string_view kError = "<COMPONENT><p>a</p></COMPONENT>\n";

const std::string kJoined =
    "warn.tpl:1:7: warning: the line break after \"one\" is not written, so the page reads "
    "\"onetwo\": end the line with a blank, or begin the next one with one [joined-lines]\n";
const std::string kNoClass =
    "error.tpl:1:2: error: COMPONENT tag has no CLASS: the class gets no name, which does not "
    "compile; write CLASS=\"TName\" [missing-attribute]\n";

struct Templates : ::testing::Test {
  ScratchDir dir;
  void SetUp() override {
    WriteFile(dir / "clean.tpl", std::string(kClean));
    WriteFile(dir / "warn.tpl", std::string(kWarning));
    WriteFile(dir / "error.tpl", std::string(kError));
    WriteFile(dir / "late.tpl", std::string(kWarning) + std::string(kError));
  }
};

TEST_F(Templates, ExitCodeSaysWhetherAnErrorWasFound) {
  struct Case {
    std::string args;
    int exitCode;
    std::string out;
  };
  const Case cases[] = {
      {"clean.tpl", 0, ""},
      {"warn.tpl", 0, kJoined},
      {"--werror warn.tpl", 1, kJoined},
      {"clean.tpl error.tpl warn.tpl", 1, kNoClass + kJoined},
      {"-- clean.tpl", 0, ""},
      // Findings past the limit are not printed, but counted.
      {"--max-findings 1 late.tpl", 1,
       "late" + kJoined.substr(4) +
           "late.tpl: 1 more finding not shown (1 error, 0 warnings); --max-findings 0 shows "
           "all\n"},
      {"--max-findings=0 late.tpl", 1,
       "late" + kJoined.substr(4) + "late.tpl:3:2" +
           kNoClass.substr(std::string("error.tpl:1:2").size())},
      {"--werror --max-findings 0 warn.tpl", 1, kJoined},
  };
  for (const Case& c : cases) {
    const RunResult r = RunChecker(dir, c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
    EXPECT_EQ(r.err, "") << c.args;
  }
}

// A value that holds a line break and a terminal's escape sequence: one finding, one line,
// and no control character reaches the terminal.
TEST_F(Templates, OneFindingIsOneLine) {
  WriteFile(
      dir / "forged.tpl",
      "<WEBCOMPONENT NAME=\"C\" CLASS=\"TC\" FILE=\"a\nother.tpl:9:9: error: \x1b[2Jforged\"/>\n");
  const RunResult r = RunChecker(dir, "forged.tpl");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
  EXPECT_TRUE(
      r.out.starts_with("forged.tpl:1:41: error: FILE \"a\\r\\nother.tpl:9:9: error: "
                        "\\x1b[2Jforged\" gives the unit name"))
      << r.out;
}

TEST_F(Templates, ATemplateThatCannotBeReadIsReportedAndTheOthersAreChecked) {
  fs::create_directory(dir / "folder.tpl");
  const RunResult r = RunChecker(dir, "missing.tpl error.tpl folder.tpl");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, kNoClass);
  EXPECT_EQ(r.err,
            "QVRCheck: cannot read missing.tpl: No such file or directory\n"
            "QVRCheck: cannot read folder.tpl: it is a directory\n");
}

TEST_F(Templates, RunningOutOfMemoryIsReportedAndTheOthersAreChecked) {
  const RunResult r = RunChecker(dir, "/dev/zero error.tpl", "ulimit -v 20000;");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, kNoClass);
  EXPECT_EQ(r.err, "QVRCheck: cannot check /dev/zero: out of memory\n");
}

TEST_F(Templates, UsageErrorsHelpAndVersion) {
  struct Case {
    std::string args;
    int exitCode;
    std::string outStart, errStart;
  };
  const Case cases[] = {
      {"", 2, "",
       "QVRCheck: no template given\nUsage: QVRCheck [--werror] [--max-findings N] TEMPLATE...\n"},
      {"--werror", 2, "", "QVRCheck: no template given\n"},
      {"--fix clean.tpl", 2, "", "QVRCheck: unknown option --fix\nUsage: QVRCheck"},
      {"--max-findings clean.tpl", 2, "",
       "QVRCheck: --max-findings takes a number, not clean.tpl\nUsage: QVRCheck"},
      {"--max-findings", 2, "", "QVRCheck: --max-findings takes a number\nUsage: QVRCheck"},
      {"--max-findings=-1 clean.tpl", 2, "", "QVRCheck: --max-findings takes a number, not -1\n"},
      {"--help", 0, "Usage: QVRCheck [--werror] [--max-findings N] TEMPLATE...\n", ""},
      {"--version", 0, "QVRCheck ", ""},
  };
  for (const Case& c : cases) {
    const RunResult r = RunChecker(dir, c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
    EXPECT_TRUE(r.out.starts_with(c.outStart)) << c.args << "\n" << r.out;
    EXPECT_TRUE(r.err.starts_with(c.errStart)) << c.args << "\n" << r.err;
    if (c.outStart.empty()) {
      EXPECT_EQ(r.out, "") << c.args;
    }
    if (c.errStart.empty()) {
      EXPECT_EQ(r.err, "") << c.args;
    }
  }
}

// After "--", an argument that looks like an option is a template (whose name makes no unit).
TEST_F(Templates, DoubleDashEndsTheOptions) {
  WriteFile(dir / "--werror", std::string(kClean));
  const RunResult r = RunChecker(dir, "-- --werror");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(
      r.out.starts_with("--werror:1:1: error: the file name gives the unit name "
                        "QVR_WC--werror"))
      << r.out;
}

// The path as given; the templates a FILE names are looked for beside the template, wherever
// the checker runs; nothing is written.
TEST_F(Templates, FileIsLookedForBesideTheTemplate) {
  fs::create_directory(dir / "pages");
  WriteFile(dir / "pages/shop.tpl",
            "<COMPONENT CLASS=\"TShop\"><WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" "
            "FILE=\"carts\"/><WEBCOMPONENT NAME=\"Menu\" CLASS=\"TMenu\" FILE=\"menu\"/>"
            "</COMPONENT>\n");
  WriteFile(dir / "pages/cart.tpl", std::string(kClean));
  WriteFile(dir / "pages/menu.tpl", "<COMPONENT CLASS=\"TMenu\"></COMPONENT>\n");
  const RunResult r = RunChecker(dir, "./pages/shop.tpl");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out,
            "./pages/shop.tpl:1:72: error: FILE \"carts\" names no template beside this one, nor a "
            "unit QVR_WCcarts.pas, so the compiler will not find the unit: did you mean \"cart\" "
            "(cart.tpl)? [missing-template]\n");
  EXPECT_FALSE(fs::exists(dir / "pages/QVR_WCshop.pas"));
}

// A unit and its template, for the modes that take compiler messages and unit lines back to
// the template: the code line "  Titel := 1;" stands on line 3 of shop.tpl.
struct UnitBeside : ::testing::Test {
  ScratchDir dir;
  std::string unitLine;  // the unit's line number of the code line
  std::string lastLine;  // the unit's last line, "end."
  void SetUp() override {
    WriteFile(dir / "shop.tpl",
              "<COMPONENT CLASS=\"TShop\" PROPERTIES=\"\">\n<p>a</p><%\n  Titel := 1;\n%>\n"
              "</COMPONENT>\n");
    ASSERT_EQ(RunGenerator(dir, "shop.tpl").exitCode, 0);
    const std::string unit = ReadFile(dir / "QVR_WCshop.pas");
    const std::size_t at = unit.find("  Titel := 1;");
    ASSERT_NE(at, std::string::npos);
    unitLine =
        std::to_string(std::count(unit.begin(), unit.begin() + static_cast<long>(at), '\n') + 1);
    lastLine = std::to_string(std::count(unit.begin(), unit.end(), '\n'));
  }
  RunResult Fpc(const std::string& args, const std::string& input) {
    WriteFile(dir / "fpc.log", input);
    return RunProgram(QVR_CHECK_BINARY, dir, args + " <fpc.log");
  }
};

TEST_F(UnitBeside, FpcMessagesPutAtTheTemplatesLine) {
  const std::string abs = dir.path.string();
  const std::string in =
      "Compiling QVR_WCshop.pas\n"
      "QVR_WCshop.pas(" +
      unitLine +
      ",3) Error: Identifier not found \"Titel\"\n"
      "QVR_WCshop.pas(" +
      unitLine +
      ") Warning: w\n"
      "QVR_WCshop.pas(" +
      unitLine +
      ",0) Warning: column 0\n"
      "QVR_WCshop.pas(" +
      lastLine +
      ",4) Fatal: at the end\r\n"
      "QVR_WCshop.pas(1,6) Fatal: the frame stays\n"
      "QVR_WCother.pas(" +
      unitLine +
      ",3) Hint: another unit stays\n"
      "Fatal: Compilation aborted\n"
      "no line break at the end: QVR_WCshop.pas(" +
      unitLine + ",1) Note: n";
  // As the template is named: TPL stands for it.
  const std::string out =
      "Compiling QVR_WCshop.pas\n"
      "TPL(3,3) Error: Identifier not found \"Titel\"\n"
      "TPL(3) Warning: w\n"
      "TPL(3,1) Warning: column 0\n"
      "TPL(4,1) Fatal: at the end (QVR_WCshop.pas:" +
      lastLine +
      ":4: the unit's last line)\r\n"
      "QVR_WCshop.pas(1,6) Fatal: the frame stays\n"
      "QVR_WCother.pas(" +
      unitLine +
      ",3) Hint: another unit stays\n"
      "Fatal: Compilation aborted\n"
      "no line break at the end: TPL(3,1) Note: n";
  for (const auto& [args, named] :
       {std::pair{"--fpc shop.tpl", "shop.tpl"}, std::pair{"--fpc ./shop.tpl", "./shop.tpl"},
        std::pair{"--fpc", "shop.tpl"}}) {
    SCOPED_TRACE(args);
    const RunResult r = Fpc(args, in);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string want = out;
    for (std::size_t at; (at = want.find("TPL")) != std::string::npos;) want.replace(at, 3, named);
    EXPECT_EQ(r.out, want);
  }
  // fpc -vb writes full paths; the template is then named with the unit's directory.
  const RunResult full = Fpc("--fpc", abs + "/QVR_WCshop.pas(" + unitLine + ",3) Error: e\n");
  EXPECT_EQ(full.out, abs + "/shop.tpl(3,3) Error: e\n");
  // A unit made elsewhere from a copy of the template named (a build tree) is its unit; of two
  // templates of one name, the one beside the unit.
  fs::create_directories(dir / "build");
  fs::copy(dir / "shop.tpl", dir / "build/shop.tpl");
  fs::copy(dir / "QVR_WCshop.pas", dir / "build/QVR_WCshop.pas");
  EXPECT_EQ(Fpc("--fpc shop.tpl", "build/QVR_WCshop.pas(" + unitLine + ",3) Error: e\n").out,
            "shop.tpl(3,3) Error: e\n");
  EXPECT_EQ(
      Fpc("--fpc shop.tpl build/shop.tpl", "build/QVR_WCshop.pas(" + unitLine + ",3) Error: e\n")
          .out,
      "build/shop.tpl(3,3) Error: e\n");
}

TEST_F(UnitBeside, FpcLeavesAloneWhatItCannotPlace) {
  const std::string message = "QVR_WCshop.pas(" + unitLine + ",3) Error: e\n";
  WriteFile(dir / "shop.html", "<p>another candidate</p>\n");
  const RunResult two = Fpc("--fpc", message);
  EXPECT_EQ(two.exitCode, 0);
  EXPECT_EQ(two.out, message) << "two files of the base name beside the unit";
  EXPECT_EQ(Fpc("--fpc shop.tpl", message).out, "shop.tpl(3,3) Error: e\n") << "one named";
  const RunResult missing = Fpc("--fpc shop.tpl nothere.tpl", message);
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.out, "shop.tpl(3,3) Error: e\n") << "every line still passed on";
  EXPECT_NE(missing.err.find("nothere.tpl"), std::string::npos) << missing.err;
  EXPECT_EQ(Fpc("--fpc --werror", message).exitCode, 2);
}

TEST_F(UnitBeside, FpcNotesAUnitThatIsNotWhatItsTemplateMakesNow) {
  const std::string unit = ReadFile(dir / "QVR_WCshop.pas");
  WriteFile(dir / "QVR_WCshop.pas", unit + "{edited}\r\n");
  const std::string message = "QVR_WCshop.pas(" + unitLine + ",3) Error: e\n";
  const RunResult r = Fpc("--fpc shop.tpl", message + message);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out,
            "shop.tpl(1,1) Note: QVR_WCshop.pas is not the unit QVRPreprocessor makes of this "
            "template now; run it again, the positions given may not fit\n"
            "shop.tpl(3,3) Error: e\nshop.tpl(3,3) Error: e\n");
}

TEST_F(UnitBeside, WherePrintsTheTemplatePositionOfOneUnitLine) {
  struct Case {
    std::string args;
    int exitCode;
    std::string out, err;
  };
  const Case cases[] = {
      {"QVR_WCshop.pas:" + unitLine, 0, "shop.tpl:3:1\n", ""},
      {"QVR_WCshop.pas:" + unitLine + ":7", 0, "shop.tpl:3:7\n", ""},
      {"./QVR_WCshop.pas:" + unitLine, 0, "./shop.tpl:3:1\n", ""},
      {"QVR_WCshop.pas:" + unitLine + " shop.tpl", 0, "shop.tpl:3:1\n", ""},
      {"QVR_WCshop.pas:1", 1, "",
       "QVRCheck: line 1 of QVR_WCshop.pas is written by the generator itself, not taken from "
       "shop.tpl\n"},
      {"QVR_WCshop.pas:999", 1, "", "QVRCheck: QVR_WCshop.pas has "},
      {"QVR_WCcart.pas:3", 1, "",
       "QVRCheck: no template found for QVR_WCcart.pas (looked for one file of its base name "
       "beside it)\n"},
      {"QVR_WCshop.pas", 2, "", "QVRCheck: --where takes UNIT:LINE[:COLUMN]"},
      {"QVR_WCshop.pas:0", 2, "", "QVRCheck: --where takes UNIT:LINE[:COLUMN]"},
  };
  for (const Case& c : cases) {
    const RunResult r = RunChecker(dir, "--where " + c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.err;
    EXPECT_EQ(r.out, c.out) << c.args;
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.args;
  }
}

TEST_F(UnitBeside, UpToDateNamesTheTemplatesWhoseUnitsAreMissingOrStale) {
  WriteFile(dir / "cart.tpl", std::string(kClean));
  const auto files = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  };
  const RunResult missing = RunChecker(dir, "--up-to-date shop.tpl cart.tpl");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "cart.tpl: QVR_WCcart.pas is missing\n");
  ASSERT_EQ(RunGenerator(dir, "cart.tpl").exitCode, 0);
  const std::vector<std::string> before = files();
  const RunResult current = RunChecker(dir, "--up-to-date shop.tpl cart.tpl");
  EXPECT_EQ(current.exitCode, 0) << current.out << current.err;
  EXPECT_EQ(current.out, "");
  // A unit one byte short, one byte longer and one changed inside are all stale.
  const std::string unit = ReadFile(dir / "QVR_WCshop.pas");
  std::string changed = unit;
  changed[changed.size() / 2] ^= 1;
  for (const std::string& stale : {unit.substr(0, unit.size() - 1), unit + " ", changed}) {
    WriteFile(dir / "QVR_WCshop.pas", stale);
    const RunResult r = RunChecker(dir, "--up-to-date shop.tpl cart.tpl");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out,
              "shop.tpl: QVR_WCshop.pas is stale: QVRPreprocessor would write it "
              "differently now\n");
  }
  EXPECT_EQ(files(), before) << "it writes no file";
  EXPECT_EQ(RunChecker(dir, "--up-to-date nothere.tpl").exitCode, 2);
  EXPECT_EQ(RunChecker(dir, "--up-to-date").exitCode, 2);
}

// A unit that appears after its open failed is missing, not stale: the open decides. strace
// makes every open of the unit fail while the file stays there for any later look.
TEST_F(UnitBeside, UpToDateTakesMissingFromTheOpen) {
  // The path as QVRCheck opens it: strace matches it so, not by the absolute path.
  const RunResult r = RunChecker(
      dir, "--up-to-date shop.tpl",
      "strace -o /dev/null -P QVR_WCshop.pas -e trace=openat -e inject=openat:error=ENOENT");
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, "shop.tpl: QVR_WCshop.pas is missing\n");
}

// What a compiler's message, a unit's path or a FILE names may be anything: a FIFO, which nobody
// writes; a file of /proc that holds more than its size says (pagemap, read to its end, takes
// all memory) or whose reading takes from others (kmsg: strace fails any read of it here, so
// a run that reads it says so). Each run is bounded in time and memory.
TEST_F(UnitBeside, NoModeWaitsOnAFileNorReadsPastItsSize) {
  fs::create_directory(dir / "fifo");
  fs::copy(dir / "shop.tpl", dir / "fifo/shop.tpl");
  ASSERT_EQ(::mkfifo((dir / "fifo/QVR_WCshop.pas").c_str(), 0644), 0);
  fs::create_directory(dir / "pipe");
  ASSERT_EQ(::mkfifo((dir / "pipe/pipe.tpl").c_str(), 0644), 0);
  WriteFile(dir / "pipe/page.tpl",
            "<COMPONENT CLASS=\"TPage\"><WEBCOMPONENT NAME=\"P\" CLASS=\"TPipe\" "
            "FILE=\"pipe\"/></COMPONENT>\r\n");
  const std::string bounded = "ulimit -v 200000; timeout 20";
  const std::string noReadOfKmsg =
      bounded + " strace -o /dev/null -P /proc/kmsg -e trace=read -e inject=read:error=EIO";
  const std::string message = "fifo/QVR_WCshop.pas(" + unitLine + ",3) Error: e\n";
  const std::string note =
      "fifo/shop.tpl(1,1) Note: QVR_WCshop.pas is not the unit QVRPreprocessor makes of this "
      "template now; run it again, the positions given may not fit\n";
  struct Case {
    std::string what, prefix, args, input;
    int exitCode;
    std::string out, err;
    bool outEnds = false;  // out need only end with the text: a note may come first
  };
  const Case cases[] = {
      {"--fpc, a FIFO at the unit's path", bounded, "--fpc", message, 0,
       note + "fifo/shop.tpl(3,3) Error: e\n", ""},
      {"--fpc, the same with the template named", bounded, "--fpc fifo/shop.tpl", message, 0,
       note + "fifo/shop.tpl(3,3) Error: e\n", ""},
      {"--fpc, a FIFO the only file of the unit's base name", bounded, "--fpc",
       "pipe/QVR_WCpipe.pas(1,1) Error: e\n", 0, "pipe/QVR_WCpipe.pas(1,1) Error: e\n", ""},
      {"--where, a FIFO at the unit's path", bounded, "--where fifo/QVR_WCshop.pas:" + unitLine, "",
       0, "fifo/shop.tpl:3:1\n",
       "QVRCheck: note: QVR_WCshop.pas is not the unit QVRPreprocessor makes of fifo/shop.tpl "
       "now; the position may not fit\n"},
      {"--up-to-date, a FIFO at the unit's path", bounded, "--up-to-date fifo/shop.tpl", "", 1,
       "fifo/shop.tpl: fifo/QVR_WCshop.pas is missing: what stands at its path is no regular "
       "file\n",
       ""},
      {"checking, a FIFO with the name of the template a FILE names", bounded, "pipe/page.tpl", "",
       0, "", ""},
      {"--fpc, /proc/self/pagemap beside the unit", bounded, "--fpc",
       "/proc/self/QVR_WCpagemap.pas(1,1) Error: e\n", 0,
       "/proc/self/QVR_WCpagemap.pas(1,1) Error: e\n", "", true},
      {"--fpc, /proc/kmsg beside the unit", noReadOfKmsg, "--fpc",
       "/proc/QVR_WCkmsg.pas(1,1) Error: e\n", 0, "/proc/QVR_WCkmsg.pas(1,1) Error: e\n", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(dir / "fpc.log", c.input);
    const RunResult r = RunChecker(dir, c.args + " <fpc.log", c.prefix);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    if (c.outEnds) {
      EXPECT_TRUE(r.out.ends_with(c.out)) << r.out;
    } else {
      EXPECT_EQ(r.out, c.out);
    }
    EXPECT_EQ(r.err, c.err);
  }
}

// Output into a full disk or a pipe nobody reads is said, once, and gives exit code 2 in
// every mode; SIGPIPE does not end the run unannounced.
TEST_F(UnitBeside, OutputThatCannotBeWrittenIsSaidOnceWithExitCodeTwo) {
  WriteFile(dir / "error.tpl", std::string(kError));
  WriteFile(dir / "cart.tpl", std::string(kClean));  // and no unit
  std::string log;
  for (int i = 0; i < 20000; ++i) log += "QVR_WCshop.pas(" + unitLine + ",3) Error: e\n";
  WriteFile(dir / "fpc.log", log);
  const std::vector<std::string> commands[] = {
      {"error.tpl"},
      {"--help"},
      {"--version"},
      {"--fpc"},
      {"--fpc", "shop.tpl"},
      {"--where", "QVR_WCshop.pas:" + unitLine},
      {"--up-to-date", "cart.tpl"},
  };
  for (const std::vector<std::string>& args : commands) {
    for (const bool pipe : {false, true}) {
      SCOPED_TRACE(args.front() + (pipe ? " into a closed pipe" : " into /dev/full"));
      Start start;
      start.input = "fpc.log";
      start.outputToClosedPipe = pipe;
      start.output = pipe ? "" : "/dev/full";
      const Ending r = RunDirect(QVR_CHECK_BINARY, dir, args, start);
      EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 2) << r.status;
      EXPECT_EQ(r.err, std::string("QVRCheck: cannot write standard output: ") +
                           (pipe ? "Broken pipe" : "No space left on device") + "\n");
    }
  }
}

// A read that fails is no end of input: said, with exit code 2, whatever was read still
// passed on. strace fails the read of one file with EIO.
TEST_F(UnitBeside, ReadErrorsAreSaidWithExitCodeTwo) {
  const auto eio = [&](const std::string& file, int when) {
    return "strace -o /dev/null -P " + Quote((dir / file).string()) +
           " -e trace=read -e inject=read:error=EIO:when=" + std::to_string(when);
  };
  const std::string message = "QVR_WCshop.pas(" + unitLine + ",3) Error: e\n";
  WriteFile(dir / "fpc.log", message);
  struct Case {
    std::string what, prefix, args, out, err;
  };
  const Case cases[] = {
      {"--fpc, standard input a directory", "", "--fpc <.", "",
       "QVRCheck: cannot read standard input: Is a directory\n"},
      {"--fpc, standard input after its first read", eio("fpc.log", 2), "--fpc <fpc.log",
       "shop.tpl(3,3) Error: e\n", "QVRCheck: cannot read standard input: Input/output error\n"},
      {"--fpc, the template", eio("shop.tpl", 1), "--fpc <fpc.log", message,
       "QVRCheck: cannot read shop.tpl: Input/output error\n"},
      {"--fpc, the unit", eio("QVR_WCshop.pas", 1), "--fpc <fpc.log", "shop.tpl(3,3) Error: e\n",
       "QVRCheck: cannot read QVR_WCshop.pas: Input/output error\n"},
      {"--where, the template", eio("shop.tpl", 1), "--where QVR_WCshop.pas:" + unitLine, "",
       "QVRCheck: cannot read shop.tpl: Input/output error\n"},
      {"--up-to-date, the template", eio("shop.tpl", 1), "--up-to-date shop.tpl", "",
       "QVRCheck: cannot read shop.tpl: Input/output error\n"},
      {"--up-to-date, the unit", eio("QVR_WCshop.pas", 1), "--up-to-date shop.tpl", "",
       "QVRCheck: cannot read QVR_WCshop.pas: Input/output error\n"},
      {"checking the template", eio("shop.tpl", 1), "shop.tpl", "",
       "QVRCheck: cannot read shop.tpl: Input/output error\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult r = RunChecker(dir, c.args, c.prefix);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

// A template that does not fit in memory (/dev/zero, read to its end) is said, and every
// compiler line still goes on, the other templates still mapped and compared.
TEST_F(UnitBeside, RunningOutOfMemoryOnOneTemplateIsSaidAndTheRunGoesOn) {
  WriteFile(dir / "cart.tpl", std::string(kClean));  // and no unit
  WriteFile(dir / "fpc.log", "QVR_WCzero.pas(1,1) Error: a\nQVR_WCshop.pas(" + unitLine +
                                 ",3) Error: e\nQVR_WCzero.pas(2,1) Error: b\n");
  const RunResult fpc = RunChecker(dir, "--fpc /dev/zero shop.tpl <fpc.log", "ulimit -v 40000;");
  EXPECT_EQ(fpc.exitCode, 2);
  EXPECT_EQ(fpc.out,
            "QVR_WCzero.pas(1,1) Error: a\nshop.tpl(3,3) Error: e\nQVR_WCzero.pas(2,1) Error: b\n");
  EXPECT_EQ(fpc.err,
            "QVRCheck: cannot map /dev/zero: out of memory; its lines are passed on as they are\n");
  const RunResult upToDate =
      RunChecker(dir, "--up-to-date /dev/zero cart.tpl shop.tpl", "ulimit -v 40000;");
  EXPECT_EQ(upToDate.exitCode, 2);
  EXPECT_EQ(upToDate.out, "cart.tpl: QVR_WCcart.pas is missing\n");
  EXPECT_EQ(upToDate.err, "QVRCheck: cannot check /dev/zero: out of memory\n");
}

// A line of fpc's output longer than QVRCheck keeps (1 MiB) goes on as it is, in pieces, so
// a line larger than the memory QVRCheck may have passes too.
TEST_F(UnitBeside, FpcPassesOnALineOfAnyLength) {
  const std::string mapped = "QVR_WCshop.pas(" + unitLine + ",3) Error: e\n";
  const std::string longLine = mapped.substr(0, mapped.size() - 1) + std::string(32 << 20, 'x');
  WriteFile(dir / "fpc.log", longLine + "\n" + mapped + longLine);
  const RunResult r = RunChecker(dir, "--fpc <fpc.log", "ulimit -v 20000;");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.out == longLine + "\nshop.tpl(3,3) Error: e\n" + longLine) << r.out.size();
}

// A template's name too long for its unit's: the generator cannot create the unit, which
// every mode says.
TEST_F(UnitBeside, AUnitNameLongerThanTheDirectoryTakesIsReported) {
  const long longest = ::pathconf(dir.path.c_str(), _PC_NAME_MAX);
  ASSERT_GT(longest, 20);
  // The unit's name is the base name and 10 bytes: one more than the directory takes.
  const std::string base(static_cast<std::size_t>(longest) - 9, 'a');
  const std::string unitName = "QVR_WC" + base + ".pas";
  fs::copy(dir / "shop.tpl", dir / (base + ".tpl"));
  const RunResult generated = RunGenerator(dir, base + ".tpl");
  ASSERT_EQ(generated.exitCode, 1);
  ASSERT_EQ(generated.err, ErrorReport("EFCreateError", "Cannot create file " + unitName));

  const RunResult checked = RunChecker(dir, base + ".tpl");
  EXPECT_EQ(checked.exitCode, 1);
  EXPECT_EQ(checked.out, base +
                             ".tpl:1:1: error: the unit's file name, QVR_WC + the base name "
                             "+ .pas, is " +
                             std::to_string(longest + 1) + " bytes, more than the " +
                             std::to_string(longest) +
                             " a file name may have in this directory, so QVRPreprocessor "
                             "cannot create the unit: shorten the template's name by 1 byte or "
                             "more [unit-file-name]\n");
  const RunResult upToDate = RunChecker(dir, "--up-to-date " + base + ".tpl");
  EXPECT_EQ(upToDate.exitCode, 1);
  EXPECT_EQ(upToDate.out, base + ".tpl: " + unitName +
                              " cannot be written: its name is longer than the file system "
                              "allows; shorten the template's name\n");
  EXPECT_EQ(upToDate.err, "");
  const RunResult where = RunChecker(dir, "--where " + unitName + ":" + unitLine);
  EXPECT_EQ(where.exitCode, 0);
  EXPECT_EQ(where.out, base + ".tpl:3:1\n");
  EXPECT_EQ(where.err, "QVRCheck: note: " + unitName +
                           " cannot be written, its name being longer than the file system "
                           "allows; the position is in the unit QVRPreprocessor makes of " +
                           base + ".tpl\n");
}

// A file name that holds a line break prints on one line: a template's name cannot forge a
// finding or a compiler message.
TEST_F(UnitBeside, APathWithALineBreakPrintsOnOneLine) {
  // No ":", which ends a directory part as "/" does.
  const std::string forged = "t.x\nforged(1,1) Fatal forged";  // base name t
  fs::copy(dir / "shop.tpl", dir / forged);
  ASSERT_EQ(RunGenerator(dir, Quote(forged)).exitCode, 0);  // QVR_WCt.pas
  const std::string shown = "t.x\\nforged(1,1) Fatal forged";
  EXPECT_EQ(Fpc("--fpc", "QVR_WCt.pas(" + unitLine + ",3) Error: e\n").out,
            shown + "(3,3) Error: e\n");
  const std::string name = "a\nb.tpl";
  WriteFile(dir / name, std::string(kClean));
  const RunResult r = RunChecker(dir, "--up-to-date " + Quote(name));
  EXPECT_EQ(r.out, "a\\nb.tpl: QVR_WCa\\nb.pas is missing\n");
  const std::string warned = "warn.x\ny";  // base name warn
  WriteFile(dir / warned, std::string(kWarning));
  EXPECT_EQ(RunChecker(dir, Quote(warned)).out,
            "warn.x\\ny" + kJoined.substr(std::string("warn.tpl").size()));
}

}  // namespace
}  // namespace qvr
