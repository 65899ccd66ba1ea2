/*
 * Checks how tag names are recognized, first in the scan alone and then in the messages a template
 * gives. The first test walks a text with TagScan and compares the marks field by field. The
 * others hand ExpectOutputs pairs of a template and its expected messages, where an empty string
 * means that none may come. Lines and columns in the messages count from 1, so a change to a
 * template's text moves the positions expected beside it.
 */
#include "checker/tags.h"

#include <gtest/gtest.h>

#include "testing/checking.h"

namespace qvr {
namespace {

using testing::ExpectOutputs;

TEST(TagScan, FindsEveryNamingOfATag) {
  // Two places must give no mark: TABLE, which is neither a tag name in another case nor taken for
  // a slip of one, and the code block. The block stands too near the end for NextTagStart to read
  // sixteen bytes at a time, so its "<" is returned and NextAny drops it, "%" being no name
  // character.
  TagScan scan("<VAR>a</var><VARIANT></VAR ><Method><METHD></COMPONNET><TABLE><% x %>");
  std::vector<TagMark> marks;
  for (TagMark m{}; scan.Next(m);) marks.push_back(m);
  struct Want {
    std::size_t offset;
    Tag tag;
    Spelling spelling;
    bool closing, closedAtOnce;
  };
  // The closing VAR at 21 has a blank before its ">", so closedAtOnce is false though the spelling
  // is exact. The scan sets that field for opening tags too, as the mark at 0 shows.
  const Want want[] = {
      {0, Tag::kVar, Spelling::kExact, false, true},
      {6, Tag::kVar, Spelling::kOtherCase, true, true},
      {12, Tag::kVar, Spelling::kRunsOn, false, true},
      {21, Tag::kVar, Spelling::kExact, true, false},
      {28, Tag::kMethod, Spelling::kOtherCase, false, true},
      {36, Tag::kMethod, Spelling::kSlip, false, true},
      {43, Tag::kComponent, Spelling::kSlip, true, true},
  };
  // Fatal on a mismatch, because the loop below indexes want by the number of marks found.
  ASSERT_EQ(marks.size(), std::size(want));
  for (std::size_t i = 0; i < marks.size(); ++i) {
    EXPECT_EQ(marks[i].offset, want[i].offset) << i;
    EXPECT_EQ(marks[i].tag, want[i].tag) << i;
    EXPECT_EQ(marks[i].spelling, want[i].spelling) << i;
    EXPECT_EQ(marks[i].closing, want[i].closing) << i;
    EXPECT_EQ(marks[i].closedAtOnce, want[i].closedAtOnce) << i;
  }
}

// EVENTS is ended by the "/>" of the br after it, and VARIANT by the closing VAR; TYPEFACE has no
// closing TYPE after it, so it gives no message.
TEST(TagPrefix, Table) {
  ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\">\n<VARIANT>x</VAR>\n<EVENTS>a<br/>\n</COMPONENT>\n",
       "page.tpl:2:1: error: \"<VARIANT\" is read as a VAR tag: tag names match as prefixes; "
       "write markup tags in lower case [tag-prefix]\n"
       "page.tpl:3:1: error: \"<EVENTS\" is read as an EVENT tag: tag names match as prefixes; "
       "write markup tags in lower case [tag-prefix]\n"},
      // Nothing takes it when nothing could end it.
      {"<p><TYPEFACE>x</p>\n", ""},
  });
}

// The opening COMPONENT tag takes 22 columns, so what follows it stands at column 23; the event
// tag is 21 long, which puts Const at 44. A lower-case method gets a message of its own, since the
// element is still listed when case is ignored.
TEST(TagCase, Table) {
  ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\"><method NAME=\"M\">a</method><METHOD NAME=\"N\">b</METHOD>"
       "</COMPONENT>\n",
       "page.tpl:1:23: error: \"<method\" is taken for a METHOD element only in part: the "
       "element is listed ignoring case, but what it holds is read from upper-case tags only; "
       "write \"<METHOD\" [tag-case]\n"},
      // Meant as the template's tag: it writes the tag's attributes, or the element's closing
      // tag follows it.
      {"<COMPONENT CLASS=\"TA\"><event NAME=\"OnBuy\"/><Const>A = 1;</Const></COMPONENT>\n",
       "page.tpl:1:23: error: \"<event\" is no tag of the generator, which takes tag names in "
       "upper case only, so it is written into the page with what it holds; write \"<EVENT\" "
       "[tag-case]\n"
       "page.tpl:1:44: error: \"<Const\" is no tag of the generator, which takes tag names in "
       "upper case only, so it is written into the page with what it holds; write \"<CONST\" "
       "[tag-case]\n"},
      // A VAR in another case holding declarations; but HTML's <var>...</var> holds none.
      {"<p><Var>i: Integer</Var> and <var>x: y</var></p>\n",
       "page.tpl:1:4: error: \"<Var\" is no tag of the generator, which takes tag names in upper "
       "case only, so it is written into the page with what it holds; write \"<VAR\" "
       "[tag-case]\n"},
      // Markup of another kind that shares a name: Vue's <component>, HTML's <var>.
      {"<component :is=\"view\" class=\"x\"></component><var>n</var>\n", ""},
  });
}

