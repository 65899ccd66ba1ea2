// The corpora must be what the benchmark says they are: reproducible, of their size, holding
// the constructs they claim, and well formed enough that every component becomes a class.
#include "bench/corpus.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "testing/builders.h"
#include "testing/references.h"

namespace qvr {
namespace {

std::size_t Count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string_view::npos; p = text.find(what, p + 1))
    ++n;
  return n;
}

std::size_t LongestLine(std::string_view text) {
  std::size_t longest = 0;
  for (const std::string& line : SetText(text)) longest = std::max(longest, line.size());
  return longest;
}

TEST(Corpus, SameSeedSameBytes) {
  const bench::TemplateShape shape{50 * 1024, 10, 42, true};
  EXPECT_EQ(bench::MakeTemplate(shape), bench::MakeTemplate(shape));
  bench::TemplateShape other = shape;
  other.seed = 43;
  EXPECT_NE(bench::MakeTemplate(shape), bench::MakeTemplate(other));
}

TEST(Corpus, TemplatesReachTheirSizeAndHoldEveryConstruct) {
  for (const std::size_t kb : {std::size_t{10}, std::size_t{20}, std::size_t{1024}}) {
    const std::size_t components = kb == 1024 ? 500 : 4;
    const std::string t = bench::MakeTemplate({kb * 1024, components, 3, true});
    EXPECT_GE(t.size(), kb * 1024 * 95 / 100) << kb;
    EXPECT_LE(t.size(), kb * 1024 * 110 / 100) << kb;
    EXPECT_EQ(Count(t, "<COMPONENT "), components) << kb;
    EXPECT_EQ(Count(t, "</COMPONENT>"), components) << kb;
    EXPECT_GT(LongestLine(t), 255u) << kb;
    for (std::string_view construct :
         {"PROPERTIES=\"", "<EVENT NAME=", "<WEBCOMPONENT NAME=", " FILE=\"",
          "<METHOD NAME=", "<VAR>", "\r\n<% ", "Total: <% ", "\r\n<%\r\n", "don't"}) {
      EXPECT_NE(t.find(construct), std::string::npos) << kb << ": " << construct;
    }
  }
}

// Every component closes and the frame outside them makes the main component, so the unit
// has one class more than the template has components.
TEST(Corpus, EveryComponentBecomesAClass) {
  const std::string t = bench::MakeTemplate({256 * 1024, 120, 9, false});
  const std::string unit = BuildUnit("page", NormalizeLineBreaks(t));
  EXPECT_EQ(Count(unit, "{Component Implementation: "), 121u);
  EXPECT_EQ(Count(unit, "{Component Implementation: _QVRMain}"), 1u);
}

TEST(Corpus, AdversarialInputsHaveTheirShape) {
  struct Case {
    std::string name;
    std::string_view piece;
    std::size_t count;  // occurrences of piece
  };
  const Case cases[] = {
      {"adv-open-code", "<%", 5000},
      {"adv-open-code", "%>", 0},
      {"adv-webcomponents", "<WEBCOMPONENT", 5000},
      {"adv-webcomponents", "/>", 1},
      {"adv-open-tags", "/>", 0},
      {"adv-open-tags", "<WEBCOMPONENT ", 500},
      {"adv-unclosed", "</COMPONENT>", 0},
      {"adv-unclosed", "</VAR>", 0},
      {"adv-unclosed", "<METHOD ", 250},
      {"adv-line", "\n", 1},
      {"adv-less-than", "<<<<<<<<", 256 * 1024 / 8},
      {"dense-components", "<COMPONENT CLASS=\"T\"></COMPONENT>\r\n", 1677721 / 35},
      // The dense ones fill their 1.6 MB with their piece, between a head and a tail.
      {"dense-events", "<COMPONENT", 1},
      {"dense-events", "<EVENT NAME=\"OnE\"/>\r\n", (1677721 - 29 - 14) / 21},
      {"dense-properties", "<COMPONENT", 1},
      {"dense-properties", "\n", 1},
      {"dense-properties", "P:Integer;", (1677721 - 43 - 24) / 10},
      {"dense-cr", "x\r", 1677721 / 2},
      {"dense-cr", "\n", 0},
      {"dense-vars", "<COMPONENT", 1},
      {"dense-vars", "<VAR></VAR>", (1677721 - 27 - 16) / 11},
      {"dense-code", "<%x%>", 1677721 / 5},
      {"dense-webcomponents", "<WEBCOMPONENT/>", (1677721 - 21 - 12) / 15},
      {"dense-webcomponents", "\n", 0},
      {"dense-empty-event-lines", "<EVENT/>\n", (1677721 - 22 - 12) / 9},
      {"dense-named-webcomponent-lines", "<WEBCOMPONENT NAME=\"a\" CLASS=\"b\"/>\n",
       (1677721 - 22 - 12) / 35},
  };
  for (const Case& c : cases) {
    const bench::Corpus corpus = bench::MakeCorpus(c.name, true);
    ASSERT_EQ(corpus.files.size(), 1u) << c.name;
    const std::string& t = corpus.files[0].bytes;
    // Non-overlapping count for runs of one character.
    std::size_t n = 0;
    for (std::size_t p = t.find(c.piece); p != std::string::npos;
         p = t.find(c.piece, p + c.piece.size()))
      ++n;
    EXPECT_EQ(n, c.count) << c.name << ": " << c.piece;
  }
  const std::string quotes = bench::MakeCorpus("adv-quotes", true).files[0].bytes;
  EXPECT_NE(quotes.find(std::string(1000, '"')), std::string::npos);
  EXPECT_THROW(bench::MakeCorpus("no-such-corpus", true), std::invalid_argument);
}

// The damaged templates that compare two generators must be the same files in every run.
TEST(Corpus, DamageIsSeededAndChangesTheText) {
  const std::string t = bench::MakeTemplate({4 * 1024, 2, 5, true});
  bench::Random a(11), b(11), c(12);
  std::size_t changed = 0;
  for (int i = 0; i < 200; ++i) {
    const std::string damaged = bench::Damage(a, t);
    ASSERT_EQ(damaged, bench::Damage(b, t)) << i;
    changed += damaged != t;
  }
  EXPECT_GT(changed, 190u);
  EXPECT_NE(bench::Damage(c, t), bench::Damage(a, t));
}

}  // namespace
}  // namespace qvr
