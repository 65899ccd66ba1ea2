// The program as a build step sees it: arguments, files written, errors and exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "testing/programs.h"

namespace qvr {
namespace {

using namespace qvr::testing;

constexpr const char* kShop = "<COMPONENT CLASS=\"TGreeting\">Hi</COMPONENT>\r\nBye\r\n";

// Files in the directory other than the test's own: no temporary file may stay behind.
std::vector<std::string> Listing(const ScratchDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Driver, NoArgumentsDoesNothing) {
  ScratchDir dir;
  const RunResult r = RunGenerator(dir, "");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_TRUE(Listing(dir).empty());
}

TEST(Driver, WritesTheUnitBesideTheTemplate) {
  ScratchDir dir;
  fs::create_directory(dir / "site");
  WriteFile(dir / "site/shop.tpl", kShop);
  const RunResult r = RunGenerator(dir, "site/shop.tpl");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out + r.err, "");
  const std::string unit = ReadFile(dir / "site/QVR_WCshop.pas");
  EXPECT_EQ(unit.rfind("unit QVR_WCshop ;\r\ninterface\r\n", 0), 0u);
  EXPECT_NE(unit.find("{Component Definition: TGreeting}\r\n"), std::string::npos);
  EXPECT_NE(unit.find("{Component Implementation: _QVRMain}\r\n"), std::string::npos);
  EXPECT_EQ(unit.substr(unit.size() - 10), "\r\n\r\nend.\r\n");
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"site"}));
}

TEST(Driver, LineBreaksOfAnyKindGiveTheSameUnit) {
  ScratchDir dir;
  WriteFile(dir / "crlf.tpl", kShop);
  WriteFile(dir / "lf.tpl", "<COMPONENT CLASS=\"TGreeting\">Hi</COMPONENT>\nBye\n");
  WriteFile(dir / "cr.tpl", "<COMPONENT CLASS=\"TGreeting\">Hi</COMPONENT>\rBye\r");
  WriteFile(dir / "nofinal.tpl", "<COMPONENT CLASS=\"TGreeting\">Hi</COMPONENT>\r\nBye");
  WriteFile(dir / "nul.tpl",
            std::string(kShop) + std::string("\0<COMPONENT CLASS=\"X\"></COMPONENT>", 34));
  ASSERT_EQ(RunGenerator(dir, "crlf.tpl lf.tpl cr.tpl nofinal.tpl nul.tpl").exitCode, 0);
  const std::string want = ReadFile(dir / "QVR_WCcrlf.pas");
  for (const char* name : {"lf", "cr", "nofinal", "nul"}) {
    std::string got = ReadFile(dir / ("QVR_WC" + std::string(name) + ".pas"));
    const std::string heading = "unit QVR_WC" + std::string(name) + " ;";
    ASSERT_EQ(got.rfind(heading, 0), 0u);
    EXPECT_EQ(got.substr(heading.size()), want.substr(std::string("unit QVR_WCcrlf ;").size()))
        << name;
  }
}

TEST(Driver, SameTemplateTwiceWritesTheSameUnit) {
  ScratchDir dir;
  WriteFile(dir / "shop.tpl", kShop);
  ASSERT_EQ(RunGenerator(dir, "shop.tpl").exitCode, 0);
  const std::string once = ReadFile(dir / "QVR_WCshop.pas");
  ASSERT_EQ(RunGenerator(dir, "shop.tpl shop.tpl").exitCode, 0);
  EXPECT_EQ(ReadFile(dir / "QVR_WCshop.pas"), once);
}

TEST(Driver, MissingSecondTemplateStopsTheRunAfterTheFirst) {
  ScratchDir dir;
  WriteFile(dir / "a.tpl", kShop);
  WriteFile(dir / "c.tpl", kShop);
  const RunResult r = RunGenerator(dir, "a.tpl missing.tpl c.tpl");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, ErrorReport("EFOpenError", "Cannot open file missing.tpl"));
  EXPECT_TRUE(fs::exists(dir / "QVR_WCa.pas"));
  EXPECT_FALSE(fs::exists(dir / "QVR_WCc.pas"));
  EXPECT_FALSE(fs::exists(dir / "QVR_WCmissing.pas"));
}

// The permission bits of a file, as chmod writes them.
unsigned Mode(const fs::path& p) { return static_cast<unsigned>(fs::status(p).permissions()); }