TEST(SelfClosing, Table) {
  ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\">\n<EVENT NAME=\"OnBuy\">\n<p>Buy</p>\n<br/>\n</COMPONENT>\n",
       "page.tpl:2:20: error: EVENT tag ends with \">\" where \"/>\" is needed: the generator "
       "takes the text up to the next \"/>\" as part of the tag and cuts it out of the page; "
       "write \"/>\" [self-closing]\n"
       "page.tpl:4:4: note: the generator's EVENT tag ends here\n"},
      {"<COMPONENT CLASS=\"TA\"><WEBCOMPONENT NAME=\"C\" CLASS=\"TC\"></WEBCOMPONENT>"
       "</COMPONENT>\n",
       "page.tpl:1:56: error: WEBCOMPONENT tag does not end with \"/>\" and no \"/>\" follows, "
       "so the generator takes it for no tag and writes it into the page; end it with \"/>\" "
       "[self-closing]\n"},
  });
}

TEST(UnterminatedTag, Table) {
  // The first "/>" of the EVENT tag lies inside the value "a/>b", which leaves a single quote mark
  // before it, hence the odd count. In the second template the quote opened before TA is never
  // closed, so every later ">" counts as quoted.
  ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\"><EVENT NAME=\"a/>b\"/></COMPONENT>\n",
       "page.tpl:1:23: error: the double quotes of this EVENT tag do not pair up before its "
       "\"/>\", so the generator reads none of its attributes: a closing quote is missing, or a "
       "value holds \"/>\" [unterminated-tag]\n"},
      {"<COMPONENT CLASS=\"TA><p>x</p></COMPONENT>\n",
       "page.tpl:1:1: error: COMPONENT tag never ends: no \">\" follows outside double quotes, so "
       "the generator reads none of its attributes and no content; a closing quote is missing "
       "[unterminated-tag]\n"},
      // A ">" inside a quoted value does not end the tag.
      {"<COMPONENT CLASS=\"TA\"><METHOD NAME=\"M\" PARAMETERS=\"a: TList<Integer>\"></METHOD>"
       "</COMPONENT>\n",
       ""},
  });
}

// The same check as in the Table test above, but with warnings where the text fits the tag. EVENTS
// there is also one letter too long, yet an error: it has no attribute, while EVENTT and METHODS
// here carry a NAME. In VARi the name runs straight into the declaration with no ">" of its own,
// so it stays an error.
TEST(TagPrefix, AsMeant) {
  ExpectOutputs({
      // One letter more, or an attribute written on to the name: read as the tag, as meant.
      {"<COMPONENT CLASS=\"TA\">\n"
       "<VARR>i: Integer</VAR>\n"
       "<EVENTT NAME=\"OnBuy\"/>\n"
       "<EVENTNAME=\"OnSell\"/>\n"
       "<METHODS NAME=\"M\">x</METHOD>\n"
       "</COMPONENT>\n",
       "page.tpl:2:1: warning: \"<VARR\" is read as a VAR tag, as it seems meant: tag names "
       "match as prefixes; write \"<VAR\" [tag-prefix]\n"
       "page.tpl:3:1: warning: \"<EVENTT\" is read as an EVENT tag, as it seems meant: tag "
       "names match as prefixes; write \"<EVENT\" [tag-prefix]\n"
       "page.tpl:4:1: warning: \"<EVENTNAME\" is read as an EVENT tag, as it seems meant: tag "
       "names match as prefixes; write \"<EVENT\" [tag-prefix]\n"
       "page.tpl:5:1: warning: \"<METHODS\" is read as a METHOD tag, as it seems meant: tag "
       "names match as prefixes; write \"<METHOD\" [tag-prefix]\n"},
      // But not one whose ">" is lost: it takes in what follows.
      {"<COMPONENT CLASS=\"TA\"><VARi: Integer</VAR></COMPONENT>\n",
       "page.tpl:1:23: error: \"<VARi\" is read as a VAR tag that runs on into what follows: is "
       "its \">\" missing after \"<VAR\"? [tag-prefix]\n"},
  });
}

}  // namespace
}  // namespace qvr
