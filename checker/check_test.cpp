#include "checker/check.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/checking.h"
#include "testing/programs.h"

namespace qvr {
namespace {

using testing::CheckOutput;
namespace fs = std::filesystem;

TEST(FormatFinding, PrintsThePlaceTheMessageTheCheckAndTheNotes) {
  const std::vector<std::size_t> lines = LineStarts("ab\r\ncd\r\n");
  const Finding f{Severity::kError, 5, "some-check", "what to write", {{1, "related"}}};
  EXPECT_EQ(FormatFinding("dir/x.tpl", lines, f),
            "dir/x.tpl:2:2: error: what to write [some-check]\n"
            "dir/x.tpl:1:2: note: related\n");
  const Finding w{Severity::kWarning, 0, "other", "legal", {}};
  EXPECT_EQ(FormatFinding("x.tpl", lines, w), "x.tpl:1:1: warning: legal [other]\n");
}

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
