#include "sections/properties.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "testing/builders.h"
#include "testing/references.h"

namespace qvr {
namespace {

TEST(PropertyFields, FromPropertyLists) {
  struct Case {
    std::string list;
    std::string fields;
  };
  const Case cases[] = {
      {"Caption:string;Count:Integer", "  fCaption : string;\r\n  fCount : Integer;\r\n"},
      {"", ""},
      {"Count:Integer;", "  fCount : Integer;\r\n"},
      {"Count:Integer;;", "  fCount : Integer;\r\n  f : ;\r\n"},
      // Empty entries and entries without ":" have the empty name, and its type is that of
      // the first entry that begins with ":", if any.
      {";Count:Integer", "  f : ;\r\n  fCount : Integer;\r\n"},
      {"lost;;b:x", "  f : ;\r\n  f : ;\r\n  fb : x;\r\n"},
      {"lost;:T;:U", "  f : T;\r\n  f : T;\r\n  f : T;\r\n"},
      {"Mode:x:y", "  fMode : x=y;\r\n"},
      {"a=b:c", "  fa : b=c;\r\n"},
      // Names equal ignoring case share the first one's type; bytes from 128 up are not folded.
      {"Count:Integer;count:string;COUNT:Byte",
       "  fCount : Integer;\r\n  fcount : Integer;\r\n  fCOUNT : Integer;\r\n"},
      {"\xE4:x;\xC4:y", "  f\xE4 : x;\r\n  f\xC4 : y;\r\n"},
      {"a_1:x;A_1:y;a-1:z", "  fa_1 : x;\r\n  fA_1 : x;\r\n  fa-1 : z;\r\n"},
      // Nothing is trimmed.
      {"Count : Integer", "  fCount  :  Integer;\r\n"},
      {"a:x; b:y", "  fa : x;\r\n  f b : y;\r\n"},
      {"a:x;A :y", "  fa : x;\r\n  fA  : y;\r\n"},
      // A line break separates entries like ";".
      {"a:x\r\nb:y\nc:z", "  fa : x;\r\n  fb : y;\r\n  fc : z;\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildPropertyFields(c.list), c.fields) << c.list;
}

TEST(PropertyDeclarations, FromPropertyLists) {
  EXPECT_EQ(BuildPropertyDeclarations("Caption:string;Count:Integer"),
            " property Caption : string read fCaption write fCaption;\r\n"
            " property Count : Integer read fCount write fCount;\r\n");
  EXPECT_EQ(BuildPropertyDeclarations("n:x;N:y;"),
            " property n : x read fn write fn;\r\n property N : x read fN write fN;\r\n");
  EXPECT_EQ(BuildPropertyDeclarations("lost"), " property  :  read f write f;\r\n");
  EXPECT_EQ(BuildPropertyDeclarations(""), "");
}

// The type lookup must answer like the line list's value lookup, for short lists (searched
// directly) and long ones (through an index). Random lists over the characters that matter
// compare it with the literal rule.
TEST(PropertyFields, TypeLookupAgreesWithValueForName) {
  const std::string alphabet = "aAbB:;=\r\n \xE4\xC4";
  std::mt19937 random(20261222);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 80);  // long enough for lists past 16 entries
  for (int round = 0; round < 3000; ++round) {
    std::string list;
    for (int i = length(random); i > 0; --i) list.push_back(alphabet[pick(random)]);
    ASSERT_EQ(BuildPropertyFields(list), LiteralPropertyFields(list)) << list;
  }
  // Many names, so the index grows several times while it is made; each repeated in another
  // case with another type, and some without one.
  for (int round = 0; round < 20; ++round) {
    std::string list;
    for (int i = 0; i < 300; ++i) {
      const auto n = static_cast<unsigned>(random() % 150);
      list += (random() % 2 == 0 ? "p" : "P") + std::to_string(n);
      list += random() % 5 == 0 ? "" : ":T" + std::to_string(random() % 9);
      list += random() % 7 == 0 ? "\r\n" : ";";
    }
    ASSERT_EQ(BuildPropertyFields(list), LiteralPropertyFields(list)) << list;
  }
}

TEST(SubcomponentFields, ListFieldsAndProperties) {
  const std::string component =
      "<COMPONENT CLASS=\"TShop\">\r\n"
      "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" FILE=\"cart\"/>\r\n"
      "<METHOD NAME=\"m\"><WEBCOMPONENT NAME=\"Menu\" CLASS=\"TMenu\"/></METHOD>\r\n"
      "</COMPONENT>";
  EXPECT_EQ(ListSubcomponents(component), "Cart:TCart;Menu:TMenu");
  EXPECT_EQ(BuildSubcomponentFields(component), "  fCart : TCart;\r\n  fMenu : TMenu;\r\n");
  EXPECT_EQ(BuildSubcomponentProperties(component),
            " property Cart : TCart read fCart write fCart;\r\n"
            " property Menu : TMenu read fMenu write fMenu;\r\n");
}

TEST(SubcomponentFields, MissingAttributesAndDuplicateNames) {
  struct Case {
    std::string component;
    std::string list;
    std::string fields;
  };
  const Case cases[] = {
      {"<COMPONENT CLASS=\"T\">no tags</COMPONENT>", "", ""},
      {R"(<WEBCOMPONENT CLASS="TBox"/>)", ":TBox", "  f : TBox;\r\n"},
      {R"(<WEBCOMPONENT NAME="Box"/>)", "Box:", "  fBox : ;\r\n"},
      {R"(<WEBCOMPONENT NAME="Box" CLASS="TA"/><WEBCOMPONENT NAME="box" CLASS="TB"/>)",
       "Box:TA;box:TB", "  fBox : TA;\r\n  fbox : TA;\r\n"},
      {R"(<WEBCOMPONENT NAME="Box" CLASS="TA"/><WEBCOMPONENT NAME="Box" CLASS="TA"/>)",
       "Box:TA;Box:TA", "  fBox : TA;\r\n  fBox : TA;\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ListSubcomponents(c.component), c.list) << c.component;
    EXPECT_EQ(BuildSubcomponentFields(c.component), c.fields) << c.component;
  }
}

TEST(ComponentProperties, ReadFromTheComponentTag) {
  const std::string component =
      "<COMPONENT CLASS=\"TShop\" PROPERTIES=\"Caption:string;Count:Integer\">"
      "<EVENT NAME=\"x\" PROPERTIES=\"No:Way\"/></COMPONENT>";
  EXPECT_EQ(BuildComponentPropertyFields(component),
            "  fCaption : string;\r\n  fCount : Integer;\r\n");
  EXPECT_EQ(BuildComponentProperties(component),
            " property Caption : string read fCaption write fCaption;\r\n"
            " property Count : Integer read fCount write fCount;\r\n");
  for (const std::string bare : {"<COMPONENT CLASS=\"T\" PROPERTIES=\"\">x</COMPONENT>",
                                 "<COMPONENT CLASS=\"T\">x</COMPONENT>"}) {
    EXPECT_EQ(BuildComponentPropertyFields(bare), "") << bare;
    EXPECT_EQ(BuildComponentProperties(bare), "") << bare;
  }
}

}  // namespace
}  // namespace qvr
