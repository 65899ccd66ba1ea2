#include "checker/model.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "checker/bodies.h"
#include "generator/unit.h"
#include "testing/randommarkup.h"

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
  ASSERT_EQ(main.methods.Count(), 2u);
  EXPECT_EQ(main.methods.BodyAt(8), 0u);                   // "m"
  EXPECT_EQ(main.methods.BodyAt(19), MethodPlaces::kOwn);  // "main"
  EXPECT_EQ(main.methods.BodyAt(74), 1u);                  // "n"
  EXPECT_TRUE(main.methods.Holds(66));
  EXPECT_FALSE(main.methods.Holds(20));
  ComponentView written;
  const Span span = model.PlaceAt(0).span;
  ReadComponent(model, model.Text().substr(span.begin, span.end - span.begin), false, written);
  ASSERT_EQ(written.methods.Count(), 1u);
  EXPECT_EQ(written.methods.BodyAt(33), MethodPlaces::kOwn);  // "a"
  EXPECT_EQ(written.methods.BodyAt(42), 0u);                  // "b"
  EXPECT_EQ(written.methods.Place(0), (Range{34, 52}));
  EXPECT_EQ(written.content, "a<METHOD>b</METHOD>c");
}

TEST(ComponentView, TakesAMethodJoinedAcrossAnotherForNoBody) {
  // The second method is joined across the first, around "<METH" + "OD>".
  const TemplateModel model("page.tpl",
                            "<COMPONENT CLASS=\"TA\">x<METH<METHOD>1</METHOD>OD>2</METHOD>y"
                            "</COMPONENT>");
  ComponentView c;
  const Span span = model.PlaceAt(0).span;
  ReadComponent(model, model.Text().substr(span.begin, span.end - span.begin), false, c);
  ASSERT_EQ(c.methods.Count(), 2u);
  EXPECT_TRUE(c.methods.Whole(0));
  EXPECT_FALSE(c.methods.Whole(1));
  EXPECT_TRUE(c.methods.Holds(36));                     // "1", in the whole one
  EXPECT_FALSE(c.methods.Holds(49));                    // "2", in the joined one only
  EXPECT_EQ(c.methods.BodyAt(22), MethodPlaces::kOwn);  // "x"
  EXPECT_EQ(c.methods.BodyAt(36), MethodPlaces::kNone);
  EXPECT_EQ(c.methods.BodyAt(49), MethodPlaces::kNone);
  EXPECT_EQ(c.methods.BodyAt(59), MethodPlaces::kOwn);  // "y"
}

// A template of very many sub-component tags gives their list up once the uses clause is
// checked, and still tells which units the clause names.
TEST(TemplateModel, NamesTheUnitsOfSubcomponentsOnceTheirListIsDropped) {
  std::string text = "<COMPONENT CLASS=\"TShop\">\n<WEBCOMPONENT NAME=\"Cart\" FILE=\"cart\"/>";
  for (int i = 0; i < 70000; ++i) text += "<WEBCOMPONENT/>";
  text += "\n</COMPONENT>\n";
  TemplateModel model("shop.tpl", text);
  ASSERT_GT(model.Index().subcomponents.size(), 70000u);
  model.DropSubcomponents();
  EXPECT_TRUE(model.Index().subcomponents.empty());
  EXPECT_TRUE(model.NamesUnitOf("Cart"));
  EXPECT_FALSE(model.NamesUnitOf("shop"));
}

// The generator walks the main component as its own text, the outside text dressed as a
// COMPONENT element; the checker walks the outside text where it stands. Each list, its VAR and
// its content are the same, on random templates of components cut and joined by the loop.
TEST(TemplateModel, WalksTheMainComponentAsTheGeneratorWalksItsText) {
  std::mt19937 rng(20261228);
  const auto places = [](const EntryList& list, std::size_t shift) {
    std::vector<Span> out;
    for (const Span& s : list.spans) out.push_back({s.begin - shift, s.end - shift});
    return out;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int n = static_cast<int>(rng() % 4); n > 0; --n) {
      text += rng() % 2 == 0 ? "<COMPONENT CLASS=\"TA\">" + RandomMarkup(rng) + "</COMPONENT>"
                             : RandomMarkup(rng);
    }
    const TemplateModel model("page.tpl", text);
    const std::string main = MainComponentText(model.Text(), model.Index().components);
    ASSERT_EQ(model.HasMain(), !main.empty()) << text;
    if (main.empty()) continue;
    const std::size_t head =
        main.size() - model.Main().size() - std::string_view("</COMPONENT>").size();
    ASSERT_EQ(main.substr(head, model.Main().size()), model.Main()) << text;
    const ComponentIndex generator = IndexComponent(main, Section::kInterface);
    ComponentView view;
    ReadComponent(model, model.Main(), true, view);
    EXPECT_EQ(places(generator.events, head), places(view.index.events, 0)) << text;
    EXPECT_EQ(places(generator.subcomponents, head), places(view.index.subcomponents, 0)) << text;
    EXPECT_EQ(places(generator.methods, head), places(view.index.methods, 0)) << text;
    // Where a view into the main text stands in the generator's text; npos for an empty one.
    const auto at = [](std::string_view part, std::string_view in, std::size_t shift) {
      return part.empty() ? std::string_view::npos
                          : static_cast<std::size_t>(part.data() - in.data()) + shift;
    };
    EXPECT_EQ(at(generator.varContent, main, 0), at(view.index.varContent, model.Main(), head))
        << text;
    EXPECT_EQ(generator.varContent.size(), view.index.varContent.size()) << text;
    const std::string_view content = IndexComponent(main, Section::kImplementation).content;
    EXPECT_EQ(at(content, main, 0), at(view.content, model.Main(), head)) << text;
    EXPECT_EQ(content.size(), view.content.size()) << text;
  }
}

}  // namespace
}  // namespace qvr
