/*
 * Checks how text is split into lines, joined and normalised to CR LF, and how a value is looked
 * up by name. Small tables fix the edge cases. Random texts are then split by a plain character
 * walk, whose lines are what SetText must return and, joined by GetText, what both ways of
 * normalising must produce.
 */
#include "scanner/linebreaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "testing/references.h"

namespace qvr {
namespace {

using namespace std::string_literals;

TEST(SetText, EveryKindOfLineBreakEndsOneLine) {
  struct Case {
    std::string text;
    Lines want;
  };
  const Case cases[] = {
      {"a\r\nb\rd\ne\n\rf", {"a", "b", "d", "e", "", "f"}},
      {"x\r\n", {"x"}},
      {"\r\n", {""}},
      {"", {}},
      {"a\0b"s, {"a"}},
      {"\0a"s, {}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"no break", {"no break"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SetText(c.text), c.want) << c.text;
}

TEST(GetText, EveryLineEndsWithCrLf) {
  EXPECT_EQ(GetText({"a", ""}), "a\r\n\r\n");
  EXPECT_EQ(GetText({}), "");
}

TEST(NormalizeLineBreaks, SameAsSetThenGetText) {
  for (const std::string& text :
       {"a\nb"s, "a\rb\r"s, "a\r\n\n"s, "a\0b\r\n"s, ""s, "\n\r"s, "x"s}) {
    EXPECT_EQ(NormalizeLineBreaks(text), GetText(SetText(text)));
  }
}

// The line scans skip a block of bytes at a time; on random texts long enough for that, they must
// split, count and normalise like a walk over single characters.
TEST(SetText, AgreesWithACharacterWalkOnRandomText) {
  // \x8D and \x8A are CR and LF with the top bit set, which a block test must not take for breaks.
  const std::string alphabet = "ab\r\n\r\n\x8D\x8A"s + '\0';
  std::mt19937 random(8);
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    for (std::size_t i = random() % 100; i > 0; --i) {
      text.push_back(random() % 4 == 0 ? alphabet[random() % alphabet.size()] : 'x');
    }
    Lines want;
    std::string line;
    std::size_t i = 0;
    for (; i < text.size() && text[i] != '\0'; ++i) {
      if (text[i] == '\r' || text[i] == '\n') {
        want.push_back(line);
        line.clear();
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      } else {
        line.push_back(text[i]);
      }
    }
    // Keeps a last line that has no break after it; "x\r\n" leaves nothing here, so no empty line
    // is added.
    if (!line.empty()) want.push_back(line);
    ASSERT_EQ(SetText(text), want) << text;
    ASSERT_EQ(NormalizeLineBreaks(text), GetText(want)) << text;
    // Loading normalises in the text's own buffer, from the back.
    const std::size_t normalized = NormalizedSize(text);
    ASSERT_EQ(normalized, GetText(want).size()) << text;
    std::string buffer = text;
    // The buffer needs the larger of the two sizes: "a\0bcd" shrinks from 5 bytes to 3, while
    // "\n\n" grows from 2 to 4.
    buffer.resize(std::max(normalized, text.size()), '?');
    NormalizeInPlace(buffer.data(), text.size(), normalized);
    buffer.resize(normalized);
    ASSERT_EQ(buffer, GetText(want)) << text;
  }
}

TEST(NameValue, FirstMatchIgnoringAsciiCase) {
  EXPECT_EQ(ValueForName({"A=1", "a=2"}, "a"), "1");
  EXPECT_EQ(NameOfLine("b"), "");
  EXPECT_EQ(ValueForName({"b", "b=2"}, "b"), "2");
  EXPECT_EQ(ValueForName({"x", "=y"}, ""), "y");
  EXPECT_EQ(ValueForName({"a==b"}, "a"), "=b");
  EXPECT_EQ(ValueForName({"a=1"}, "b"), "");
  // 0xE4 and 0xC4 differ by 0x20, as ASCII letter cases do, yet must stay distinct.
  EXPECT_EQ(ValueForName({"\xE4=1", "\xC4=2"}, "\xC4"), "2");
}

}  // namespace
}  // namespace qvr
