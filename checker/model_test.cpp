#include "checker/model.h"

#include <gtest/gtest.h>

#include "checker/bodies.h"

namespace qvr {
namespace {

TEST(TemplateModel, SplitsLikeTheGeneratorAndPlacesTheOutsideText) {
  const TemplateModel model("a<COMPONENT>x</COMPONENT>b<COMPONENT>y</COMPONENT>c");
  ASSERT_EQ(model.components.size(), 3u);
  EXPECT_EQ(model.components[0].text, "<COMPONENT>x</COMPONENT>");
  EXPECT_EQ(model.components[1].text, "<COMPONENT>y</COMPONENT>");
  EXPECT_TRUE(model.components[2].main);
  EXPECT_EQ(model.outside, "abc");
  EXPECT_EQ(model.OffsetOf(model.outside.data()), 0u);
  EXPECT_EQ(model.OffsetOf(model.outside.data() + 1), 25u);
  EXPECT_EQ(model.OffsetOf(model.outside.data() + 2), 50u);
  EXPECT_EQ(model.OffsetOf(model.components[1].text.data() + 1), 27u);
}

TEST(TemplateModel, OutsideTextOfBlanksMakesNoMainComponent) {
  const TemplateModel model(" \r\n<COMPONENT>x</COMPONENT>\r\n");
  ASSERT_EQ(model.components.size(), 1u);
  EXPECT_FALSE(model.components[0].main);
}

TEST(TemplateModel, LeavesOutWhatTheLoopJoinsAcrossAnEarlierEntry) {
  // The second element is joined across the first, around "<COMP" + "ONENT>".
  const TemplateModel model("<COMP<COMPONENT>1</COMPONENT>ONENT>2</COMPONENT>");
  ASSERT_EQ(model.spans.size(), 2u);
  ASSERT_EQ(model.components.size(), 1u);
  EXPECT_EQ(model.components[0].text, "<COMPONENT>1</COMPONENT>");
  EXPECT_EQ(OutermostSpans(model.spans), (std::vector<Span>{{0, 48}}));
}

TEST(Bodies, PlaceEveryOffsetInItsComponentOrMethod) {
  const TemplateModel model(
      "<METHOD>m</METHOD>main<COMPONENT>a<METHOD>b</METHOD>c</COMPONENT><METHOD>n</METHOD>");
  const Bodies bodies(model);
  ASSERT_EQ(bodies.Components().size(), 2u);  // the written one, then the main one
  ASSERT_EQ(bodies.Components()[0].methods.size(), 1u);
  ASSERT_EQ(bodies.Components()[1].methods.size(), 2u);
  EXPECT_EQ(bodies.BodyAt(33), bodies.OwnBody(0));        // "a"
  EXPECT_EQ(bodies.BodyAt(42), bodies.MethodBody(0, 0));  // "b"
  EXPECT_EQ(bodies.BodyAt(8), bodies.MethodBody(1, 0));   // "m"
  EXPECT_EQ(bodies.BodyAt(19), bodies.OwnBody(1));        // "main"
  EXPECT_EQ(bodies.BodyAt(74), bodies.MethodBody(1, 1));  // "n"
  EXPECT_EQ(bodies.ComponentOf(bodies.MethodBody(1, 1)), 1);
  EXPECT_EQ(bodies.MethodOf(bodies.MethodBody(1, 1)), 1);
}

}  // namespace
}  // namespace qvr
