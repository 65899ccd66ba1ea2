/*
 * Checks the Pascal text made from METHOD elements, from the heading alone through the declaration
 * lines to whole implementations. Each stage is compared as an exact string, so spaces, empty
 * lines and CR LF pairs are part of what is fixed. The later tests look into the body:
 * sub-component tags become calls where they stand, and the opening tag has no say in what counts
 * as code.
 */
#include "body/methods.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/builders.h"

namespace qvr {
namespace {

// Attributes and body go in as they are, so a case can hold odd quoting, a VAR element or code
// blocks.
std::string Method(const std::string& attributes, const std::string& body) {
  return "<METHOD " + attributes + ">" + body + "</METHOD>";
}

// PARAMETERS and PARAMS are joined in that order with nothing put between, so the "; " has to come
// from the first value. A blank parameter text still gives "( )", while a blank RETURN leaves a
// procedure; a RETURN that names a type keeps its leading space.
TEST(BuildMethodHeader, KindParametersAndResult) {
  struct Case {
    std::string attributes;
    std::string declaration;
  } cases[] = {
      {R"(NAME="Hello" PARAMETERS="Who: string")", "procedure Hello(Who: string);"},
      {R"(NAME="m")", "procedure m;"},
      {R"(NAME="m" PARAMS="")", "procedure m;"},
      {R"(NAME="m" PARAMETERS="a: Integer; " PARAMS="b: string")",
       "procedure m(a: Integer; b: string);"},
      {R"(NAME="m" PARAMS="b: string")", "procedure m(b: string);"},
      {R"(NAME="m" PARAMETERS=" ")", "procedure m( );"},
      {R"(NAME="m" RETURN="Integer")", "function m:Integer;"},
      {R"(NAME="m" RETURN=" Integer")", "function m: Integer;"},
      {R"(NAME="m" RETURN="")", "procedure m;"},
      {R"(NAME="m" RETURN="  ")", "procedure m;"},
      {R"(name="m" params="x: Byte" return="Byte")", "function m(x: Byte):Byte;"},
  };
  for (const auto& c : cases) {
    const std::string element = Method(c.attributes, "");
    EXPECT_EQ(BuildMethodHeader("", element), c.declaration) << c.attributes;
    // The implementation form is derived from the declaration by putting "TX." after the first
    // space, the one behind the kind: "procedure m;" becomes "procedure TX.m;". This holds only
    // while no name in the table is a life-cycle name, since "override;" would then be expected
    // here too.
    EXPECT_EQ(BuildMethodHeader("TX", element),
              c.declaration.substr(0, c.declaration.find(' ') + 1) + "TX." +
                  c.declaration.substr(c.declaration.find(' ') + 1))
        << c.attributes;
  }
}

// Names match without regard to case but are written as the element spells them.
TEST(BuildMethodHeader, LifeCycleNamesOverrideInTheDeclarationOnly) {
  for (const char* name : {"OnCreate", "ONDESTROY", "onexecute", "OnStart", "onstart", "ONSTART",
                           "OnStop", "OnPause", "oNrEsUmE"}) {
    const std::string element = Method(std::string("NAME=\"") + name + "\"", "x");
    EXPECT_EQ(BuildMethodHeader("", element), std::string("procedure ") + name + ";override;");
    EXPECT_EQ(BuildMethodHeader("TX", element), std::string("procedure TX.") + name + ";");
  }
  // The whole name has to match: a longer name, a part of one or one with a space inside gets no
  // "override;", and neither does an empty name.
  for (const char* name : {"OnStarting", "Start", "On Start", ""}) {
    EXPECT_EQ(BuildMethodHeader("", Method(std::string("NAME=\"") + name + "\"", "")),
              std::string("procedure ") + name + ";");
  }
  // The name alone decides, so a result does not keep "override;" away.
  EXPECT_EQ(BuildMethodHeader("", Method(R"(NAME="OnStart" RETURN="Boolean")", "")),
            "function OnStart:Boolean;override;");
}

// The VAR text has no closing semicolon, so the "; " after it in the expected var section is added
// by the builder.
const std::string kHello =
    R"(<METHOD NAME="Hello" PARAMETERS="Who: string"><VAR>i: Integer</VAR><% for i := 1 to 2 do %><b>Hi</b></METHOD>)";

TEST(BuildMethodDeclarations, OneLinePerMethodInOrder) {
  const std::string component = "<COMPONENT CLASS=\"TGreeting\">" + kHello + "x" +
                                Method(R"(NAME="OnCreate")", "") + "</COMPONENT>";
  EXPECT_EQ(BuildMethodDeclarations(component),
            "   procedure Hello(Who: string);\r\n   procedure OnCreate;override;\r\n");
  EXPECT_EQ(BuildMethodDeclarations("<COMPONENT CLASS=\"T\">x</COMPONENT>"), "");
}

// The VAR element is cut out of the body and shows up only in the var section. The code line comes
// before the write statement, which makes that write the body of the for loop. The empty line
// before "end;" is the line break added after every body.
TEST(BuildMethodImplementations, HeadingVarSectionAndTranslatedBody) {
  EXPECT_EQ(BuildMethodImplementations("TGreeting",
                                       "<COMPONENT CLASS=\"TGreeting\">" + kHello + "</COMPONENT>"),
            "procedure TGreeting.Hello(Who: string);\r\n"
            "var\r\n"
            "    i: Integer; \r\n"
            "begin\r\n"
            " for i := 1 to 2 do \r\n"
            " Outputstream.write('<b>Hi</b>');\r\n"
            "\r\n"
            "end;\r\n"
            "\r\n");
}

// Without a VAR element there is no "var" line, and a body left with only white space gives no
// statements, just the empty line. The markup between the two methods appears nowhere.
TEST(BuildMethodImplementations, EmptyBodiesAndSeveralMethods) {
  const std::string component = Method(R"(NAME="a")", "") + "<p>markup</p>" +
                                Method(R"(NAME="b" RETURN="Integer")", "<VAR>n: Byte</VAR> \r\n ");
  EXPECT_EQ(BuildMethodImplementations("T", component),
            "procedure T.a;\r\nbegin\r\n\r\nend;\r\n\r\n"
            "function T.b:Integer;\r\nvar\r\n    n: Byte; \r\nbegin\r\n\r\nend;\r\n\r\n");
  EXPECT_EQ(BuildMethodImplementations("T", "<p>no methods</p>"), "");
}

// The same tag stands in markup, inside a block and in markup again. In markup its call is put in
// as a block of its own, in code between line breaks. Those breaks leave lines holding only spaces
// around the second call, and the expected text shows that they are dropped.
TEST(BuildMethodImplementations, SubcomponentsRunWhereTheirTagsStand) {
  const std::string cart = R"(<WEBCOMPONENT NAME="Cart" CLASS="TCart"/>)";
  const std::string component =
      Method(R"(NAME="m")", "<p>" + cart + "</p><% if x then\r\n  " + cart + " %>" + cart);
  EXPECT_EQ(BuildMethodImplementations("T", component),
            "procedure T.m;\r\nbegin\r\n"
            " Outputstream.write('<p>');\r\n"
            "fCart.execute;\r\n"
            " Outputstream.write('</p>');\r\n"
            " if x then\r\n"
            "fCart.execute;\r\n"
            "fCart.execute;\r\n"
            "\r\nend;\r\n\r\n");
}

// What a method's implementation holds between "begin" and the empty line before "end;".
std::string TranslatedBodyOf(const std::string& implementation) {
  // The 7 is the length of "begin" with its CR LF. For an empty body the last "\r\nend;" starts
  // right there, so the length is 0. Searching for it from the back keeps an "end;" inside the
  // body; the text must hold a single method, or the result would run on into the next one.
  const std::size_t begin = implementation.find("begin\r\n") + 7;
  return implementation.substr(begin, implementation.rfind("\r\nend;") - begin);
}

// The body is the content after the opening tag, and only the body's own code blocks decide
// whether a tag stands in code.
TEST(BuildMethodImplementations, OpeningTagTakesNoPartInTheBody) {
  // Were the "<%" in the NAME value counted, "x" would come out as a code line instead of a write
  // statement. The second tag has no NAME, so its call is on the bare "f".
  struct Case {
    const char* what;
    std::string element;
    std::string body;
  } cases[] = {
      {"<% in an attribute opens no code block",
       R"(<METHOD NAME="a<%b">x<WEBCOMPONENT NAME="Cart"/></METHOD>)",
       " Outputstream.write('x');\r\nfCart.execute;\r\n"},
      {"<% in a bare opening tag", R"(<METHOD"<%"><WEBCOMPONENT/></METHOD>)", "f.execute;\r\n"},
      {"an opening tag that never ends leaves no body", R"(<METHOD<WEBCOMPONENT"/>e</METHOD>)", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TranslatedBodyOf(BuildMethodImplementations("T", c.element)), c.body) << c.what;
  }
}

}  // namespace
}  // namespace qvr
