// QVRCheck as users run it: arguments, output, exit codes.
#include <gtest/gtest.h>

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
  };
  for (const Case& c : cases) {
    const RunResult r = RunChecker(dir, c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
    EXPECT_EQ(r.err, "") << c.args;
  }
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

}  // namespace
}  // namespace qvr
