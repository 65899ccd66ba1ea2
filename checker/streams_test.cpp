/*
 * Exercises LineInput and Output on real descriptors, so results and errno values come from the
 * system's own read and write. Input goes through PipeHolding, which makes the descriptor, and
 * ReadAll, which collects the results up to the end or a failure, that last one included. Output
 * is checked at the far end of a pipe, and on a device that takes no byte.
 */
#include "checker/streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

namespace qvr {
namespace {

// A pipe holding text, its writing end closed: the reader gets the text, then the end.
int PipeHolding(const std::string& text) {
  int ends[2];
  if (::pipe(ends) != 0) return -1;
  // Nothing reads the pipe yet, so text must fit in what a pipe holds, or this write would block
  // for good; the longest case has 17 bytes.
  if (::write(ends[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) return -1;
  ::close(ends[1]);
  return ends[0];
}

using Got = LineInput::Got;

std::vector<std::pair<Got, std::string>> ReadAll(int fd, std::size_t maxLine) {
  LineInput input(fd, maxLine);
  std::vector<std::pair<Got, std::string>> got;
  for (;;) {
    std::string_view text;
    const Got g = input.Next(text);
    // Copied, because the view is valid only until the next call of Next.
    got.emplace_back(g, std::string(text));
    if (g == Got::kEnd || g == Got::kFailed) return got;
  }
}

// Read through a buffer of the bound's size, 8 bytes here, so lines also come across reads.
TEST(LineInput, LinesAndPiecesOfLongerOnes) {
  struct Case {
    std::string text;
    std::vector<std::pair<Got, std::string>> want;
  };
  // With a bound of 8, "0123456\n" just fits, its line break counted. The 14 bytes of
  // "0123456789abc\n" come as 8 and 6, the 6 still as kPiece because their line began in pieces.
  const Case cases[] = {
      {"", {{Got::kEnd, ""}}},
      {"ab\ncd\n", {{Got::kLine, "ab\n"}, {Got::kLine, "cd\n"}, {Got::kEnd, ""}}},
      {"ab\ncd", {{Got::kLine, "ab\n"}, {Got::kLine, "cd"}, {Got::kEnd, ""}}},
      {"0123456\n", {{Got::kLine, "0123456\n"}, {Got::kEnd, ""}}},
      {"0123456789abc\nxy\n",
       {{Got::kPiece, "01234567"},
        {Got::kPiece, "89abc\n"},
        {Got::kLine, "xy\n"},
        {Got::kEnd, ""}}},
      {"abc\n0123456789",
       {{Got::kLine, "abc\n"}, {Got::kPiece, "01234567"}, {Got::kPiece, "89"}, {Got::kEnd, ""}}},
  };
  for (const Case& c : cases) {
    const int fd = PipeHolding(c.text);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(ReadAll(fd, 8), c.want) << c.text;
    ::close(fd);
  }
}

TEST(LineInput, AFailedReadIsNoEnd) {
  // A directory can be opened for reading, but read on it fails with EISDIR.
  const int fd = ::open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  LineInput input(fd, 8);
  std::string_view text;
  EXPECT_EQ(input.Next(text), Got::kFailed);
  EXPECT_EQ(input.Error(), EISDIR);
  ::close(fd);
}

// Texts smaller and larger than the buffer arrive whole and in order.
TEST(Output, WritesInOrderThroughItsBuffer) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  {
    Output out(ends[1], 4);
    for (const char* text : {"ab", "cdef", "ghijklmn", "o", "", "pq"}) out.Write(text);
    EXPECT_TRUE(out.Flush());
  }
  ::close(ends[1]);
  char read[64];
  const ssize_t n = ::read(ends[0], read, sizeof read);
  ::close(ends[0]);
  EXPECT_EQ(std::string(read, static_cast<std::size_t>(n > 0 ? n : 0)), "abcdefghijklmnopq");
}

TEST(Output, TheFirstFailureIsKept) {
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  // With no buffer Write itself meets ENOSPC; with 64 KiB the ten bytes wait, and the failure
  // shows only at Flush.
  for (const std::size_t buffer : {std::size_t{0}, std::size_t{1} << 16}) {
    Output out(full, buffer);
    out.Write("a finding\n");
    EXPECT_EQ(out.Failed(), buffer == 0) << "unbuffered output is written at once";
    EXPECT_FALSE(out.Flush());
    EXPECT_TRUE(out.Failed());
    EXPECT_EQ(out.Error(), ENOSPC);
    out.Write("more");  // and nothing more is tried
    EXPECT_FALSE(out.Flush());
  }
  ::close(full);
}

}  // namespace
}  // namespace qvr
