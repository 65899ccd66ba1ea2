// The program as a build step sees it: arguments, files written, errors and exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include "testing/programs.h"
#include "testing/unitframe.h"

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
  const std::string unit = ReadFile(dir / ("site/" + UnitFileName("shop")));
  EXPECT_EQ(unit.rfind(UnitHeading("shop") + "\r\ninterface\r\n", 0), 0u);
  EXPECT_NE(unit.find("{Component Definition: TGreeting}\r\n"), std::string::npos);
  EXPECT_NE(unit.find("{Component Implementation: _QVRMain}\r\n"), std::string::npos);
  EXPECT_TRUE(unit.ends_with("\r\n\r\n" + std::string(kUnitLastLine) + "\r\n"));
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
  const std::string want = ReadFile(dir / UnitFileName("crlf"));
  for (const char* name : {"lf", "cr", "nofinal", "nul"}) {
    std::string got = ReadFile(dir / UnitFileName(name));
    const std::string heading = UnitHeading(name);
    ASSERT_EQ(got.rfind(heading, 0), 0u);
    EXPECT_EQ(got.substr(heading.size()), want.substr(UnitHeading("crlf").size())) << name;
  }
}

TEST(Driver, SameTemplateTwiceWritesTheSameUnit) {
  ScratchDir dir;
  WriteFile(dir / "shop.tpl", kShop);
  ASSERT_EQ(RunGenerator(dir, "shop.tpl").exitCode, 0);
  const std::string once = ReadFile(dir / UnitFileName("shop"));
  ASSERT_EQ(RunGenerator(dir, "shop.tpl shop.tpl").exitCode, 0);
  EXPECT_EQ(ReadFile(dir / UnitFileName("shop")), once);
}

TEST(Driver, MissingSecondTemplateStopsTheRunAfterTheFirst) {
  ScratchDir dir;
  WriteFile(dir / "a.tpl", kShop);
  WriteFile(dir / "c.tpl", kShop);
  const RunResult r = RunGenerator(dir, "a.tpl missing.tpl c.tpl");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, ErrorReport("EFOpenError", "Cannot open file missing.tpl"));
  EXPECT_TRUE(fs::exists(dir / UnitFileName("a")));
  EXPECT_FALSE(fs::exists(dir / UnitFileName("c")));
  EXPECT_FALSE(fs::exists(dir / UnitFileName("missing")));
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
  // A thousand small components, whose classes fill the write buffer, then 12 MB of text
  // outside them with a sub-component in it: that text is made into the main component where
  // it stands, and its call placed into a copy of that, so the run needs twice what it reads,
  // past a 20 MB address space, and runs out once part of the unit is written.
  std::string huge;
  for (int i = 0; i < 1000; ++i) huge += "<COMPONENT CLASS=\"TPage\"><p>page</p></COMPONENT>\r\n";
  huge += "<WEBCOMPONENT NAME=\"w\"/>\r\n";
  while (huge.size() < (12u << 20)) huge += "<p>outside the components</p>\r\n";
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
         fs::create_directory(d / UnitFileName("b"));
       },
       "b.tpl", "", "EFCreateError", "Cannot create file " + UnitFileName("b")},
      {"output file is read-only",
       [](const ScratchDir& d) {
         WriteFile(d / "b.tpl", kShop);
         WriteFile(d / UnitFileName("b"), "previous");
         fs::permissions(d / UnitFileName("b"), fs::perms::owner_read | fs::perms::others_read);
       },
       "b.tpl", "", "EFCreateError", "Cannot create file " + UnitFileName("b")},
      {"output directory is read-only",
       [](const ScratchDir& d) {
         fs::create_directory(d / "ro");
         WriteFile(d / "ro/b.tpl", kShop);
         WriteFile(d / ("ro/" + UnitFileName("b")), "previous");
         fs::permissions(d / ("ro/" + UnitFileName("b")), fs::perms::all);
         fs::permissions(d / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
       },
       "ro/b.tpl", Unprivileged(), "EFCreateError", "Cannot create file ro/" + UnitFileName("b")},
      {"file-size limit stops the write",
       [&big](const ScratchDir& d) {
         WriteFile(d / "b.tpl", big);
         WriteFile(d / UnitFileName("b"), "previous");
       },
       "b.tpl", "ulimit -f 100;", "EWriteError", "Stream write error"},
      {"memory runs out building the unit",
       [&huge](const ScratchDir& d) {
         WriteFile(d / "b.tpl", huge);
         WriteFile(d / UnitFileName("b"), "previous");
       },
       "b.tpl", "ulimit -v 20000;", "EOutOfMemory", "Out of memory"},
      {"memory runs out reading an endless template", [](const ScratchDir&) {}, "/dev/zero",
       "ulimit -v 20000;", "EOutOfMemory", "Out of memory"},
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
    EXPECT_TRUE(fs::exists(dir / UnitFileName("c")));  // the good template before the failing one
    for (const auto& [path, bytes] : before) EXPECT_EQ(ReadFile(path), bytes) << path;
    for (const auto& e : fs::recursive_directory_iterator(dir.path)) {
      EXPECT_EQ(e.path().filename().string().find(kTemporaryUnitPrefix), std::string::npos)
          << e.path();
    }
  }
}

std::string Octal(fs::perms p) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(p));
  return text;
}

