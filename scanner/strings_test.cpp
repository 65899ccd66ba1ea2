/*
 * Checks the byte-string routines with small tables of hand-worked cases, and the case-blind
 * comparison with every pair of byte values. Positions in the tables count from 1. The cases lean
 * on the edges: empty input, ranges past an end, and bytes of 128 and up, which must not pass for
 * letters or blanks.
 */
#include "scanner/strings.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/references.h"

namespace qvr {
namespace {

TEST(Pos, FindsLeftmostOrZero) {
  struct Case {
    std::string_view sub, s;
    std::int64_t want;
  };
  for (const Case& c :
       {Case{"aa", "aaa", 1}, Case{"b", "abcb", 2}, Case{"", "abc", 0}, Case{"abc", "ab", 0},
        Case{"a", "", 0}, Case{"B", "abc", 0}, Case{"c", "abc", 3}}) {
    EXPECT_EQ(Pos(c.sub, c.s), c.want) << c.sub << " in " << c.s;
  }
}

TEST(Copy, ClampsStartAndCount) {
  struct Case {
    std::string_view s;
    std::int64_t start, count;
    std::string_view want;
  };
  // A start below 1 acts as 1 and does not use up the count: start -5 with count 1 still gives
  // "a".
  for (const Case& c : {Case{"xyz", 3, 5, "z"}, Case{"xyz", 4, 1, ""}, Case{"xyz", 2, 0, ""},
                        Case{"xyz", 2, -1, ""}, Case{"abc", 0, 2, "ab"}, Case{"abc", -5, 1, "a"},
                        Case{"", 1, 1, ""}, Case{"abc", 1, 3, "abc"}, Case{"abc", 2, 1, "b"}}) {
    EXPECT_EQ(Copy(c.s, c.start, c.count), c.want) << c.s << " " << c.start << " " << c.count;
  }
}

TEST(TrimView, RemovesControlBytesAndBlanksAtBothEndsOnly) {
  EXPECT_EQ(TrimView(" \t\r\n "), "");
  // The explicit length 5 keeps the leading NUL in the view; from the bare literal the view would
  // be empty.
  EXPECT_EQ(TrimView(std::string_view("\0a b\x01", 5)), "a b");
  // A0 is 160 only when read as unsigned; as a signed char it would be negative and get trimmed.
  EXPECT_EQ(TrimView("\xA0x\xA0"), "\xA0x\xA0");
  EXPECT_EQ(TrimView("\x7F"), "\x7F");
}

TEST(UpperCase, AsciiLettersOnly) {
  EXPECT_EQ(UpperCase("a1_z"), "A1_Z");
  EXPECT_EQ(UpperCase("\xE4\xFF{`"), "\xE4\xFF{`");
}

TEST(ReplaceFirst, LeftmostOccurrenceOnly) {
  struct Case {
    std::string_view text, pattern, replacement, want;
  };
  for (const Case& c : {Case{"abcabc", "bc", "X", "aXabc"}, Case{"abc", "", "X", "abc"},
                        Case{"abc", "abc", "", ""}, Case{"x;y;z", ";", "\r\n", "x\r\ny;z"},
                        Case{"abc", "d", "X", "abc"}, Case{"abc", "C", "X", "abc"}}) {
    EXPECT_EQ(ReplaceFirst(c.text, c.pattern, c.replacement), c.want);
  }
}

TEST(DeleteCrLfPairs, CancelsPairsThatDeletionsJoin) {
  EXPECT_EQ(DeleteCrLfPairs("a\r\nb"), "ab");
  EXPECT_EQ(DeleteCrLfPairs("\r\r\n\n"), "");
  EXPECT_EQ(DeleteCrLfPairs("\n\r"), "\n\r");
  EXPECT_EQ(DeleteCrLfPairs("\r \n"), "\r \n");
}

// Letter case is the 26 ASCII letters' alone: every pair of bytes, against folding both.
TEST(EqualsFolded, FoldsTheAsciiLettersAlone) {
  for (int x = 0; x < 256; ++x) {
    for (int y = 0; y < 256; ++y) {
      // The first characters differ in case, so each comparison must get past a folded letter
      // before it reaches x and y.
      const std::string a = {'N', static_cast<char>(x)};
      const std::string b = {'n', static_cast<char>(y)};
      // Differing by 0x20 is not enough: "@" (0x40) and "`" (0x60) do, and must stay unequal.
      const bool want = UpperChar(static_cast<char>(x)) == UpperChar(static_cast<char>(y));
      ASSERT_EQ(EqualsFolded(a, b), want) << x << " " << y;
    }
  }
  EXPECT_FALSE(EqualsFolded("NAME", "NAM"));
}

}  // namespace
}  // namespace qvr
