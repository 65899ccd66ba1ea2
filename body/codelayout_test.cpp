/*
 * Pins down, by exact strings, how text with code blocks is broken into lines. Tables of chosen
 * cases cover the full layout and then WrapMarkup alone, whose lines of 39 the layout has to match
 * while also counting the breaks it puts around "%>". A random test then holds both against
 * literal walks, which catches combinations the tables do not name.
 */
#include "body/codelayout.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "testing/builders.h"
#include "testing/references.h"

namespace qvr {
namespace {

// These breaks go in even where the text already has its own: "a\r\n<%" comes out with two CR LF
// pairs before the marker, and "<%%>" as kOpen + kClose, with an empty line between.
const std::string kOpen = "\r\n<%\r\n";
const std::string kClose = "\r\n%>\r\n";

// The default run holds no "<" or ">", so it is wrapped by count alone; a second letter tells the
// run after a block from the one before it.
std::string Chars(std::size_t n, char c = 'a') { return std::string(n, c); }

struct LayoutCase {
  const char* what;
  std::string text;
  std::string expected;
};

TEST(LayoutCodeBlocks, MarkersStandOnLinesOfTheirOwn) {
  const LayoutCase cases[] = {
      {"block inside a line", "ab<%x%>cd", "ab" + kOpen + "x" + kClose + "cd"},
      {"text starting with a block", "<%x%>", kOpen + "x" + kClose},
      {"empty block keeps an empty line", "<%%>", kOpen + kClose},
      {"the % serves both markers", "<%>", "\r\n<\r\n%>\r\n"},
      {"block never closed", "ab<%x", "ab" + kOpen + "x"},
      {"markers do not nest", "a%>b<%c<%d%>e", "a%>b" + kOpen + "c<%d" + kClose + "e"},
      {"existing line breaks stay", "a\r\n<%\r\nx\r\n%>", "a\r\n" + kOpen + "\r\nx\r\n" + kClose},
      {"whole text trimmed, inside kept", " \t\r\n a  b \r\n", "a  b"},
      {"whitespace only", " \t\r\n ", ""},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LayoutCodeBlocks(c.text), c.expected) << c.what;
}

// After a block, break, "%>" and break use 6 of the line's 39 characters, which leaves 33. In the
// tag case character 39 is the 4th of a 12-character tag: no break goes in, but the count
// restarts, so the tag's other 8 and 31 letters fill the next line.
TEST(LayoutCodeBlocks, OnlyMarkupBeforeABlockIsWrapped) {
  const LayoutCase cases[] = {
      {"no block: never wrapped", Chars(100), Chars(100)},
      {"first run wrapped after 39, last run not", Chars(50) + "<%x%>" + Chars(50, 'b'),
       Chars(39) + "\r\n" + Chars(11) + kOpen + "x" + kClose + Chars(50, 'b')},
      {"run between blocks breaks after 33 of its own", "<%x%>" + Chars(40) + "<%y%>",
       kOpen + "x" + kClose + Chars(33) + "\r\n" + Chars(7) + kOpen + "y" + kClose},
      {"run before an unclosed block is wrapped", Chars(40) + "<%x",
       Chars(39) + "\r\n" + Chars(1) + kOpen + "x"},
      {"tag across the 39th character postpones the break",
       Chars(35) + "<a href=\"y\">" + Chars(60) + "<%x%>",
       Chars(35) + "<a href=\"y\">" + Chars(31) + "\r\n" + Chars(29) + kOpen + "x" + kClose},
  };
  for (const auto& c : cases) EXPECT_EQ(LayoutCodeBlocks(c.text), c.expected) << c.what;
}

// Only the last "<" or ">" up to the line's end decides, and quotes are not tracked: 30 letters
// and the 9 characters through the space after the quoted ">" make 39, so the break lands inside
// the tag.
TEST(WrapMarkup, BreaksAfterEvery39thCharacterOutsideTags) {
  const LayoutCase cases[] = {
      {"38 characters stay", Chars(38), Chars(38)},
      {"break after the 39th", Chars(39), Chars(39) + "\r\n"},
      {"count restarts after the break", Chars(80), Chars(39) + "\r\n" + Chars(39) + "\r\n" + "aa"},
      {"existing CR and LF count", "a\r\n" + Chars(40, 'b'),
       "a\r\n" + Chars(36, 'b') + "\r\n" + Chars(4, 'b')},
      {"inside a tag the break is skipped, the count restarts",
       Chars(35) + "<a href=\"y\">" + Chars(60),
       Chars(35) + "<a href=\"y\">" + Chars(31) + "\r\n" + Chars(29)},
      {"a > inside quotes ends the tag", Chars(30) + "<a t=\">\" x=\"y\">",
       Chars(30) + "<a t=\">\" \r\nx=\"y\">"},
      {"a < on the 39th counts as inside", Chars(38) + "<b>", Chars(38) + "<b>"},
      {"a > on the 39th counts as outside", Chars(36) + "<b>", Chars(36) + "<b>\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(WrapMarkup(c.text, 40), c.expected) << c.what;
}

// The literal walk it must agree with on any text is in testing/references.
TEST(LayoutCodeBlocks, AgreesWithTheLiteralWalkOnRandomText) {
  // Fragments such as "<", "%" and ">" let markers also form across pieces, overlapping ones
  // included.
  const std::string pieces[] = {"<%", "%>",  "<",    ">",   "%",  "a",  "bc ", "\r\n",
                                " ",  "<p>", "</p>", "<%>", "%%", "<<", ">>",  "x<a href=\"y\">z"};
  // The fixed seed makes a failing round come back on the next run with the same library.
  std::mt19937 random(77);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(0, 120);
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    for (int i = length(random); i > 0; --i) text += pieces[pick(random)];
    ASSERT_EQ(LayoutCodeBlocks(text), LiteralLayoutCodeBlocks(text)) << text;
    // Width 40 is the one the layout matches; the others try the smallest line lengths, down to 0.
    for (const int width : {40, 2, 3, 1, 0}) {
      ASSERT_EQ(WrapMarkup(text, width), LiteralWrapMarkup(text, width)) << width << ": " << text;
    }
  }
}

}  // namespace
}  // namespace qvr
