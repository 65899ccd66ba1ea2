/*
 * Tests the compile run from its arguments to its diagnostics. CompileArguments is checked by
 * itself; the Typo fixture then maps a real template and finds its misspelt name in the generated
 * unit, so that made-up compiler output can point there. The process tests start ordinary programs
 * such as sh and sleep in place of a compiler, so no Free Pascal is needed.
 */
#include "lsp/compile.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <filesystem>

#include "testing/programs.h"

namespace qvr {
namespace {

using namespace qvr::testing;

TEST(CompileArguments, TheUnitLastFreePascalGetsTheScratchDirectoryAndTheTemplates) {
  using Args = std::vector<std::string>;
  // The added options stand before the user's "-FU/mine", and the unit comes last. A command such
  // as make, which is not recognised as Free Pascal, gets the unit's name and nothing else.
  EXPECT_EQ(CompileArguments({"fpc", "-Mdelphi", "-FU/mine"}, "/tmp/s", "/site/", "QVR_WCshop.pas"),
            (Args{"fpc", "-FU/tmp/s", "-Fu/site/", "-Mdelphi", "-FU/mine", "QVR_WCshop.pas"}));
  EXPECT_EQ(CompileArguments({"/usr/bin/ppcx64"}, "/tmp/s", "", "QVR_WCa.pas"),
            (Args{"/usr/bin/ppcx64", "-FU/tmp/s", "-Fu.", "QVR_WCa.pas"}));
  EXPECT_EQ(CompileArguments({"make", "unit"}, "/tmp/s", "/site/", "QVR_WCa.pas"),
            (Args{"make", "unit", "QVR_WCa.pas"}));
  EXPECT_EQ(CompileArguments({}, "/tmp/s", "/site/", "QVR_WCa.pas"), Args{});
}

// The README's template with a typo on line 8, and the compiler's messages about its unit.
struct Typo : ::testing::Test {
  ScratchDir dir;
  MappedUnit unit;
  std::size_t typoLine = 0, typoColumn = 0;  // in the unit, from 1
  void SetUp() override {
    WriteFile(dir / "shop.tpl",
              "<COMPONENT CLASS=\"TShop\" PROPERTIES=\"Title:string\">\n<h1>Caf\xC3\xA9</h1>\n<%\n"
              "  Outputstream.write(Titel);\n%>\n</COMPONENT>\n");
    unit = MapTemplate((dir / "shop.tpl").string());
    // Tracks the line number and the offset where that line starts, so the column is the byte
    // distance plus one. The place is searched for rather than written down, so a change in the
    // generated code around it does not break the tests.
    std::size_t line = 1, start = 0;
    for (std::size_t at = 0; at < unit.map.unit.size(); ++at) {
      if (unit.map.unit.compare(at, 5, "Titel") == 0) {
        typoLine = line;
        typoColumn = at - start + 1;
        break;
      }
      if (unit.map.unit[at] == '\n') {
        ++line;
        start = at + 1;
      }
    }
    ASSERT_GT(typoLine, 0u);
  }
};

TEST_F(Typo, MessagesGoToTheTemplatesPlaceOrItsFirstLineWithTheUnitsPosition) {
  const Document doc(ReadFile(dir / "shop.tpl"));
  const std::string at =
      "QVR_WCshop.pas(" + std::to_string(typoLine) + "," + std::to_string(typoColumn) + ")";
  // Mixes a CRLF line, a message without a column, one about another unit, one past the unit's
  // end, and lines that carry no position.
  const std::string output = "Free Pascal Compiler version 3.2.2\nCompiling QVR_WCshop.pas\n" + at +
                             " Error: Identifier not found \"Titel\"\r\n" + at +
                             " Hint: a hint\n"
                             "QVR_WCshop.pas(1) Note: the unit's own first line\n"
                             "QVR_WCcart.pas(3,1) Warning: in another unit\n"
                             "QVR_WCshop.pas(9999) Fatal: There were 1 errors compiling module, "
                             "stopping\nFatal: Compilation aborted\n";
  const Json got = CompilerDiagnostics(output, 1, unit, doc, PositionEncoding::kUtf16);
  // "Titel" stands on the fourth line after 21 ASCII bytes and is five long, hence 21 to 26.
  const Json typo = {{"start", {{"line", 3}, {"character", 21}}},
                     {"end", {{"line", 3}, {"character", 26}}}};
  const Json first = {{"start", {{"line", 0}, {"character", 0}}},
                      {"end", {{"line", 0}, {"character", 0}}}};
  // The closing "Fatal: Compilation aborted" has no position and adds nothing, since errors with
  // one were already reported.
  const Json want = {
      {{"range", typo},
       {"severity", 1},
       {"source", "fpc"},
       {"message", "Identifier not found \"Titel\""}},
      {{"range", typo}, {"severity", 4}, {"source", "fpc"}, {"message", "a hint"}},
      {{"range", first},
       {"severity", 3},
       {"source", "fpc"},
       {"message", "QVR_WCshop.pas(1) Note: the unit's own first line"}},
      {{"range", first},
       {"severity", 2},
       {"source", "fpc"},
       {"message", "QVR_WCcart.pas(3,1) Warning: in another unit"}},
      {{"range", first},
       {"severity", 1},
       {"source", "fpc"},
       {"message", "QVR_WCshop.pas(9999) Fatal: There were 1 errors compiling module, stopping"}},
  };
  EXPECT_EQ(got, want);
}

TEST_F(Typo, AFailureWithoutAnErrorMessageIsSaidOnTheFirstLine) {
  const Document doc(ReadFile(dir / "shop.tpl"));
  // The linker's line names no unit, so it shows up only inside the summary; "more" is left out
  // because just the first error line is quoted.
  const Json got = CompilerDiagnostics("Error: /usr/bin/ld: cannot find -lc\nmore\n", 1, unit, doc,
                                       PositionEncoding::kUtf8);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]["message"],
            "the compile command failed (exit code 1): Error: /usr/bin/ld: cannot find -lc");
  EXPECT_EQ(CompilerDiagnostics("", 0, unit, doc, PositionEncoding::kUtf8), Json::array());
}

