/*
 * Pins down, byte for byte, the event type, storage field and property lines made from EVENT tags.
 * Each test hands a small template text to the three builders and compares whole strings, so
 * spacing, the CRLF at each line's end and the order of lines all count. The cases cover tag
 * order, repeated tags, missing or blank attributes and tags nested in other tags.
 */
#include "sections/events.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/builders.h"

namespace qvr {
namespace {

TEST(EventDeclarations, TypesFieldsAndPropertiesInTagOrder) {
  // The second tag has plain text before it and no parameters: the text must leave no trace in the
  // output, and the type line must go without brackets.
  const std::string component =
      "<COMPONENT CLASS=\"TShop\">\r\n"
      "<EVENT NAME=\"OnLogin\" PARAMETERS=\"Sender: TObject; const User: string\"/>\r\n"
      "text <EVENT NAME=\"OnCheck\" RETURN=\"Boolean\"/>\r\n"
      "</COMPONENT>";
  EXPECT_EQ(BuildEventTypes(component),
            " TOnLogin = procedure(Sender: TObject; const User: string) of object;\r\n"
            " TOnCheck = function:Boolean of object;\r\n");
  EXPECT_EQ(BuildEventFields(component),
            "  fOnLogin : TOnLogin ;\r\n"
            "  fOnCheck : TOnCheck ;\r\n");
  EXPECT_EQ(BuildEventProperties(component),
            " property OnLogin : TOnLogin read fOnLogin write fOnLogin ;\r\n"
            " property OnCheck : TOnCheck read fOnCheck write fOnCheck ;\r\n");
}

// Each line names its own tag's event, also where tags repeat one another.
TEST(EventDeclarations, RepeatedTagsEachGiveTheirLines) {
  // The second A repeats its neighbour, B ends the run, and the last A follows a different tag. A
  // line kept from the previous tag must therefore be dropped at B and again at the last A.
  const std::string component = R"(<EVENT NAME="A"/><EVENT NAME="A"/><EVENT NAME="B"/>)"
                                R"(<EVENT NAME="A"/>)";
  EXPECT_EQ(BuildEventFields(component),
            "  fA : TA ;\r\n  fA : TA ;\r\n  fB : TB ;\r\n  fA : TA ;\r\n");
  EXPECT_EQ(BuildEventProperties(component),
            " property A : TA read fA write fA ;\r\n property A : TA read fA write fA ;\r\n"
            " property B : TB read fB write fB ;\r\n property A : TA read fA write fA ;\r\n");
}

TEST(EventDeclarations, NoEventTagsGiveNothing) {
  // EVENTS begins with the tag name EVENT but is another tag, so it must give no line.
  for (const std::string component : {"", "<COMPONENT CLASS=\"T\">plain <EVENTS></COMPONENT>"}) {
    EXPECT_EQ(BuildEventTypes(component), "") << component;
    EXPECT_EQ(BuildEventFields(component), "") << component;
    EXPECT_EQ(BuildEventProperties(component), "") << component;
  }
}

// The event type line is where the attributes interact; each row is a whole component.
TEST(EventDeclarations, TypeLineFromAttributes) {
  struct Case {
    const char* component;
    const char* types;
  };
  // In the first row a RETURN of blanks counts as none, so the line stays a procedure, and the
  // missing name leaves a bare T. In the third, PARAMETERS and PARAMS are joined with nothing
  // between them; the "; " comes from the PARAMS value itself.
  const Case cases[] = {
      {R"(<EVENT RETURN="   "/>)", " T = procedure of object;\r\n"},
      {R"(<EVENT NAME="E" RETURN=" Boolean"/>)", " TE = function: Boolean of object;\r\n"},
      {R"(<EVENT NAME="E" PARAMETERS="a: Integer" PARAMS="; b: string"/>)",
       " TE = procedure(a: Integer; b: string) of object;\r\n"},
      {R"(<EVENT NAME="E" PARAMS="x: Byte" RETURN="Word"/>)",
       " TE = function(x: Byte):Word of object;\r\n"},
      // Nothing carries over from the event before.
      {R"(<EVENT NAME="A" PARAMETERS="p: Byte" RETURN="Word"/><EVENT NAME="B"/>)",
       " TA = function(p: Byte):Word of object;\r\n TB = procedure of object;\r\n"},
      // A tag written as the one before reads the same; one that differs only late, or is
      // longer, reads its own.
      {R"(<EVENT NAME="A"/><EVENT NAME="A"/><EVENT NAME="AB"/><EVENT NAME="A" RETURN="W"/>)"
       R"(<EVENT NAME="A"/>)",
       " TA = procedure of object;\r\n TA = procedure of object;\r\n TAB = procedure of object;\r\n"
       " TA = function:W of object;\r\n TA = procedure of object;\r\n"},
      // Values are copied untrimmed, spaces included.
      {R"(<EVENT NAME=" On X " PARAMETERS=" a "/>)", " T On X  = procedure( a ) of object;\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildEventTypes(c.component), c.types) << c.component;
}

TEST(EventDeclarations, MissingNameStillGivesEveryLine) {
  // Without a NAME only the prefixes remain, and the property line keeps the two spaces that stood
  // around the name.
  const std::string component = R"(<EVENT PARAMETERS="a: Integer"/>)";
  EXPECT_EQ(BuildEventFields(component), "  f : T ;\r\n");
  EXPECT_EQ(BuildEventProperties(component), " property  : T read f write f ;\r\n");
}

TEST(EventDeclarations, TagsInsideMethodsAndDuplicatesCountEach) {
  // A tag inside a METHOD counts like one directly in the component, and the second OnA is not
  // merged with the first, so three tags give three lines.
  const std::string component =
      "<COMPONENT CLASS=\"T\"><EVENT NAME=\"OnA\"/>"
      "<METHOD NAME=\"m\">x<EVENT NAME=\"OnA\"/>y<EVENT NAME=\"OnB\"/></METHOD></COMPONENT>";
  EXPECT_EQ(BuildEventFields(component),
            "  fOnA : TOnA ;\r\n  fOnA : TOnA ;\r\n  fOnB : TOnB ;\r\n");
  EXPECT_EQ(BuildEventTypes(component),
            " TOnA = procedure of object;\r\n TOnA = procedure of object;\r\n"
            " TOnB = procedure of object;\r\n");
}

}  // namespace
}  // namespace qvr
