#include "checker/model.h"

#include <gtest/gtest.h>

#include "checker/bodies.h"

namespace qvr {
namespace {

TEST(TemplateModel, SplitsLikeTheGeneratorAndPlacesTheOutsideText) {
  const TemplateModel model("page.tpl", "a<COMPONENT>x</COMPONENT>b<COMPONENT>y</COMPONENT>c");
  ASSERT_EQ(model.PlaceCount(), 2u);
  EXPECT_EQ(model.PlaceAt(0).span, (Span{1, 25}));
  EXPECT_EQ(model.PlaceAt(1).span, (Span{26, 50}));
  ASSERT_TRUE(model.HasMain());
  EXPECT_EQ(model.Main(), "abc");
  EXPECT_EQ(model.OffsetOf(model.Main().data()), 0u);
  EXPECT_EQ(model.OffsetOf(model.Main().data() + 1), 25u);
  EXPECT_EQ(model.OffsetOf(model.Main().data() + 2), 50u);
  EXPECT_EQ(model.RangeOf(model.Main().substr(1, 2)), (Range{25, 51}));
}

TEST(TemplateModel, ReadsOneOutsidePieceWhereItStands) {
  const TemplateModel model("page.tpl", "<COMPONENT>x</COMPONENT><p>main</p>");
  ASSERT_TRUE(model.HasMain());
  EXPECT_EQ(model.Main().data(), model.Text().data() + 24);
  EXPECT_EQ(model.OffsetOf(model.Main().data() + 3), 27u);
}

TEST(TemplateModel, OutsideTextOfBlanksMakesNoMainComponent) {
  const TemplateModel model("page.tpl", " \r\n<COMPONENT>x</COMPONENT>\r\n");
  EXPECT_EQ(model.PlaceCount(), 1u);
  EXPECT_FALSE(model.HasMain());
}

TEST(TemplateModel, LeavesOutWhatTheLoopJoinsAcrossAnEarlierEntry) {
  // The second element is joined across the first, around "<COMP" + "ONENT>".
  const TemplateModel model("page.tpl", "<COMP<COMPONENT>1</COMPONENT>ONENT>2</COMPONENT>x");
  ASSERT_EQ(model.Index().components.size(), 2u);
  ASSERT_EQ(model.PlaceCount(), 1u);
  EXPECT_EQ(model.PlaceAt(0).span, (Span{0, 48}));
  EXPECT_EQ(model.PlaceAt(0).entry, ComponentPlace::kJoined);
  EXPECT_EQ(model.Main(), "x");
}

TEST(ComponentView, PlacesEveryOffsetInItsOwnBodyOrAMethod) {
  const TemplateModel model("page.tpl",
                            "<METHOD>m</METHOD>main<COMPONENT>a<METHOD>b</METHOD>c</COMPONENT>"
                            "<METHOD>n</METHOD>");
  ComponentView main;
  ReadComponent(model, model.Main(), true, main);
  ASSERT_EQ(main.methods.size(), 2u);
  EXPECT_EQ(main.BodyAt(8), 0u);                    // "m"
  EXPECT_EQ(main.BodyAt(19), ComponentView::kOwn);  // "main"
  EXPECT_EQ(main.BodyAt(74), 1u);                   // "n"
  ComponentView written;
  const Span span = model.PlaceAt(0).span;
  ReadComponent(model, model.Text().substr(span.begin, span.end - span.begin), false, written);
  ASSERT_EQ(written.methods.size(), 1u);
  EXPECT_EQ(written.BodyAt(33), ComponentView::kOwn);  // "a"
  EXPECT_EQ(written.BodyAt(42), 0u);                   // "b"
  EXPECT_EQ(written.content, "a<METHOD>b</METHOD>c");
}

}  // namespace
}  // namespace qvr
