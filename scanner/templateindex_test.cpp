#include "scanner/templateindex.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "scanner/strings.h"
#include "testing/randommarkup.h"

namespace qvr {
namespace {

std::vector<std::size_t> Places(PlaceView view) { return {view.begin(), view.end()}; }

// A component as the unit walks it: kUnit's index kept, then the implementation's read back,
// against the implementation's own walk and, for a body read in place, the body's own walk.
void CheckKept(const std::vector<std::string>& texts, const std::vector<bool>& whole) {
  KeptIndexes kept(texts.size());
  ComponentIndex index;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // A whole component's content is found from its ends, or given by the walk.
    IndexComponent(texts[i], whole[i] && i % 2 == 0 ? Section::kUnitWhole : Section::kUnit, index);
    kept.Keep(index, whole[i]);
  }
  static const WalkPlan kBodyPlan({}, {}, kBodyTexts);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string& text = texts[i];
    const ComponentIndex want = IndexComponent(text, Section::kImplementation);
    ComponentIndex got;
    kept.Implementation(i, text, got);
    ASSERT_EQ(got.content.data(), want.content.data()) << text;
    ASSERT_EQ(got.content.size(), want.content.size()) << text;
    ASSERT_EQ(got.varContent, want.varContent) << text;
    ASSERT_EQ(got.subcomponents.spans, want.subcomponents.spans) << text;
    ASSERT_EQ(got.methods.spans, want.methods.spans) << text;
    const bool joined = !want.subcomponents.joined.empty() || !want.methods.joined.empty();
    if (joined || !want.subcomponents.empty()) {
      ASSERT_EQ(got.bodyPlaces, nullptr) << text;
      continue;
    }
    ASSERT_NE(got.bodyPlaces, nullptr) << text;
    Collected body;
    CollectTags(TrimView(want.content), kBodyPlan, body);
    for (std::size_t k = 0; k < kBodyTexts.size(); ++k) {
      ASSERT_EQ(Places((*got.bodyPlaces)[k]), Places(PlaceView(body.places[k])))
          << kBodyTexts[k].text << " in " << text;
    }
  }
}

// Random content in a component: whole as the list loop takes one, dressed as the main
// component with text after its first closing tag, or with markers in its opening tag.
TEST(KeptIndexes, GiveTheImplementationsIndexAndTheBodysPlaces) {
  std::mt19937 rng(20261225);
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> texts;
    std::vector<bool> whole;
    for (int k = 0; k < 4; ++k) {
      std::string inner = RandomMarkup(rng);
      if (inner.find("</COMPONENT") != std::string::npos) continue;
      if (rng() % 3 == 0) inner = " \r\n" + inner + "\r\n <%x%> \r\n";
      switch (rng() % 3) {
        case 0:
          texts.push_back("<COMPONENT NAME=\"A\">" + inner + "</COMPONENT>");
          whole.push_back(true);
          break;
        case 1:
          texts.push_back("<COMPONENT CLASS=\"_M\" PROPERTIES=\"\">" + inner +
                          "</COMPONENT> <%y%><VAR>" + RandomMarkup(rng) + "</COMPONENT>");
          whole.push_back(false);
          break;
        default:
          texts.push_back("<COMPONENT NAME=\"<%<VAR\">" + inner + "</COMPONENT>");
          whole.push_back(true);
          break;
      }
    }
    CheckKept(texts, whole);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// Bodies with places enough to be kept where the walk put them, among small ones.
TEST(KeptIndexes, TakeTheManyPlacesOfALargeBody) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    std::string large;
    while (large.size() < 200000) {
      // No sub-component, whose body would be a copy, nor METHOD elements the loop joins.
      static constexpr std::array<std::string_view, 12> kPieces = {"<%x%>",
                                                                   "<VAR>",
                                                                   "</VAR>",
                                                                   "<var>",
                                                                   "<EVENT NAME=\"E\"/>",
                                                                   "<TYPE>t</TYPE>",
                                                                   "<CONST>c</CONST>",
                                                                   "<%",
                                                                   "%>",
                                                                   "\r\n",
                                                                   "text of some length",
                                                                   " <"};
      large += kPieces[rng() % kPieces.size()];
    }
    CheckKept(
        {"<COMPONENT NAME=\"<%\"> <VAR>" + large + "\r\n</COMPONENT>",
         "<COMPONENT NAME=\"B\"><%y%></COMPONENT>",
         "<COMPONENT CLASS=\"_M\" PROPERTIES=\"\">\r\n" + large + " </COMPONENT><%z%></COMPONENT>"},
        {true, true, false});
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace qvr
