/*
 * Tests that listed sub-component tags become calls, first on the text alone and then through the
 * body translation. Hand-written cases fix the form of a call in markup and in code, which
 * occurrence wins when tags share an end, and that one scan from the left decides. Random texts
 * then compare the search by tag text, and the variant that takes places instead, with a literal
 * reference walk. The expected strings are built from the few constants and helpers at the top.
 */
#include "body/subcomponentcalls.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "scanner/tagscanner.h"
#include "scanner/vocabulary.h"
#include "testing/builders.h"
#include "testing/extractions.h"
#include "testing/references.h"

namespace qvr {
namespace {

// The line goes in as given, so it must hold no apostrophe: the translator writes one twice.
std::string Write(const std::string& line) { return " Outputstream.write('" + line + "');\r\n"; }
std::string Code(const std::string& line) { return line + "\r\n"; }

const std::string kCart = R"(<WEBCOMPONENT NAME="Cart" CLASS="TCart" FILE="cart"/>)";
const std::string kMenu = R"(<WEBCOMPONENT NAME="Menu"/>)";
// Only NAME reaches the statement, after an "f"; CLASS and FILE leave no trace in it.
const std::string kInMarkup = "<%fCart.execute;%>";
// The line breaks on both sides keep the call apart from code before and after it on the same
// line.
const std::string kInCode = "\r\nfCart.execute;\r\n";

struct PlaceCase {
  const char* what;
  std::string text;
  std::string expected;
};

TEST(PlaceSubcomponentCalls, EachOccurrenceByTheBlockStateAtIt) {
  // In "<%>" the one "%" serves both markers, so the tag after it stands in markup again.
  const PlaceCase cases[] = {
      {"in markup", "Hello " + kCart + " world", "Hello " + kInMarkup + " world"},
      {"in code", "<% if x then " + kCart + " %>", "<% if x then " + kInCode + " %>"},
      {"duplicates each at its place", kCart + "<%" + kCart + "%>" + kCart,
       kInMarkup + "<%" + kInCode + "%>" + kInMarkup},
      {"<%> opens and closes", "<%>" + kCart, "<%>" + kInMarkup},
      {"<%%> opens and closes", "<%%>" + kCart, "<%%>" + kInMarkup},
      {"%> in markup is text", "%>" + kCart, "%>" + kInMarkup},
      {"no nesting: first %> closes", "<%a<%b%>" + kCart, "<%a<%b%>" + kInMarkup},
      {"<% in code is text", "<%a<%b" + kCart + "%>", "<%a<%b" + kInCode + "%>"},
      {"unclosed block", "<% a " + kCart, "<% a " + kInCode},
      {"tag at the very end after a marker", "<%" + kCart, "<%" + kInCode},
      {"tag not in the list stays", kMenu + kCart, kMenu + kInMarkup},
      {"a marker inside a tag's text is not walked",
       R"(<WEBCOMPONENT NAME="Cart" CLASS="<%"/>)" + kCart, kInMarkup + kInMarkup},
      {"no closing /> at all", "<WEBCOMPONENT NAME=\"Cart\"", "<WEBCOMPONENT NAME=\"Cart\""},
  };
  // The second tag holds "<%" in its CLASS. It is replaced whole, so the block state stays markup
  // for the tag that follows. The Menu tag is left out on purpose, to show that an unlisted tag
  // stays.
  const TagTexts tags{kCart, R"(<WEBCOMPONENT NAME="Cart" CLASS="<%"/>)"};
  for (const auto& c : cases)
    EXPECT_EQ(PlaceSubcomponentCalls(c.text, Views(tags)), c.expected) << c.what;
}

TEST(PlaceSubcomponentCalls, MarkersSharingOneTagEnd) {
  const std::string inner = R"(<WEBCOMPONENT NAME="c"/>)";
  const std::string outer = "<WEBCOMPONENT x " + inner;
  EXPECT_EQ(PlaceSubcomponentCalls(outer, {inner}), "<WEBCOMPONENT x <%fc.execute;%>");
  EXPECT_EQ(PlaceSubcomponentCalls(outer, {outer}), "<%fc.execute;%>");
  // The inner tag comes first in the list, but the outer one begins earlier in the text, so list
  // order does not decide.
  EXPECT_EQ(PlaceSubcomponentCalls(outer, {inner, outer}), "<%fc.execute;%>") << "leftmost wins";

  std::string many;
  for (int i = 0; i < 1000; ++i) many += "<WEBCOMPONENT ";
  // Each marker is 14 characters, so this tag has 500 markers before the inner one. It fits only
  // at offset 7000 of the text, and the first 500 markers stay as they are.
  const std::string middle = many.substr(500 * 14) + inner;
  EXPECT_EQ(PlaceSubcomponentCalls(many + inner + "<%" + inner, {middle, inner}),
            many.substr(0, 500 * 14) + "<%fc.execute;%><%\r\nfc.execute;\r\n");
}

// The tags are taken in one scan from the left, each decided in the text with the earlier ones
// replaced; tag by tag, T would be replaced twice and the second tag, which ends in T, would
// be left as markup.
TEST(PlaceSubcomponentCalls, OneScanNotTagByTag) {
  const std::string t = R"(<WEBCOMPONENT NAME="a"/>)";
  const std::string text = t + "<WEBCOMPONENT " + t;
  const TagTexts tags = ListEmptyTags(text, kWebComponentTag.name);
  // The second entry runs from its own marker to the next "/>" and so holds the first tag's text
  // inside it.
  ASSERT_EQ(tags, (TagTexts{t, "<WEBCOMPONENT " + t}));
  EXPECT_EQ(PlaceSubcomponentCalls(text, Views(tags)), "<%fa.execute;%><%fa.execute;%>");
}

TEST(PlaceSubcomponentCalls, AgreesWithTheLiteralWalkOnRandomText) {
  // Split pieces such as "<", "%" and ">" let markers form across piece borders.
  const std::string pieces[] = {
      "<WEBCOMPONENT", " NAME=\"a\"", " NAME=\"b\"", "/>", "<%", "%>", "<", "%", ">", "x", "\r\n"};
  // A fixed seed repeats the same texts from run to run, so a failure can be reproduced.
  std::mt19937 random(5);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(0, 60);
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    for (int i = length(random); i > 0; --i) text += pieces[pick(random)];
    const TagTexts tags = ListEmptyTags(text, kWebComponentTag.name);
    const std::string want = LiteralPlaceSubcomponentCalls(text, tags);
    ASSERT_EQ(PlaceSubcomponentCalls(text, Views(tags)), want) << text;
    // From the list loop's places, when it joined none.
    const EntryList listed = ListEntries(text, kWebComponentTag.name, TagForm::kEmptyTag);
    // The places variant does not search, so it can only be given entries that are stretches of
    // the text itself.
    if (listed.joined.empty()) {
      ASSERT_EQ(PlaceListedCalls(text, listed.spans), want) << text;
    }
  }
}

TEST(PlaceSubcomponentCalls, NoTagsLeaveTheTextAlone) {
  EXPECT_EQ(PlaceSubcomponentCalls("a " + kCart + " <%", {}), "a " + kCart + " <%");
}

TEST(PlaceSubcomponentCalls, ThenTranslated) {
  const std::string content = "<VAR>n: Integer</VAR><h1>Shop</h1>" + kCart;
  EXPECT_EQ(TranslateBody(PlaceSubcomponentCalls(
                content, Views(ListEmptyTags(content, kWebComponentTag.name)))),
            Write("<h1>Shop</h1>") + Code("fCart.execute;"));

  // The call's line breaks end the code line " if a then ", whose blanks are kept; the blank left
  // before "%>" writes nothing.
  const std::string line = "Hello " + kCart + " world\r\n<% if a then " + kCart + " %>";
  EXPECT_EQ(TranslateBody(
                PlaceSubcomponentCalls(line, Views(ListEmptyTags(line, kWebComponentTag.name)))),
            Write("Hello ") + Code("fCart.execute;") + Write(" world") + Code(" if a then ") +
                Code("fCart.execute;"));
}

}  // namespace
}  // namespace qvr
