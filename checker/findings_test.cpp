/*
 * Checks a collector of checker findings and the escaping of text for one-line output. Errors and
 * warnings are added with a range, a message function and the values it reads; Take then ends the
 * collecting and gives the kept findings with their counts. The cases pin the order by place, the
 * limit, the severity a check accepts and what Printable escapes.
 */
#include "checker/findings.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qvr {
namespace {

std::string Said(const Values& v) { return "at " + std::to_string(v.Number(0)); }

// Findings made at these places, in this order, one value each: the place.
Findings::Kept Made(std::size_t limit, std::initializer_list<std::size_t> places) {
  Findings findings(limit);
  for (const std::size_t at : places) {
    // Even places become errors and odd ones warnings, so the counts follow from the list: of 40,
    // 11, 30, 10, 51, 20, four are even and two odd.
    if (at % 2 == 0) {
      findings.Error(Check::kUnclosedElement, RangeAt(at, 1), Said, {at});
    } else {
      findings.Warning(Check::kUnknownTag, RangeAt(at, 1), Said, {at});
    }
  }
  return std::move(findings).Take();
}

std::vector<std::size_t> PlacesOf(const Findings::Kept& kept) {
  std::vector<std::size_t> places;
  for (const Finding& f : kept.findings) places.push_back(f.range.begin);
  return places;
}

TEST(Findings, KeepTheFirstByPlaceUpToTheLimitAndCountTheRest) {
  const Findings::Kept kept = Made(3, {40, 11, 30, 10, 51, 20});
  // The limit keeps the lowest places, though 40 and 30 were made earlier; the counts still
  // include the three findings dropped.
  EXPECT_EQ(PlacesOf(kept), (std::vector<std::size_t>{10, 11, 20}));
  EXPECT_EQ(kept.errors, 4u);
  EXPECT_EQ(kept.warnings, 2u);
  // A limit of 0 means no limit: all six come back, still sorted by place.
  EXPECT_EQ(PlacesOf(Made(0, {40, 11, 30, 10, 51, 20})),
            (std::vector<std::size_t>{10, 11, 20, 30, 40, 51}));
}

TEST(Findings, AtOnePlaceKeepTheOrderTheyWereMadeIn) {
  Findings findings(2);
  findings.Error(Check::kUnclosedElement, RangeAt(5, 1), Said, {1});
  findings.Error(Check::kUnclosedElement, RangeAt(5, 1), Said, {2});
  EXPECT_FALSE(findings.Keeps(5));  // a third one there comes after both
  EXPECT_TRUE(findings.Keeps(4));
  // Made although Keeps(5) is false: it is dropped from the list but counted, so errors is 3 with
  // two findings kept.
  findings.Error(Check::kUnclosedElement, RangeAt(5, 1), Said, {3});
  const Findings::Kept kept = std::move(findings).Take();
  ASSERT_EQ(kept.findings.size(), 2u);
  EXPECT_EQ(kept.findings[0].Message(), "at 1");
  EXPECT_EQ(kept.findings[1].Message(), "at 2");
  EXPECT_EQ(kept.errors, 3u);
}

TEST(Findings, MessagesAndNotesAreMadeFromTheValuesWhenAsked) {
  Findings findings;
  // The note's function reads the values of the finding it is chained to, so Text(0) is "inner"
  // there too.
  findings
      .Error(Check::kNestedElement, {3, 9},
             [](const Values& v) {
               return std::string(v.Text(0)) + "/" + std::to_string(v.Number(1));
             },
             {"inner", std::size_t{7}})
      .Note({0, 2}, [](const Values& v) { return "outer of " + std::string(v.Text(0)); });
  const Findings::Kept kept = std::move(findings).Take();
  ASSERT_EQ(kept.findings.size(), 1u);
  const Finding& f = kept.findings[0];
  EXPECT_EQ(f.range, (Range{3, 9}));
  EXPECT_EQ(f.Message(), "inner/7");
  ASSERT_EQ(f.Notes().size(), 1u);
  EXPECT_EQ(f.Notes()[0].range, (Range{0, 2}));
  EXPECT_EQ(f.NoteMessage(f.Notes()[0]), "outer of inner");
}

TEST(Findings, ACheckReportsOnlyAsTheTableSays) {
  Findings findings;
  EXPECT_THROW(findings.Warning(Check::kUnclosedElement, {0, 1}, Said), std::logic_error);
  EXPECT_THROW(findings.Error(Check::kJoinedLines, {0, 1}, Said), std::logic_error);
  EXPECT_NO_THROW(findings.Warning(Check::kAttributeSyntax, {0, 1}, Said));
  EXPECT_NO_THROW(findings.Error(Check::kAttributeSyntax, {0, 1}, Said));
}

TEST(Printable, WritesWhatCouldBreakTheLineAsAnEscape) {
  struct Case {
    std::string_view text, want;
  };
  using namespace std::string_view_literals;
  // The sv suffix keeps the full length of a literal holding a NUL, which would otherwise end at
  // "nul". U+0085 (C2 85) and the no-break space (C2 A0) share a lead byte, so that byte alone
  // must not decide.
  const Case cases[] = {
      {"a\r\nb", "a\\r\\nb"},
      {"tab\there", "tab\\there"},
      {"\x1b[2J\x07\x7f"sv, "\\x1b[2J\\x07\\x7f"},
      {"nul\0end"sv, "nul\\x00end"},
      {"line\u2028para\u2029next\u0085", "line\\u2028para\\u2029next\\u0085"},
      // Text that breaks no line stays as it is, backslashes and other UTF-8 included.
      {"dir\\x.tpl caf\u00e9 \u2030", "dir\\x.tpl caf\u00e9 \u2030"},
      {"nbsp\u00a0 cut\xE2\x80"sv, "nbsp\u00a0 cut\xE2\x80"sv},
      {"\xC2"sv, "\xC2"sv},
  };
  for (const Case& c : cases) EXPECT_EQ(Printable(c.text), c.want) << c.want;
}

}  // namespace
}  // namespace qvr
