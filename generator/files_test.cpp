#include "generator/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "testing/programs.h"

namespace qvr {
namespace {

using namespace qvr::testing;

// A template found by another file's name is read only as a regular file, and no further than
// its size: a FIFO nobody writes would make the read wait, and /proc/self/status holds text
// while its size says 0.
TEST(LoadFromFile, AsARegularFile) {
  ScratchDir dir;
  WriteFile(dir / "page.tpl", "a\nb");
  fs::create_directory(dir / "folder.tpl");
  ASSERT_EQ(::mkfifo((dir / "fifo.tpl").c_str(), 0644), 0);
  struct Case {
    std::string path;
    std::optional<std::string> text;  // nothing: an EFOpenError
    int code = 0;
  };
  const Case cases[] = {
      {(dir / "page.tpl").string(), "a\r\nb\r\n"},
      {"/proc/self/status", ""},
      {(dir / "fifo.tpl").string(), std::nullopt},
      {(dir / "folder.tpl").string(), std::nullopt},
      {(dir / "none.tpl").string(), std::nullopt, ENOENT},
  };
  for (const Case& c : cases) {
    try {
      const TemplateText text = LoadFromFile(c.path, FileReading::kRegularFile);
      EXPECT_EQ(std::optional<std::string>(text.Text()), c.text) << c.path;
    } catch (const FileError& error) {
      EXPECT_FALSE(c.text) << c.path;
      EXPECT_EQ(error.className, "EFOpenError") << c.path;
      EXPECT_EQ(error.code, c.code) << c.path;
    }
  }
}

}  // namespace
}  // namespace qvr
