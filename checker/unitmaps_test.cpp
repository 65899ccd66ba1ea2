#include "checker/unitmaps.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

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

}  // namespace
}  // namespace qvr
