// Whole templates through the real binary: each testdata/NAME.tpl must give exactly
// testdata/QVR_WCNAME.pas, byte for byte. With QVR_UPDATE_GOLDEN=1 in the environment the test
// writes the units it gets over the expected ones instead (and names each it changed); review
// the change with git diff before committing it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "testing/programs.h"
#include "testing/unitframe.h"

namespace qvr {
namespace {

using namespace qvr::testing;

const fs::path kTestData = fs::path(QVR_SOURCE_DIR) / "generator/testdata";

// The first line where the units part, for a readable failure.
std::string FirstDifference(const std::string& want, const std::string& got) {
  std::size_t line = 1, start = 0;
  for (std::size_t i = 0; i < std::min(want.size(), got.size()); ++i) {
    if (want[i] != got[i]) {
      const auto end = [&](const std::string& s) {
        const std::size_t e = s.find('\n', i);
        return s.substr(start, e == std::string::npos ? std::string::npos : e - start);
      };
      return "line " + std::to_string(line) + "\n  want: " + end(want) + "\n  got:  " + end(got);
    }
    if (want[i] == '\n') {
      ++line;
      start = i + 1;
    }
  }
  return "one unit is a prefix of the other (sizes " + std::to_string(want.size()) + " and " +
         std::to_string(got.size()) + ")";
}

bool UpdatingGolden() {
  const char* update = std::getenv("QVR_UPDATE_GOLDEN");
  return update != nullptr && std::string_view(update) == "1";
}

TEST(GoldenUnits, EveryTemplateGivesItsExpectedUnit) {
  std::vector<fs::path> templates;
  for (const auto& e : fs::directory_iterator(kTestData)) {
    if (e.path().extension() == ".tpl") templates.push_back(e.path());
  }
  std::sort(templates.begin(), templates.end());
  ASSERT_FALSE(templates.empty());
  ScratchDir dir;
  for (const fs::path& tpl : templates) {
    SCOPED_TRACE(tpl.filename().string());
    fs::copy_file(tpl, dir / tpl.filename().string());
    const RunResult r = RunGenerator(dir, Quote(tpl.filename().string()));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string unitName = UnitFileName(tpl.stem().string());
    const std::string want = ReadFile(kTestData / unitName);
    const std::string got = ReadFile(dir / unitName);
    if (UpdatingGolden()) {
      if (want != got || !fs::exists(kTestData / unitName)) {
        WriteFile(kTestData / unitName, got);
        std::printf("updated %s\n", (kTestData / unitName).c_str());
      }
      continue;
    }
    EXPECT_TRUE(want == got) << FirstDifference(want, got);
  }
}

}  // namespace
}  // namespace qvr
