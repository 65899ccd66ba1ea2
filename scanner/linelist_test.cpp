/*
 * Checks splitting, joining and name=value lookup against hand-written results, and the list-free
 * normalizing against the split-and-join route it has to equal.
 */
#include "scanner/linelist.h"

#include <gtest/gtest.h>

namespace qvr {
namespace {

using std::string_literals::operator""s;

TEST(SetText, EveryKindOfLineBreakEndsOneLine) {
  struct Case { std::string text; LineList want; };
  // LF CR is two breaks, since just an LF right after a CR joins it: e LF CR f gives e, an empty
  // line and f.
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
  // The s suffix keeps the bytes after the NUL, so the cut there is the code's doing.
  for (const std::string& text : {"a\nb"s, "a\rb\r"s, "a\r\n\n"s, "a\0b\r\n"s, ""s, "\n\r"s, "x"s}) {
    EXPECT_EQ(NormalizeLineBreaks(text), GetText(SetText(text)));
    EXPECT_EQ(IsNormalized(text), NormalizeLineBreaks(text) == text) << text;
  }
  EXPECT_TRUE(IsNormalized("a\r\nb\r\n"));
}

TEST(NameValue, FirstMatchIgnoringAsciiCase) {
  EXPECT_EQ(ValueForName({"A=1", "a=2"}, "a"), "1");
  EXPECT_EQ(NameOfLine("b"), "");
  EXPECT_EQ(ValueForName({"b", "b=2"}, "b"), "2");
  EXPECT_EQ(ValueForName({"x", "=y"}, ""), "y");
  EXPECT_EQ(ValueForName({"a==b"}, "a"), "=b");
  EXPECT_EQ(ValueForName({"a=1"}, "b"), "");
  // E4 and C4 are 0x20 apart like a letter's two cases, yet no ASCII letters.
  EXPECT_EQ(ValueForName({"\xE4=1", "\xC4=2"}, "\xC4"), "2");
}

}  // namespace
}  // namespace qvr