// The unit's permission bits: those of the regular file it replaces without the special bits,
// else those of a new file. A symbolic link at the output path is replaced by the unit, and
// its target is neither written nor consulted.
TEST(Driver, UnitModeComesFromWhatItReplaces) {
  using fs::perms;
  struct Case {
    const char* what;
    std::function<void(const ScratchDir&)> arrange;
    perms mode;
  } cases[] = {
      {"new file: 0666 less the umask", [](const ScratchDir&) {}, perms(0640)},
      {"regular file keeps its bits",
       [](const ScratchDir& d) {
         WriteFile(d / UnitFileName("b"), "previous");
         fs::permissions(d / UnitFileName("b"), perms(0604));
       },
       perms(0604)},
      {"setuid, setgid and sticky bits are dropped",
       [](const ScratchDir& d) {
         WriteFile(d / UnitFileName("b"), "previous");
         fs::permissions(d / UnitFileName("b"), perms(07755));
       },
       perms(0755)},
      {"link to a setuid file: replaced as a new file",
       [](const ScratchDir& d) {
         WriteFile(d / "target", "target");
         fs::permissions(d / "target", perms(04755));
         fs::create_symlink("target", d / UnitFileName("b"));
       },
       perms(0640)},
      {"link to a read-only file: replaced all the same",
       [](const ScratchDir& d) {
         WriteFile(d / "target", "target");
         fs::permissions(d / "target", perms(0444));
         fs::create_symlink("target", d / UnitFileName("b"));
       },
       perms(0640)},
      {"dangling link: replaced",
       [](const ScratchDir& d) { fs::create_symlink("nowhere", d / UnitFileName("b")); },
       perms(0640)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    WriteFile(dir / "b.tpl", kShop);
    c.arrange(dir);
    const fs::file_status targetBefore = fs::symlink_status(dir / "target");
    const RunResult r = RunGenerator(dir, "b.tpl", "umask 027;");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const fs::file_status unit = fs::symlink_status(dir / UnitFileName("b"));
    EXPECT_EQ(unit.type(), fs::file_type::regular);
    EXPECT_EQ(Octal(unit.permissions()), Octal(c.mode));
    EXPECT_EQ(ReadFile(dir / UnitFileName("b")).rfind(UnitHeading("b"), 0), 0u);
    if (fs::exists(targetBefore)) {
      EXPECT_EQ(ReadFile(dir / "target"), "target");
      EXPECT_EQ(Octal(fs::status(dir / "target").permissions()), Octal(targetBefore.permissions()));
    }
  }
}

// The unit keeps the owner and group of the regular file it replaces when the process may give
// them away (root: both; another user: a group it belongs to), as "sed -i" does, so a run as
// root does not lock a 0600 unit's owner out. Otherwise, and for a symbolic link at the output
// path, the unit is the process's own. Giving files away takes root.
TEST(Driver, UnitKeepsTheOwnerOfWhatItReplaces) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give files to another user";
  using fs::perms;
  constexpr uid_t kNobody = 65534;
  constexpr gid_t kNogroup = 65534, kOther = 4242;
  // A unit there before, of that mode, owner and group.
  const auto unitOf = [](perms mode, uid_t owner, gid_t group) {
    return [=](const ScratchDir& d) {
      WriteFile(d / "QVR_WCb.pas", "previous");
      fs::permissions(d / "QVR_WCb.pas", mode);
      ASSERT_EQ(::chown((d / "QVR_WCb.pas").c_str(), owner, group), 0);
    };
  };
  struct Case {
    const char* what;
    std::function<void(const ScratchDir&)> arrange;
    std::string runAs;  // in front of the command
    uid_t owner;
    gid_t group;
    perms mode;
  } cases[] = {
      {"root keeps another user's 0600 unit theirs", unitOf(perms(0600), kNobody, kNogroup), "",
       kNobody, kNogroup, perms(0600)},
      {"root keeps owner and group apart", unitOf(perms(0640), kNobody, kOther), "", kNobody,
       kOther, perms(0640)},
      {"a user keeps the group it belongs to, not the owner", unitOf(perms(0666), 0, kOther),
       "setpriv --reuid=65534 --regid=65534 --groups=4242", kNobody, kOther, perms(0666)},
      {"a user outside the group gets its own", unitOf(perms(0666), 0, kOther), Unprivileged(),
       kNobody, kNogroup, perms(0666)},
      {"a link of another user's is replaced by root's unit, its target left alone",
       [](const ScratchDir& d) {
         WriteFile(d / "target", "target");
         ASSERT_EQ(::chown((d / "target").c_str(), kNobody, kNogroup), 0);
         fs::create_symlink("target", d / "QVR_WCb.pas");
         ASSERT_EQ(::lchown((d / "QVR_WCb.pas").c_str(), kNobody, kNogroup), 0);
       },
       "", 0, 0, perms(0644)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    WriteFile(dir / "b.tpl", kShop);
    c.arrange(dir);
    if (HasFatalFailure()) return;
    const RunResult r = RunGenerator(dir, "b.tpl", "umask 022; " + c.runAs);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    struct stat unit {};
    ASSERT_EQ(::lstat((dir / "QVR_WCb.pas").c_str(), &unit), 0);
    EXPECT_TRUE(S_ISREG(unit.st_mode));
    EXPECT_EQ(unit.st_uid, c.owner);
    EXPECT_EQ(unit.st_gid, c.group);
    EXPECT_EQ(Octal(perms(unit.st_mode & 07777)), Octal(c.mode));
    EXPECT_EQ(ReadFile(dir / "QVR_WCb.pas").rfind("unit QVR_WCb ;", 0), 0u);
    struct stat target {};
    if (::stat((dir / "target").c_str(), &target) == 0) {
      EXPECT_EQ(target.st_uid, kNobody);
      EXPECT_EQ(ReadFile(dir / "target"), "target");
    }
  }
}

}  // namespace
}  // namespace qvr
