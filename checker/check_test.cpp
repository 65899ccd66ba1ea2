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
  EXPECT_EQ(CheckOutput(text, "page.tpl", nullptr, 3),
            "page.tpl:1:1" + warning + "page.tpl:2:1" + warning + "page.tpl:3:1" + warning +
                "page.tpl: 23 more findings not shown (1 error, 22 warnings); --max-findings 0 "
                "shows all\n");
  const std::string all = CheckOutput(text, "page.tpl", nullptr, 0);
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 26);
  EXPECT_TRUE(
      all.ends_with("page.tpl:26:19: error: CLASS \"T A\" is no Pascal identifier: use "
                    "letters, digits and \"_\" only, beginning with a letter "
                    "[invalid-name]\n"))
      << all;
  const CheckResult counted = CheckTemplate("page.tpl", text, nullptr, 1);
  EXPECT_EQ(counted.findings.size(), 1u);
  EXPECT_EQ(counted.errors, 1u);
  EXPECT_EQ(counted.warnings, 25u);
}

// A value with a line break and a terminal's escape sequence in it: the finding is one line.
TEST(CheckTemplate, OneFindingIsOneLine) {
  const std::string text =
      "<WEBCOMPONENT NAME=\"C\" CLASS=\"TC\" FILE=\"a\nother.tpl:9:9: error: \x1b[31mforged\"/>\n";
  EXPECT_EQ(CheckOutput(text, "shop.tpl"),
            "shop.tpl:1:41: error: FILE \"a\\r\\nother.tpl:9:9: error: \\x1b[31mforged\" gives "
            "the unit name QVR_WCa\\r\\nother.tpl:9:9: error: \\x1b[31mforged, which is no Pascal "
            "identifier: name the template with letters, digits and \"_\" only [file-name]\n");
}

// A method without a body is a placeholder; a function without one gives an undefined result.
TEST(EmptyFunction, Table) {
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

// The templates the project ships are well formed: not one finding for any of them.
TEST(CheckTemplate, ExamplesAndFixturesGiveNoFinding) {
  const fs::path root = QVR_SOURCE_DIR;
  int checked = 0;
  for (const fs::path& dir : {root / "examples", root / "generator/testdata"}) {
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(dir)) {
      beside.push_back(entry.path().filename().string());
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
      const fs::path& p = entry.path();
      if (p.extension() != ".tpl" || p.filename().string().starts_with("bad-")) continue;
      const std::string path = p.filename().string();
      EXPECT_EQ(CheckOutput(testing::ReadFile(p), path, &beside), "") << p;
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace qvr
