// QVRCheck as users run it: arguments, output, exit codes.
#include <gtest/gtest.h>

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

TEST_F(Templates, UsageErrorsHelpAndVersion) {
  struct Case {
    std::string args;
    int exitCode;
    std::string outStart, errStart;
  };
  const Case cases[] = {
      {"", 2, "", "QVRCheck: no template given\nUsage: QVRCheck [--werror] TEMPLATE...\n"},
      {"--werror", 2, "", "QVRCheck: no template given\n"},
      {"--fix clean.tpl", 2, "", "QVRCheck: unknown option --fix\nUsage: QVRCheck"},
      {"--help", 0, "Usage: QVRCheck [--werror] TEMPLATE...\n", ""},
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
  WriteFile(dir / "pages/menu.tpl", std::string(kClean));
  const RunResult r = RunChecker(dir, "./pages/shop.tpl");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out,
            "./pages/shop.tpl:1:72: warning: FILE \"carts\" names no template beside this one, so "
            "its unit QVR_WCcarts will not be found unless it is made elsewhere: did you mean "
            "\"cart\" (cart.tpl)? [missing-template]\n");
  EXPECT_FALSE(fs::exists(dir / "pages/QVR_WCshop.pas"));
}

}  // namespace
}  // namespace qvr
