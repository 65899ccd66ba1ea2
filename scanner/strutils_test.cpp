/*
 * Checks string helpers and searches in two ways. Fixed tables pin the edge cases of cutting,
 * trimming, folding and replacing, and a seeded random run compares the block searches with naive
 * ones. The random part uses UpperCase for both its pattern and its folded reference, so a change
 * there shows up in the search results too.
 */
#include "scanner/strutils.h"

#include <gtest/gtest.h>

#include <random>

namespace qvr {
namespace {

TEST(Pos, FindsLeftmostOrZero) {
  struct Case { std::string_view sub, s; std::int64_t want; };
  // Position 0 can mean "not found" because matches count from 1; an empty sub counts as not
  // found.
  for (const Case& c : {Case{"aa", "aaa", 1}, Case{"b", "abcb", 2}, Case{"", "abc", 0},
                        Case{"abc", "ab", 0}, Case{"a", "", 0}, Case{"B", "abc", 0},
                        Case{"c", "abc", 3}}) {
    EXPECT_EQ(Pos(c.sub, c.s), c.want) << c.sub << " in " << c.s;
  }
}

TEST(Copy, ClampsStartAndCount) {
  struct Case { std::string_view s; std::int64_t start, count; std::string_view want; };
  // Start 4 is one past the end of "xyz" and gives "", while a count reaching past the end is cut
  // to what is left.
  for (const Case& c : {Case{"xyz", 3, 5, "z"}, Case{"xyz", 4, 1, ""}, Case{"xyz", 2, 0, ""},
                        Case{"xyz", 2, -1, ""}, Case{"abc", 0, 2, "ab"}, Case{"abc", -5, 1, "a"},
                        Case{"", 1, 1, ""}, Case{"abc", 1, 3, "abc"}, Case{"abc", 2, 1, "b"}}) {
    EXPECT_EQ(Copy(c.s, c.start, c.count), c.want) << c.s << " " << c.start << " " << c.count;
  }
}

TEST(Trim, RemovesControlBytesAndBlanksAtBothEndsOnly) {
  EXPECT_EQ(Trim(" \t\r\n "), "");
  EXPECT_EQ(Trim(std::string("\0a b\x01", 5)), "a b");
  EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");
  EXPECT_EQ(Trim("\x7F"), "\x7F");
}

TEST(UpperCase, AsciiLettersOnly) {
  EXPECT_EQ(UpperCase("a1_z"), "A1_Z");
  // "`" and "{" are the neighbours of a and z, so a range check off by one would change them.
  EXPECT_EQ(UpperCase("\xE4\xFF{`"), "\xE4\xFF{`");
}

TEST(ReplaceFirst, LeftmostOccurrenceOnly) {
  struct Case { std::string_view text, pattern, replacement, want; };
  for (const Case& c : {Case{"abcabc", "bc", "X", "aXabc"}, Case{"abc", "", "X", "abc"},
                        Case{"abc", "abc", "", ""}, Case{"x;y;z", ";", "\r\n", "x\r\ny;z"},
                        Case{"abc", "d", "X", "abc"}, Case{"abc", "C", "X", "abc"}}) {
    EXPECT_EQ(ReplaceFirst(c.text, c.pattern, c.replacement), c.want);
  }
}

TEST(ReplaceAll, SamePassAsRepeatedReplaceFirst) {
  // Adjacent separators are replaced one by one, which leaves an empty line between b and c.
  EXPECT_EQ(ReplaceAll("a;b;;c;", ";", "\r\n"), "a\r\nb\r\n\r\nc\r\n");
  EXPECT_EQ(ReplaceAll("Mode:x:y", ":", "="), "Mode=x=y");
  EXPECT_EQ(ReplaceAll("abc", "", "X"), "abc");
}

TEST(DeleteCrLfPairs, CancelsPairsThatDeletionsJoin) {
  EXPECT_EQ(DeleteCrLfPairs("a\r\nb"), "ab");
  EXPECT_EQ(DeleteCrLfPairs("\r\r\n\n"), "");
  EXPECT_EQ(DeleteCrLfPairs("\n\r"), "\n\r");
  EXPECT_EQ(DeleteCrLfPairs("\r \n"), "\r \n");
}

TEST(FindFolded, IgnoresAsciiCaseOnly) {
  EXPECT_EQ(FindFolded("pre<var>x", "<VAR"), 3u);
  // The try at 0 fails on its fourth character, "<" against "R", and the search must still find
  // the match that begins right there, at 3.
  EXPECT_EQ(FindFolded("<VA<vAr", "<VAR"), 3u);
  EXPECT_EQ(FindFolded("<V\xC1R", "<V\xC1R"), 0u);
  EXPECT_EQ(FindFolded("<v\xE1r", "<V\xC1R"), std::string_view::npos);
  EXPECT_EQ(FindFolded("name=", "NAME=", 1), std::string_view::npos);
}

// Both searches filter a block of positions at a time; on random text, patterns and offsets they
// must agree with a plain search, also near the end of the text and for patterns of 1 or 2 bytes.
TEST(Find, AgreesWithAPlainSearch) {
  // So few characters make matches and near misses frequent; C1 and E1 are 0x20 apart without
  // being ASCII letters, which tempts a careless fold.
  const std::string alphabet = "<>/aAvVrR%\xC1\xE1";
  // The fixed seed repeats the same cases on each run, so a failure can be reproduced.
  std::mt19937 random(31);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  const auto make = [&](std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(alphabet[pick(random)]);
    return s;
  };
  for (int round = 0; round < 20000; ++round) {
    // Up to 79 bytes are enough to pass through the two-block rounds, the single blocks and the
    // byte-by-byte tail of the search.
    const std::string hay = make(random() % 80);
    const std::string pat = make(random() % 4);
    // Goes up to 83, past the longest hay, where even an empty pattern must give npos.
    const std::size_t from = random() % 84;
    ASSERT_EQ(Find(hay, pat, from), std::string_view(hay).find(pat, from)) << hay << " " << pat;
    const std::string upper = UpperCase(pat);
    std::size_t folded = std::string_view::npos;
    // Written as a sum because hay.size() - upper.size() would wrap around when the pattern is the
    // longer one.
    for (std::size_t i = from; i + upper.size() <= hay.size(); ++i) {
      if (UpperCase(hay.substr(i, upper.size())) == upper) {
        folded = i;
        break;
      }
    }
    if (upper.empty()) folded = from <= hay.size() ? from : std::string_view::npos;
    ASSERT_EQ(FindFolded(hay, upper, from), folded) << hay << " " << upper;
    ASSERT_EQ(FindLastOfTwo(hay, '<', '>'), std::string_view(hay).find_last_of("<>")) << hay;
  }
}

}  // namespace
}  // namespace qvr
