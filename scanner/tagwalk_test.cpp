#include "scanner/tagwalk.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <span>

#include "scanner/strings.h"
#include "testing/randommarkup.h"
#include "testing/references.h"

namespace qvr {
namespace {

constexpr std::array<LoopQuery, 7> kLoops = {{{"VAR", TagForm::kElement},
                                              {"EVENT", TagForm::kEmptyTag},
                                              {"METHOD", TagForm::kElement},
                                              {"COMPONENT", TagForm::kElement},
                                              {"WEBCOMPONENT", TagForm::kEmptyTag},
                                              {"VAR", TagForm::kEmptyTag},
                                              {"TYPE", TagForm::kElement}}};
constexpr std::array<std::string_view, 4> kFirsts = {"<VAR", "</VAR>", "<COMPONENT",
                                                     "</COMPONENT>"};

// Every loop of one walk against the list loop taken on its own, and against the literal one.
void CheckWalk(const std::string& text, const WalkPlan& plan, std::span<const LoopQuery> loops,
               std::span<const std::string_view> firsts) {
  const TagWalk walk = WalkTags(text, plan);
  ASSERT_EQ(walk.loops.size(), loops.size());
  for (std::size_t k = 0; k < loops.size(); ++k) {
    const EntryList want = ListEntries(text, loops[k].name, loops[k].form);
    const EntryList& got = walk.loops[k];
    ASSERT_EQ(got.spans, want.spans) << loops[k].name << " in " << text;
    const Extraction literal = LiteralListLoop(text, loops[k].name, loops[k].form);
    ASSERT_EQ(got.size(), literal.entries.size()) << text;
    for (std::size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got.Text(text, i), literal.entries[i]) << loops[k].name << " in " << text;
    }
  }
  for (std::size_t k = 0; k < firsts.size(); ++k) {
    ASSERT_EQ(walk.firsts[k], text.find(firsts[k])) << firsts[k] << " in " << text;
  }
}

void CheckWalk(const std::string& text) {
  static const WalkPlan kPlan(kLoops, kFirsts);
  CheckWalk(text, kPlan, kLoops, kFirsts);
}

// Every place of each text, exact or folded, against a search at every place.
void CheckCollect(const std::string& text) {
  static constexpr std::array<CollectQuery, 5> kTexts = {
      {{"<VAR", true}, {"</METHOD>", true}, {"<EVENT", false}, {"</VAR>", true}, {"<%", false}}};
  static const WalkPlan kPlan({}, {}, kTexts);
  Collected got;
  CollectTags(text, kPlan, got);
  for (std::size_t k = 0; k < kTexts.size(); ++k) {
    std::vector<std::size_t> want;
    const std::string_view pattern = kTexts[k].text;
    for (std::size_t p = 0; p + pattern.size() <= text.size(); ++p) {
      const std::string_view here = std::string_view(text).substr(p, pattern.size());
      if (here == pattern) {
        want.push_back(2 * p + 1);
      } else if (kTexts[k].folded && EqualsFolded(here, pattern)) {
        want.push_back(2 * p);
      }
    }
    ASSERT_EQ(std::vector<std::size_t>(got.places[k].begin(), got.places[k].end()), want)
        << pattern << " in " << text;
    ASSERT_EQ(got.places[k].size(), want.size()) << pattern << " in " << text;
  }
}

TEST(WalkTags, AgreesWithEachListLoopOnRandomMarkup) {
  std::mt19937 rng(20261225);
  for (int round = 0; round < 30000; ++round) {
    const std::string text = RandomMarkup(rng);
    CheckWalk(text);
    CheckCollect(text);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// Long texts, so that the walk's blocks of sixteen and the seams cross them.
TEST(WalkTags, AgreesOnLongMarkup) {
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    while (text.size() < 2000) text += RandomMarkup(rng);
    CheckWalk(text);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// A walk that looks for few tags (the template's) passes over "<" that begin nothing in its
// block test where they stand dense: stretches of them, long enough to turn that on, between
// and around random markup, so that the tags stand on both sides of where it turns on and off.
TEST(WalkTags, AgreesWhereTheBlockTestPassesOverDenseTags) {
  static constexpr std::array<LoopQuery, 4> kFew = {{{"COMPONENT", TagForm::kElement},
                                                     {"TYPE", TagForm::kElement},
                                                     {"CONST", TagForm::kElement},
                                                     {"WEBCOMPONENT", TagForm::kEmptyTag}}};
  static constexpr std::array<std::string_view, 1> kFewFirsts = {"<COMPONENT"};
  static const WalkPlan kPlan(kFew, kFewFirsts);
  static constexpr std::array<std::string_view, 5> kDense = {"<%x%>", "<p>", "<VAR></VAR>", "<%<a",
                                                             "<td></td>"};
  std::mt19937 rng(23);
  for (int round = 0; round < 200; ++round) {
    std::string text;
    while (text.size() < 12000) {
      const std::string_view dense = kDense[rng() % kDense.size()];
      for (std::size_t k = rng() % 1500; k > 0; --k) text += dense;
      for (std::size_t k = rng() % 4; k > 0; --k) text += RandomMarkup(rng);
    }
    CheckWalk(text, kPlan, kFew, kFewFirsts);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace qvr
