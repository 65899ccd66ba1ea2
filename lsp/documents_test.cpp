#include "lsp/documents.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "testing/references.h"

namespace qvr {
namespace {

std::vector<std::string> Lines(const Document& d) {
  std::vector<std::string> lines;
  for (std::size_t l = 0; l < d.LineCount(); ++l) lines.emplace_back(d.Line(l));
  return lines;
}

TEST(Document, LinesEndAtLfCrLfAndALoneCr) {
  const Document d("a\r\nb\nc\rd\n\re\r");
  EXPECT_EQ(Lines(d), (std::vector<std::string>{"a", "b", "c", "d", "", "e", ""}));
  EXPECT_EQ(Lines(Document("")), (std::vector<std::string>{""}));
  EXPECT_EQ(Lines(Document(std::string("x\0y", 3))),
            (std::vector<std::string>{std::string("x\0y", 3)}));
}

TEST(Document, PositionsAreClampedEditsPastTheLastLineRefused) {
  const Document d("ab\nCaf\xC3\xA9\n");
  constexpr auto k16 = PositionEncoding::kUtf16;
  EXPECT_EQ(d.OffsetOf({0, 1}, k16), 1u);
  EXPECT_EQ(d.OffsetOf({0, 9}, k16), 2u);  // past the line's end: its end
  EXPECT_EQ(d.OffsetOf({1, 4}, k16), 8u);  // after é, two bytes
  EXPECT_EQ(d.OffsetOf({2, 0}, k16), 9u);  // the empty last line
  EXPECT_EQ(d.OffsetOf({7, 3}, k16), 9u);  // past the last line: the text's end
  EXPECT_EQ(d.EditOffsetOf({2, 5}, k16), 9u);
  EXPECT_EQ(d.EditOffsetOf({3, 0}, k16), std::nullopt);
  EXPECT_EQ(d.PositionOf(8, k16), (TextPosition{1, 4}));
  EXPECT_EQ(d.PositionOf(8, PositionEncoding::kUtf8), (TextPosition{1, 5}));
  EXPECT_EQ(d.PositionOf(99, k16), (TextPosition{2, 0}));
}

// Every edit leaves the lines a document made afresh from the same text would have, also where
// it joins a CR and an LF into one line break or parts them.
TEST(Document, RangeEditsKeepTheLinesOfTheWholeText) {
  std::mt19937 random(11);
  const std::string pieces[] = {"a", "\r", "\n", "\r\n", "b\xC3\xA9", "<%", std::string(1, '\0')};
  const auto piece = [&] { return pieces[random() % 7]; };
  for (int round = 0; round < 300; ++round) {
    std::string text;
    for (std::size_t i = random() % 12; i > 0; --i) text += piece();
    Document d(text);
    for (int edit = 0; edit < 15; ++edit) {
      const std::size_t begin = random() % (text.size() + 1);
      const std::size_t end = begin + random() % (text.size() - begin + 1);
      std::string inserted;
      for (std::size_t i = random() % 4; i > 0; --i) inserted += piece();
      text.replace(begin, end - begin, inserted);
      d.Replace(begin, end, inserted);
      ASSERT_EQ(d.Text(), text);
      const Document fresh(text);
      ASSERT_EQ(Lines(d), Lines(fresh)) << "round " << round << " edit " << edit;
      for (std::size_t l = 0; l < fresh.LineCount(); ++l) {
        ASSERT_EQ(d.LineStart(l), fresh.LineStart(l));
      }
    }
  }
}

// Positions taken to offsets as the protocol says, in either encoding, against the edit
// computed from the whole text: the same text, or refused alike.
TEST(Document, PositionsOfEditsAgreeWithTheLiteralRule) {
  std::mt19937 random(3);
  const std::string pieces[] = {
      "ab", "\r\n", "\n", "\r", "\xC3\xA9", "\xE9", "\xF0\x9F\x98\x80", "\xE2\x82"};
  for (const PositionEncoding encoding : {PositionEncoding::kUtf8, PositionEncoding::kUtf16}) {
    for (int round = 0; round < 2000; ++round) {
      std::string text;
      for (std::size_t i = random() % 10; i > 0; --i) text += pieces[random() % std::size(pieces)];
      Document d(text);
      const TextPosition start{random() % 5, random() % 7}, end{random() % 5, random() % 7};
      const std::optional<std::string> want =
          LiteralRangeEdit(text, start.line, start.character, end.line, end.character, "X",
                           encoding == PositionEncoding::kUtf16);
      const std::optional<std::size_t> b = d.EditOffsetOf(start, encoding);
      const std::optional<std::size_t> e = d.EditOffsetOf(end, encoding);
      if (!b || !e || *e < *b) {
        EXPECT_EQ(want, std::nullopt) << text;
        continue;
      }
      ASSERT_TRUE(want.has_value()) << text;
      d.Replace(*b, *e, "X");
      EXPECT_EQ(d.Text(), *want) << text;
    }
  }
}

}  // namespace
}  // namespace qvr
