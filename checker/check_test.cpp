/*
 * Runs templates through the checker and compares what comes out with exact expectations: the
 * printed lines, the counts, and the stretch of text a finding covers. Printed output comes from
 * CheckOutput, while tests that need counts or ranges call CheckTemplate and look into the
 * CheckResult. Templates are short strings in the code, except in the last test, which reads the
 * project's own from disk. Messages are compared word for word, so rewording one in the checker
 * means changing it here too.
 */
#include "checker/check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "testing/checking.h"
#include "testing/programs.h"

namespace qvr {
namespace {

using testing::CheckOutput;
namespace fs = std::filesystem;

// The finding about the file name has no place of its own in the text and is reported at 1:1, so
// it comes before the two tag warnings although it is an error and they are not.
TEST(CheckTemplate, FindingsComeInTheOrderOfTheirPlaces) {
  EXPECT_EQ(CheckOutput("<COMPONENT CLASS=\"TA\">\n<EVNT/>\n</COMPONENT>\n<METHD>\n", "a-b.tpl"),
            "a-b.tpl:1:1: error: the file name gives the unit name QVR_WCa-b, which is no Pascal "
            "identifier: name the template with letters, digits and \"_\" only, for example "
            "a_b.tpl [unit-name]\n"
            "a-b.tpl:2:1: warning: unknown tag \"<EVNT\": did you mean \"<EVENT\"? The generator "
            "writes it into the page as markup [unknown-tag]\n"
            "a-b.tpl:4:1: warning: unknown tag \"<METHD\": did you mean \"<METHOD\"? The "
            "generator writes it into the page as markup [unknown-tag]\n");
}

TEST(CheckTemplate, LinesCountAsAnEditorCountsThem) {
  // LF, CR LF and a lone CR each end a line.
  for (const std::string_view eol : {"\n", "\r\n", "\r"}) {
    std::string text = "<p>a</p>";
    text.append(eol).append(eol).append("<p><%= x %></p>").append(eol);
    EXPECT_TRUE(CheckOutput(text).starts_with("page.tpl:3:4: error:")) << CheckOutput(text);
  }
}

TEST(CheckTemplate, PrintsTheFirstFindingsUpToTheLimitAndCountsTheRest) {
  std::string text;
  for (int i = 0; i < 25; ++i) text += "<EVNT/>\n";
  text += "<COMPONENT CLASS=\"T A\"></COMPONENT>\n";  // an error, made after the warnings
  const std::string warning =
      ": warning: unknown tag \"<EVNT\": did you mean \"<EVENT\"? The generator writes it into "
      "the page as markup [unknown-tag]\n";
  // Of 26 findings 3 are printed, which leaves 23. The closing line splits up only those left out:
  // the 1 error and 25 - 3 = 22 warnings.
  EXPECT_EQ(CheckOutput(text, "page.tpl", nullptr, 3),
            "page.tpl:1:1" + warning + "page.tpl:2:1" + warning + "page.tpl:3:1" + warning +
                "page.tpl: 23 more findings not shown (1 error, 22 warnings); --max-findings 0 "
                "shows all\n");
  // With 0 nothing is dropped, so there are 26 lines, one a finding, and no closing line with a
  // count.
  const std::string all = CheckOutput(text, "page.tpl", nullptr, 0);
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 26);
  EXPECT_TRUE(
      all.ends_with("page.tpl:26:19: error: CLASS \"T A\" is no Pascal identifier: use "
                    "letters, digits and \"_\" only, beginning with a letter "
                    "[invalid-name]\n"))
      << all;
  // The totals cover dropped findings as well: the error is counted although the one finding kept
  // is a warning. RunCheckMode takes its exit code from these totals, so a low limit must not hide
  // an error from it.
  const CheckResult counted = CheckTemplate("page.tpl", text, nullptr, 1);
  EXPECT_EQ(counted.findings.size(), 1u);
  EXPECT_EQ(counted.errors, 1u);
  EXPECT_EQ(counted.warnings, 25u);
}

// What a finding's range covers, and its note's: the tag, attribute or value concerned, as an
// editor underlines it.
TEST(CheckTemplate, RangesCoverWhatTheFindingIsAbout) {
  // An empty noteCovers means that notes are not looked at for that case, not that the finding has
  // none.
  struct Case {
    std::string_view text;
    Check check;
    std::string_view covered, noteCovers;
  };
  const Case cases[] = {
      {"<COMPONENT CLASS=\"TA\"><METHOD NAME=\"M\">x</COMPONENT>\n", Check::kUnclosedElement,
       "<METHOD", ""},
      {"<COMPONENT CLASS=\"TA\"><METHOD NAME=\"M\">x</method></COMPONENT>\n",
       Check::kClosingTagCase, "</method>", "<METHOD"},
      {"<COMPONENT CLASS = \"TA\">x</COMPONENT>\n", Check::kAttributeSyntax, "CLASS = \"TA\"", ""},
      {"<COMPONENT CLASS=\"T A\">x</COMPONENT>\n", Check::kInvalidName, "T A", ""},
      {"<COMPONENT>x</COMPONENT>\n", Check::kMissingAttribute, "COMPONENT", ""},
      {"<COMPONENT CLASS=\"TA\"><EVENT NAME=\"E\"/><EVENT NAME=\"E\"/></COMPONENT>\n",
       Check::kDuplicateName, "E", "E"},
      {"<COMPONENT CLASS=\"TA\"><EVENT NAME=\"E\">x/></COMPONENT>\n", Check::kSelfClosing, ">",
       "/>"},
      {"<p>one\ntwo</p>\n", Check::kJoinedLines, "\r\ntwo", ""},
      {"<p><% x\n</p>\n", Check::kUnclosedCodeBlock, "<%", ""},
      {"<p><%= x %></p>\n", Check::kCodeExpression, "<%=", ""},
      {"<COMPONENT CLASS=\"TA\" PROPERTIES=\"Count\">x</COMPONENT>\n", Check::kPropertyEntry,
       "Count", ""},
  };
  for (const Case& c : cases) {
    const CheckResult result = CheckTemplate("page.tpl", std::string(c.text), nullptr);
    // Ranges are offsets into the text as loaded, not into c.text: loading turns LF into CR LF,
    // which is why the joined lines case expects "\r\ntwo" from a template written with "\n". The
    // view is good only as long as result lives.
    const std::string_view text = result.text->text;
    // A template may give other findings too; only the first one of the check in question is
    // compared.
    const auto f = std::find_if(result.findings.begin(), result.findings.end(),
                                [&](const Finding& x) { return x.check == c.check; });
    // ASSERT rather than EXPECT, because f is dereferenced below; a failure here ends the test and
    // leaves the later cases unrun.
    ASSERT_NE(f, result.findings.end()) << c.text;
    EXPECT_EQ(text.substr(f->range.begin, f->range.end - f->range.begin), c.covered) << c.text;
    if (c.noteCovers.empty()) continue;
    ASSERT_EQ(f->Notes().size(), 1u) << c.text;
    const Range note = f->Notes()[0].range;
    EXPECT_EQ(text.substr(note.begin, note.end - note.begin), c.noteCovers) << c.text;
  }
}

// A value with a line break and a terminal's escape sequence in it: the finding is one line.
TEST(CheckTemplate, OneFindingIsOneLine) {
  // Printed raw, the value's second line would read as a finding of its own in other.tpl, and the
  // escape sequence would colour the terminal. The message must show both as escapes, with the
  // line break as \r\n because the loaded text has it so.
  const std::string text =
      "<WEBCOMPONENT NAME=\"C\" CLASS=\"TC\" FILE=\"a\nother.tpl:9:9: error: \x1b[31mforged\"/>\n";
  EXPECT_EQ(CheckOutput(text, "shop.tpl"),
            "shop.tpl:1:41: error: FILE \"a\\r\\nother.tpl:9:9: error: \\x1b[31mforged\" gives "
            "the unit name QVR_WCa\\r\\nother.tpl:9:9: error: \\x1b[31mforged, which is no Pascal "
            "identifier: name the template with letters, digits and \"_\" only [file-name]\n");
}

// A method without a body is a placeholder; a function without one gives an undefined result.
TEST(EmptyFunction, Table) {
  // Only Total is reported, at its name in column 15; OnStop is just as empty but has no RETURN.
  testing::ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\">\n"
       "<METHOD NAME=\"Total\" RETURN=\"Integer\"></METHOD>\n"
       "<METHOD NAME=\"OnStop\"></METHOD>\n"
       "</COMPONENT>\n",
       "page.tpl:2:15: warning: method \"Total\" has a RETURN but no body, so its result is "
       "never set and what it gives is undefined; write its body, setting result "
       "[empty-function]\n"},
  });
}

// The templates the project ships are well formed: not one finding for any of them, the
// judge's seeds included.
TEST(CheckTemplate, ExamplesAndFixturesGiveNoFinding) {
  const fs::path root = QVR_SOURCE_DIR;
  std::vector<fs::path> dirs = {root / "examples", root / "generator/testdata"};
  for (const auto& seed : fs::directory_iterator(root / "checker/judgeseeds")) {
    if (seed.is_directory()) dirs.push_back(seed.path());
  }
  int checked = 0;
  for (const fs::path& dir : dirs) {
    // The whole directory is listed before its first template is checked, so that each template is
    // checked against all the names beside it, whatever order the iterator gives them in.
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(dir)) {
      beside.push_back(entry.path().filename().string());
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
      const fs::path& p = entry.path();
      // Templates whose names begin with "bad-" are left out of the check but stay in the list of
      // names.
      if (p.extension() != ".tpl" || p.filename().string().starts_with("bad-")) continue;
      const std::string path = p.filename().string();
      EXPECT_EQ(CheckOutput(testing::ReadFile(p), path, &beside), "") << p;
      ++checked;
    }
  }
  // Without this the test would pass if the directories held no template to check.
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace qvr