// A unit that is replaced keeps the permission bits it had; a new one gets 0666 less the umask.
TEST(Driver, ReplacedUnitKeepsItsPermissionsANewOneFollowsTheUmask) {
  ScratchDir dir;
  for (const char* name : {"private", "shared", "new"}) {
    WriteFile(dir / (std::string(name) + ".tpl"), kShop);
  }
  WriteFile(dir / "QVR_WCprivate.pas", "previous");
  fs::permissions(dir / "QVR_WCprivate.pas", static_cast<fs::perms>(0600));
  WriteFile(dir / "QVR_WCshared.pas", "previous");
  fs::permissions(dir / "QVR_WCshared.pas", static_cast<fs::perms>(0664));

  ASSERT_EQ(RunGenerator(dir, "private.tpl shared.tpl new.tpl", "umask 027;").exitCode, 0);
  EXPECT_NE(ReadFile(dir / "QVR_WCprivate.pas"), "previous");
  EXPECT_EQ(Mode(dir / "QVR_WCprivate.pas"), 0600u);
  EXPECT_EQ(Mode(dir / "QVR_WCshared.pas"), 0664u);
  EXPECT_EQ(Mode(dir / "QVR_WCnew.pas"), 0640u);
}

// Each failure: its report, exit code 1, the earlier unit and the failing template's previous
// unit untouched, and nothing else left in the directory.
struct FailureCase {
  const char* what;
  std::function<void(const ScratchDir&)> arrange;
  std::string args;    // after the good first template
  std::string prefix;  // in front of the command
  std::string className;
  std::string message;
};

TEST(Driver, FileFailuresKeepEveryFileIntact) {
  // The unit repeats the class name, so it outgrows the limit whatever the builders make.
  const std::string big = "<COMPONENT CLASS=\"" + std::string(200000, 'x') + "\"></COMPONENT>";
  const FailureCase cases[] = {
      {"template is a directory", [](const ScratchDir& d) { fs::create_directory(d / "dir.tpl"); },
       "dir.tpl", "", "EFOpenError", "Cannot open file dir.tpl"},
      {"template cannot be read",
       [](const ScratchDir& d) {
         WriteFile(d / "secret.tpl", kShop);
         fs::permissions(d / "secret.tpl", fs::perms::none);
       },
       "secret.tpl", Unprivileged(), "EFOpenError", "Cannot open file secret.tpl"},
      {"template's directory is missing", [](const ScratchDir&) {}, "nodir/shop.tpl", "",
       "EFOpenError", "Cannot open file nodir/shop.tpl"},
      {"output path is a directory",
       [](const ScratchDir& d) {
         WriteFile(d / "b.tpl", kShop);
         fs::create_directory(d / "QVR_WCb.pas");
       },
       "b.tpl", "", "EFCreateError", "Cannot create file QVR_WCb.pas"},
      {"output file is read-only",
       [](const ScratchDir& d) {
         WriteFile(d / "b.tpl", kShop);
         WriteFile(d / "QVR_WCb.pas", "previous");
         fs::permissions(d / "QVR_WCb.pas", fs::perms::owner_read | fs::perms::others_read);
       },
       "b.tpl", "", "EFCreateError", "Cannot create file QVR_WCb.pas"},
      {"output directory is read-only",
       [](const ScratchDir& d) {
         fs::create_directory(d / "ro");
         WriteFile(d / "ro/b.tpl", kShop);
         WriteFile(d / "ro/QVR_WCb.pas", "previous");
         fs::permissions(d / "ro/QVR_WCb.pas", fs::perms::all);
         fs::permissions(d / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
       },
       "ro/b.tpl", Unprivileged(), "EFCreateError", "Cannot create file ro/QVR_WCb.pas"},
      {"file-size limit stops the write",
       [&big](const ScratchDir& d) {
         WriteFile(d / "b.tpl", big);
         WriteFile(d / "QVR_WCb.pas", "previous");
       },
       "b.tpl", "ulimit -f 100;", "EWriteError", "Stream write error"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    WriteFile(dir / "c.tpl", kShop);
    c.arrange(dir);
    std::map<std::string, std::string> before;
    for (const auto& e : fs::recursive_directory_iterator(dir.path)) {
      if (e.is_regular_file() && e.path().extension() == ".pas")
        before[e.path()] = ReadFile(e.path());
    }
    const RunResult r = RunGenerator(dir, "c.tpl " + c.args, c.prefix);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, ErrorReport(c.className, c.message));
    EXPECT_TRUE(fs::exists(dir / "QVR_WCc.pas"));  // the good template before the failing one
    for (const auto& [path, bytes] : before) EXPECT_EQ(ReadFile(path), bytes) << path;
    for (const auto& e : fs::recursive_directory_iterator(dir.path)) {
      EXPECT_EQ(e.path().filename().string().find(".QVR_WC-tmp"), std::string::npos) << e.path();
    }
  }
}

}  // namespace
}  // namespace qvr
