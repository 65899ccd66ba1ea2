#include "lsp/encodings.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace qvr {
namespace {

TEST(Encodings, Utf16CountsCodePointsOfValidSequencesAndEveryOtherByteAlone) {
  struct Case {
    std::string line;
    std::size_t bytes, units;
  };
  const Case cases[] = {
      {"plain", 5, 5},
      {"Caf\xC3\xA9!", 5, 4},  // é: two bytes, one unit
      {"Caf\xC3\xA9!", 6, 5},
      {"Caf\xE9!", 5, 5},           // a Latin-1 é: one byte, one unit
      {"\xE2\x82\xAC=", 4, 2},      // € : three bytes
      {"\xF0\x9F\x98\x80x", 5, 3},  // above U+FFFF: two units
      {"\xC0\x80", 2, 2},           // overlong: two stray bytes
      {"\xED\xA0\x80", 3, 3},       // a surrogate written out: three stray bytes
      {"\xE2\x82", 2, 2},           // cut short
      {"\x80\xBF", 2, 2},           // continuation bytes alone
      {"\xF4\x90\x80\x80", 4, 4},   // beyond U+10FFFF
      {"ab", 9, 2},                 // past the end: the line's length
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnitsOf(c.line, c.bytes, PositionEncoding::kUtf16), c.units) << c.line;
    EXPECT_EQ(UnitsOf(c.line, c.bytes, PositionEncoding::kUtf8), std::min(c.bytes, c.line.size()));
  }
}

TEST(Encodings, UnitsTakeBackToBytesClampedAndAtACharactersStart) {
  const std::string line = "a\xC3\xA9\xF0\x9F\x98\x80z";  // a é 😀 z
  struct Case {
    std::size_t units, bytes;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 3}, {4, 7}, {5, 8}, {99, 8}};
  for (const Case& c : cases) {
    EXPECT_EQ(BytesOf(line, c.units, PositionEncoding::kUtf16), c.bytes) << c.units;
  }
  EXPECT_EQ(BytesOf(line, 2, PositionEncoding::kUtf8), 2u);
  EXPECT_EQ(BytesOf(line, 99, PositionEncoding::kUtf8), line.size());
}

TEST(Encodings, CounterAskedInOrderCountsAsFromTheStart) {
  std::mt19937 random(7);
  const std::string pieces[] = {"a", "\xC3\xA9", "\xE9", "\xF0\x9F\x98\x80", "\xE2\x82", "<"};
  for (int round = 0; round < 200; ++round) {
    std::string lines[2];
    for (std::string& l : lines) {
      for (int i = 0; i < 30; ++i) l += pieces[random() % 6];
    }
    UnitCounter counter(PositionEncoding::kUtf16);
    for (int ask = 0; ask < 20; ++ask) {
      const std::size_t line = random() % 2;
      const std::size_t bytes = random() % (lines[line].size() + 2);
      ASSERT_EQ(counter.Count(line, lines[line], bytes),
                UnitsOf(lines[line], bytes, PositionEncoding::kUtf16));
    }
  }
}

}  // namespace
}  // namespace qvr
