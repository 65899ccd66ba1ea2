#include "checker/unitmaps.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "testing/programs.h"

namespace qvr {
namespace {

using namespace qvr::testing;
using Result = FileComparison::Result;

// What a builder would write, compared with what a file holds; larger than the comparison's
// 64 KiB buffer, so a difference in the last piece counts too.
TEST(CompareWithFile, TheFileHoldsExactlyTheText) {
  ScratchDir dir;
  std::string text(200000, 'u');
  text.back() = 'z';
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);  // nobody writes it: reading would wait
  std::string changed = text;
  changed[100000] = 'x';
  struct Case {
    std::string what, name;
    std::optional<std::string> bytes;  // written to the file first
    Result want;
  };
  const Case cases[] = {
      {"the same bytes", "unit", text, Result::kSame},
      {"one byte short", "unit", text.substr(0, text.size() - 1), Result::kDifferent},
      {"one byte more", "unit", text + "\n", Result::kDifferent},
      {"the last byte other", "unit", text.substr(0, text.size() - 1) + "y", Result::kDifferent},
      {"a byte other inside", "unit", changed, Result::kDifferent},
      {"empty", "unit", "", Result::kDifferent},
      {"no file", "none", std::nullopt, Result::kMissing},
      {"no directory", "none/unit", std::nullopt, Result::kMissing},
      {"a FIFO", "fifo", std::nullopt, Result::kNotRegular},
      {"a directory", "folder", std::nullopt, Result::kNotRegular},
  };
  for (const Case& c : cases) {
    if (c.bytes) WriteFile(dir / c.name, *c.bytes);
    const FileComparison got =
        CompareWithFile((dir / c.name).string(), [&](TextSink& out) { out.append(text); });
    EXPECT_EQ(got.result, c.want) << c.what;
  }
}

// A value can begin on the LF of a line break (the generator passes over the CR after "="):
// a unit line made from it is placed on the line that break ends, as findings are, never past
// that line's end.
TEST(MapTemplate, EveryPlaceIsOnALineOfTheTemplate) {
  ScratchDir dir;
  const std::string text = "<p>x</p><WEBCOMPONENT NAME=\r\n/>\r\n";
  WriteFile(dir / "a.tpl", text);
  const MappedUnit unit = MapTemplate((dir / "a.tpl").string());
  const std::vector<std::size_t> starts = LineStarts(text);
  std::size_t placed = 0;
  for (std::size_t line = 1; line <= unit.map.lines; ++line) {
    for (std::size_t column = 0; column <= 40; ++column) {
      const std::optional<Position> p = unit.Where(line, column);
      if (!p) continue;
      ++placed;
      ASSERT_LE(p->line, starts.size() - 1) << line;
      const std::size_t length = starts[p->line] - starts[p->line - 1] - 2;  // less its CR LF
      EXPECT_LE(p->column, length + 1) << "unit line " << line << ", column " << column;
    }
  }
  EXPECT_GT(placed, 0U);
}

}  // namespace
}  // namespace qvr