TEST_F(Typo, TheCommandRunsInAScratchDirectoryOnTheUnitAndLeavesNothing) {
  std::string error;
  // The "sh" after the script becomes $0, so the unit's name appended by Start is the first of
  // "$@".
  std::unique_ptr<CompileRun> run = CompileRun::Start(
      {"/bin/sh", "-c", "pwd; ls; printf 'argument %s\\n' \"$@\"; exit 3", "sh"}, unit, error);
  ASSERT_NE(run, nullptr) << error;
  // Reads until the pipe closes, sleeping in poll while it is empty; Finish comes after that.
  while (run->ReadOutput()) {
    pollfd p{run->OutputFd(), POLLIN, 0};
    ::poll(&p, 1, 1000);
  }
  EXPECT_EQ(run->Finish(), 3);
  const std::string out = run->Output();
  const std::string scratch = out.substr(0, out.find('\n'));
  EXPECT_NE(scratch, dir.path.string());
  // The directory outlives the end of the command and goes only with the run itself.
  EXPECT_TRUE(fs::exists(scratch));
  EXPECT_EQ(out.substr(out.find('\n') + 1), "QVR_WCshop.pas\nargument QVR_WCshop.pas\n");
  run.reset();
  EXPECT_FALSE(fs::exists(scratch));
  EXPECT_EQ(fs::exists(dir / "QVR_WCshop.pas"), false);
}

TEST_F(Typo, ADroppedRunStopsTheCompilerAndAMissingOneIsSaid) {
  std::string error;
  std::unique_ptr<CompileRun> run = CompileRun::Start({"sleep", "60"}, unit, error);
  ASSERT_NE(run, nullptr) << error;
  const auto start = std::chrono::steady_clock::now();
  run.reset();
  // The destructor waits for the child, so staying far below the sixty seconds of sleep shows that
  // it was killed.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  // A program that cannot be executed is reported by the spawn itself, so Start returns nullptr
  // instead of a run with an exit code.
  EXPECT_EQ(CompileRun::Start({"/nonexistent/fpc"}, unit, error), nullptr);
  EXPECT_EQ(error, "cannot run /nonexistent/fpc: No such file or directory");
}

}  // namespace
}  // namespace qvr
