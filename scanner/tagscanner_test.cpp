#include "scanner/tagscanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "testing/extractions.h"
#include "testing/randommarkup.h"
#include "testing/references.h"

namespace qvr {
namespace {

// The rule counts from 1 with 0 for "none"; the scanner counts from 0 with npos.
TEST(FindTagEnd, SkipsQuotedGreaterThan) {
  struct Case {
    std::string_view text, name;
    std::int64_t position;
  };
  const Case cases[] = {
      {R"(<METHOD NAME="a>b">x</METHOD>)", "METHOD", 19},
      {"x<VAR>", "VAR", 6},
      {"<var>", "VAR", 0},
      {R"(<VAR a=">)", "VAR", 0},  // never ends: treated as missing
      {"<VAR", "VAR", 0},
      {R"(<VAR a=">" b="c">)", "VAR", 17},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindTagEnd(c.text, c.name), c.position) << c.text;
    const std::size_t index = OpeningTagEnd(c.text, c.name);
    EXPECT_EQ(index,
              c.position == 0 ? std::string_view::npos : static_cast<std::size_t>(c.position - 1))
        << c.text;
  }
}

// The tag end is found a block of characters at a time; on random markup, long enough for
// that, it must be where the literal scan finds it.
TEST(FindTagEnd, AgreesWithTheLiteralScanOnRandomMarkup) {
  std::mt19937 rng(11);
  for (int round = 0; round < 3000; ++round) {
    std::string text = RandomMarkup(rng);
    while (rng() % 3 != 0)
      text += std::string(rng() % 40, rng() % 2 == 0 ? '"' : 'x') + RandomMarkup(rng);
    for (const std::string_view name : {"VAR", "EVENT", "COMPONENT"}) {
      const std::int64_t literal = FindTagEnd(text, name);
      ASSERT_EQ(OpeningTagEnd(text, name),
                literal == 0 ? std::string_view::npos : static_cast<std::size_t>(literal - 1))
          << name << " in " << text;
    }
  }
}

TEST(GetAttribute, Table) {
  struct Case {
    std::string_view text, tag, attr, want;
  };
  const Case cases[] = {
      {R"(<EVENT NAME="OnBuy" PARAMS="a:integer"/>)", "EVENT", "PARAMS", "a:integer"},
      {R"(<EVENT NAME="OnBuy" PARAMS="a:integer"/>)", "EVENT", "name", "OnBuy"},
      {R"(<EVENT name="OnBuy"/>)", "EVENT", "NAME", "OnBuy"},
      {R"(<EVENT NAME="OnBuy" PARAMS="a:integer"/>)", "EVENT", "RETURN", ""},
      {R"(<METHOD NAME="a>b">x</METHOD>)", "METHOD", "NAME", "a>b"},
      {R"(<EVENT NAME = "x"/>)", "EVENT", "NAME", ""},
      {R"(<EVENT NAME=abc RETURN="x"/>)", "EVENT", "NAME", "bc RETURN="},
      {R"(<WEBCOMPONENT FILENAME="f" NAME="n"/>)", "WEBCOMPONENT", "NAME", "f"},
      {R"(<EVENT NAME='abc'/>)", "EVENT", "NAME", ""},
      {R"(<EVENT NAME=""/>)", "EVENT", "NAME", ""},
      {R"(<EVENT PARAMETERS="p"/>)", "EVENT", "PARAMS", ""},
      {R"(<EVENT NAME="OnBuy"/>)", "VAR", "NAME", ""},
      // Only the opening tag counts, not the text before it or after it.
      {R"(USES="x" <COMPONENT CLASS="T">USES="y")", "COMPONENT", "USES", ""},
      {R"(<COMPONENT CLASS="T" USES="a,b">)", "COMPONENT", "USES", "a,b"},
      {R"(<COMPONENT CLASS="T)", "COMPONENT", "CLASS", ""},
      {R"(<EVENT NAME=)", "EVENT", "NAME", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetAttribute(c.text, c.tag, c.attr), c.want) << c.text << " " << c.attr;
  }
}

// Attributes are read by looking at each "=" of the tag once; on random tags they must be what
// the rule's search for the name and "=" gives, one at a time or several at once.
TEST(GetAttribute, AgreesWithTheLiteralSearchOnRandomTags) {
  const std::string_view pieces[] = {"NAME", "name", "FILE",   "PARAMS", "PARAMETERS", "=",
                                     "\"",   " ",    "x",      "N",      "AME",        "FILENAME",
                                     "\r\n", ">",    "RETURN", "<EVENT"};
  static constexpr std::array<std::string_view, 5> kNames = {"NAME", "FILE", "PARAMS", "PARAMETERS",
                                                             "RETURN"};
  std::mt19937 rng(12);
  for (int round = 0; round < 20000; ++round) {
    std::string text = "<EVENT ";
    for (int i = static_cast<int>(rng() % 20); i > 0; --i)
      text += pieces[rng() % std::size(pieces)];
    text += rng() % 4 == 0 ? "" : ">";
    std::array<std::string_view, 5> values, ofTag;
    ReadAttributes(OpeningTag(text, "EVENT"), kNames, values);
    ReadAttributesOfTag(text, "EVENT", kNames, ofTag);  // only the places of empty values differ
    for (std::size_t k = 0; k < kNames.size(); ++k) {
      const std::string want = LiteralGetAttribute(text, "EVENT", kNames[k]);
      ASSERT_EQ(GetAttribute(text, "EVENT", kNames[k]), want) << kNames[k] << " in " << text;
      ASSERT_EQ(values[k], want) << kNames[k] << " in " << text;
      ASSERT_EQ(ofTag[k], want) << kNames[k] << " in " << text;
    }
  }
}

TEST(ElementContentView, Table) {
  struct Case {
    std::string_view text, name, want;
  };
  const Case cases[] = {
      {R"(<COMPONENT CLASS="TShop">Hi<VAR>n:integer;</VAR></COMPONENT>)", "VAR", "n:integer;"},
      {R"(<METHOD NAME="m">a<METHOD>b</METHOD>d</METHOD>)", "METHOD", "a<METHOD>b"},
      {"<VAR>a</var>", "VAR", ""},
      {"<VAR></VAR>", "VAR", ""},
      {"</VAR><VAR>x", "VAR", ""},
      {"<VAR>x", "VAR", ""},
      {"no tag", "VAR", ""},
      {"<VAR x=\">y</VAR>", "VAR", ""},
      {"<VARIANT>x</VAR>", "VAR", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(ElementContentView(c.text, c.name), c.want) << c.text;
}

TEST(GetElementAndEmptyTag, Table) {
  EXPECT_EQ(GetElement("pre<var>x</VAR>post", "VAR"), "<var>x</VAR>");
  EXPECT_EQ(GetElement("<VAR>a</var>", "VAR"), "<VAR>a</var>");
  EXPECT_EQ(GetElement("<VAR>a", "VAR"), "");
  EXPECT_EQ(GetEmptyTag(R"(<EVENT NAME="x">y<BR/>)", "EVENT"), R"(<EVENT NAME="x">y<BR/>)");
  EXPECT_EQ(GetEmptyTag(R"(a<EVENT NAME="x/>y"/>)", "EVENT"), R"(<EVENT NAME="x/>)");
  EXPECT_EQ(GetEmptyTag("<EVENT NAME", "EVENT"), "");
}

TEST(ListElements, Table) {
  struct Case {
    std::string_view text;
    TagTexts want;
    std::vector<std::size_t> starts;
    std::string_view rest;
  };
  const Case cases[] = {
      {"<var>1</var><VAR>2</VAR><var>3</var>",
       {"<var>1</var>", "<VAR>2</VAR>"},
       {0, 12},
       "<var>3</var>"},
      {"<VARIANT>x</VAR>", {"<VARIANT>x</VAR>"}, {0}, ""},
      {"a<VAR>x</VAR>", {"<VAR>x</VAR>"}, {1}, "a"},
      {"<VAR>x</VAR> <VAR>x</VAR>", {"<VAR>x</VAR>", "<VAR>x</VAR>"}, {0, 13}, " "},
      {"no marker", {}, {}, "no marker"},
      // An opening tag without closing tag ends the loop; what was found stays listed.
      {"<VAR>1</VAR><VAR>2", {"<VAR>1</VAR>"}, {0}, "<VAR>2"},
      // A deletion can join a new marker across the seam; the joined entry starts where its
      // first character stands.
      {"<VA<VAR>1</VAR>R>2</VAR>", {"<VAR>1</VAR>", "<VAR>2</VAR>"}, {3, 0}, ""},
      // Two deletions can join one marker from three pieces.
      {"<V<VAR>1</VAR>A<VAR>2</VAR>R>3</VAR>",
       {"<VAR>1</VAR>", "<VAR>2</VAR>", "<VAR>3</VAR>"},
       {2, 15, 0},
       ""},
  };
  for (const Case& c : cases) {
    const Extraction got = ExtractElements(c.text, "VAR");
    EXPECT_EQ(got.entries, c.want) << c.text;
    EXPECT_EQ(got.starts, c.starts) << c.text;
    EXPECT_EQ(got.rest, c.rest) << c.text;
  }
}

TEST(ListEmptyTags, Table) {
  const Extraction twice = ExtractEmptyTags(R"(<EVENT NAME="a"/><EVENT NAME="a"/>)", "EVENT");
  EXPECT_EQ(twice.entries, (TagTexts{R"(<EVENT NAME="a"/>)", R"(<EVENT NAME="a"/>)"}));
  EXPECT_EQ(twice.rest, "");
  const Extraction unclosed = ExtractEmptyTags("<EVENT a/>x<EVENT b", "EVENT");
  EXPECT_EQ(unclosed.entries, TagTexts{"<EVENT a/>"});
  EXPECT_EQ(unclosed.rest, "x<EVENT b");
  EXPECT_EQ(ListEmptyTags("<event a/>", "EVENT"), TagTexts{});
  EXPECT_EQ(ListEmptyTags("<EV<EVENT/>ENT x/>", "EVENT"), (TagTexts{"<EVENT/>", "<EVENT x/>"}));
}

// What the spans say the entries are: each span's text without the earlier entries inside it;
// and what the loop leaves: the text without any span.
std::string WithoutSpans(std::string_view text, std::size_t begin, std::size_t end,
                         const EntrySpans& spans, std::size_t count) {
  std::string out;
  for (std::size_t i = begin; i < end; ++i) {
    bool inside = false;
    for (std::size_t j = 0; j < count && !inside; ++j) {
      inside = spans[j].begin <= i && i < spans[j].end;
    }
    if (!inside) out.push_back(text[i]);
  }
  return out;
}

Extraction FromSpans(std::string_view text, const EntrySpans& spans) {
  Extraction out;
  for (std::size_t k = 0; k < spans.size(); ++k) {
    out.entries.push_back(WithoutSpans(text, spans[k].begin, spans[k].end, spans, k));
  }
  out.rest = WithoutSpans(text, 0, text.size(), spans, spans.size());
  return out;
}

TEST(ListSpans, PlaceEachEntryInTheText) {
  EXPECT_EQ(ListEntries("a<VAR>x</VAR> <var>y</VAR>", "VAR", TagForm::kElement).spans,
            (EntrySpans{{1, 13}}));
  EXPECT_EQ(ListEntries("<var>1</var><VAR>2</VAR>", "VAR", TagForm::kElement).spans,
            (EntrySpans{{0, 12}, {12, 24}}));
  // The second entry is joined across the first: it spans it.
  EXPECT_EQ(ListEntries("<VA<VAR>1</VAR>R>2</VAR>", "VAR", TagForm::kElement).spans,
            (EntrySpans{{3, 15}, {0, 24}}));
  EXPECT_EQ(ListEntries("<EV<EVENT/>ENT x/> <EVENT", "EVENT", TagForm::kEmptyTag).spans,
            (EntrySpans{{3, 11}, {0, 18}}));
}

// The spans are kept in blocks, 4 or 8 bytes each; past 4 GB the list turns wide. Read back
// across the blocks' seams, cut back, and turned wide, each span is the one put in: dense
// short ones, ones far apart or long, and a block whose spans mix both (a span that begins
// before the one before, as a joined entry does). The walks in order (the iterator, ForEach,
// AppendTo) read what the look-up by index reads.
void ExpectWalksRead(const EntrySpans& list) {
  std::vector<Span> want;
  for (std::size_t k = 0; k < list.size(); ++k) want.push_back(list[k]);
  std::vector<Span> walked(list.begin(), list.end());
  ASSERT_EQ(walked, want);
  walked.clear();
  list.ForEach([&](Span s) { walked.push_back(s); });
  ASSERT_EQ(walked, want);
  std::vector<Span> appended{{1, 2}};
  list.AppendTo(appended);
  ASSERT_EQ(appended.size(), want.size() + 1);
  ASSERT_TRUE(std::equal(want.begin(), want.end(), appended.begin() + 1));
}

TEST(EntrySpans, GiveBackEverySpanPutIn) {
  struct Shape {
    std::size_t step, size;
  };
  for (const Shape shape : {Shape{3, 2}, Shape{40000, 7}, Shape{5, 70000}}) {
    const auto spanAt = [&](std::size_t i, std::size_t base) {
      // Every 1000th goes back before the one before; every 777th is far from it.
      const std::size_t begin = base + shape.step * i + (i % 777 == 0 ? 100000 : 0);
      const std::size_t back = i % 1000 == 999 ? std::min(begin, std::size_t{10}) : 0;
      return Span{begin - back, begin + shape.size};
    };
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{2047},
                                    std::size_t{2048}, std::size_t{2049}, std::size_t{20000}}) {
      EntrySpans list;
      for (std::size_t i = 0; i < count; ++i) list.push_back(spanAt(i, 0));
      ASSERT_EQ(list.size(), count);
      std::size_t i = 0;
      for (const Span s : list) ASSERT_EQ(s, spanAt(i++, 0)) << count;
      ASSERT_EQ(i, count);
      ExpectWalksRead(list);
      for (const std::size_t keep : {count, count / 2, std::size_t{0}}) {
        EntrySpans cut = list;
        cut.Truncate(keep);
        ASSERT_EQ(cut.size(), keep);
        for (std::size_t k = 0; k < keep; ++k) ASSERT_EQ(cut[k], spanAt(k, 0));
        cut.push_back(spanAt(keep, 0));  // grows again where it was cut
        ASSERT_EQ(cut.back(), spanAt(keep, 0));
        ASSERT_EQ(cut.size(), keep + 1);
        ExpectWalksRead(cut);
      }
      // One span past 32 bits: every span is kept wide from then on.
      constexpr std::size_t kFar = std::size_t{1} << 33;
      list.push_back({kFar, kFar + 5});
      list.push_back(spanAt(1, kFar));
      ASSERT_EQ(list.size(), count + 2);
      for (std::size_t k = 0; k < count; ++k) ASSERT_EQ(list[k], spanAt(k, 0));
      ASSERT_EQ(list[count], (Span{kFar, kFar + 5}));
      ASSERT_EQ(list.back(), spanAt(1, kFar));
      ExpectWalksRead(list);
      list.clear();
      list.push_back({70000, 70002});
      list.push_back({1, 2});
      ASSERT_EQ(list, (EntrySpans{{70000, 70002}, {1, 2}}));
    }
  }
  // A block of 4-byte entries that begins just below 4 GB takes one that ends past it; a
  // later one that fits none of its forms must not cut that one to 32 bits.
  constexpr std::size_t kG = std::size_t{1} << 32;
  const std::vector<Span> straddling = {{kG - 10, kG - 5}, {kG + 100, kG + 200}, {0, 1}};
  EntrySpans list;
  for (const Span s : straddling) list.push_back(s);
  for (std::size_t k = 0; k < straddling.size(); ++k) ASSERT_EQ(list[k], straddling[k]) << k;
  ExpectWalksRead(list);
}

// The list loop's entries, where they stand and what it leaves, in place too, against the
// literal loop.
void CheckAgainstTheLiteralLoop(const std::string& text) {
  for (const auto& [name, form] :
       {std::pair{"VAR", TagForm::kElement}, std::pair{"EVENT", TagForm::kEmptyTag}}) {
    const Extraction want = LiteralListLoop(text, name, form);
    const EntryList list = ListEntries(text, name, form);
    ASSERT_EQ(list.size(), want.entries.size()) << text;
    for (std::size_t i = 0; i < list.size(); ++i) {
      ASSERT_EQ(list.Text(text, i), want.entries[i]) << text;
      ASSERT_EQ(text[list.spans[i].begin], want.entries[i][0]) << text;
    }
    const Extraction spanned = FromSpans(text, list.spans);
    ASSERT_EQ(spanned.entries, want.entries) << text;
    ASSERT_EQ(spanned.rest, want.rest) << text;
    std::string inPlace = text;
    form == TagForm::kElement ? DeleteElements(inPlace, name) : DeleteEmptyTags(inPlace, name);
    ASSERT_EQ(inPlace, want.rest) << text;
  }
}

TEST(ListOperations, OnePassAgreesWithTheLoopOnRandomMarkup) {
  std::mt19937 rng(20261222);
  for (int round = 0; round < 25000; ++round) {
    CheckAgainstTheLiteralLoop(RandomMarkup(rng));
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace qvr
