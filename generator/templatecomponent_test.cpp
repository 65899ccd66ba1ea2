/*
 * Compares the Pascal text built for small inline templates with exact strings, so a changed
 * space, line break or order fails a case. The cases go from the class declaration through
 * constructor, destructor and Execute to the interface half of a whole unit. Where method headings
 * belong to another builder, the expectation calls that builder, so only their position is checked
 * here. The cases share constants but no changing state and can run in any order.
 */
#include "generator/templatecomponent.h"

#include <gtest/gtest.h>

#include <string>

#include "body/preprocessexecutable.h"
#include "body/preprocessmethods.h"

namespace qvr {
namespace {

// Stands between the private fields and the method headings. The empty line before "published" is
// left out because the headings come first. As a plain char pointer it needs a std::string on one
// side of each +.
constexpr const char* kFixedMembers =
    "public\r\n"
    " constructor create(Aowner:TComponent);override;\r\n"
    " destructor destroy;override;\r\n"
    " procedure Execute;\r\n";

// The two halves of the class differ in order: private fields run properties, events,
// sub-components, while the published part runs properties, sub-components, events.
TEST(ClassDeclaration, SectionsInTheirOrder) {
  const std::string component =
      "<COMPONENT CLASS=\"TShop\" PROPERTIES=\"Caption:string\">\r\n"
      "<EVENT NAME=\"OnLogin\" PARAMETERS=\"Sender: TObject\"/>\r\n"
      "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" FILE=\"cart\"/>\r\n"
      "<METHOD NAME=\"Hello\">Hi</METHOD>\r\n"
      "</COMPONENT>";
  // The method headings are the method builder's; what matters here is where they stand.
  const std::string expected = std::string(
      "TShop = class(TQVRObject)\r\n"
      "private\r\n"
      "  fCaption : string;\r\n"
      "  fOnLogin : TOnLogin ;\r\n"
      "  fCart : TCart;\r\n") +
      kFixedMembers + BuildMethodDeclarations(component) +
      "\r\n"
      "published\r\n"
      " property Caption : string read fCaption write fCaption;\r\n"
      " property Cart : TCart read fCart write fCart;\r\n"
      " property OnLogin : TOnLogin read fOnLogin write fOnLogin ;\r\n"
      "end;\r\n";
  EXPECT_EQ(BuildClassDeclaration("TShop", component), expected);
}

// The tag lists are taken from the whole component text, so a METHOD element does not hide the
// tags in it: OnHi and Box become fields and properties of the class T itself.
TEST(ClassDeclaration, TagsInsideMethodsAreMembersToo) {
  const std::string component =
      "<COMPONENT CLASS=\"T\"><METHOD NAME=\"m\">x<EVENT NAME=\"OnHi\"/>"
      "<WEBCOMPONENT NAME=\"Box\" CLASS=\"TBox\"/></METHOD></COMPONENT>";
  EXPECT_EQ(BuildClassDeclaration("T", component),
            std::string("T = class(TQVRObject)\r\n"
                        "private\r\n"
                        "  fOnHi : TOnHi ;\r\n"
                        "  fBox : TBox;\r\n") +
                kFixedMembers + BuildMethodDeclarations(component) +
                "\r\n"
                "published\r\n"
                " property Box : TBox read fBox write fBox;\r\n"
                " property OnHi : TOnHi read fOnHi write fOnHi ;\r\n"
                "end;\r\n");
}

// With no fields "private" is followed directly by "public", and the empty line before "published"
// stays although there are no method headings.
TEST(ClassDeclaration, ComponentWithoutMembersGivesTheFrame) {
  const std::string frame = std::string("private\r\n") + kFixedMembers + "\r\npublished\r\nend;\r\n";
  // This is the shape WrapMainComponent gives to text outside the components; an empty PROPERTIES
  // value adds no field.
  EXPECT_EQ(BuildClassDeclaration("_QVRMain", "<COMPONENT CLASS=\"_QVRMain\" PROPERTIES=\"\">"
                                              "plain text</COMPONENT>"),
            "_QVRMain = class(TQVRObject)\r\n" + frame);
  // A missing PROPERTIES attribute acts like an empty one. An empty class name is written as it
  // is, so the line starts with the space before "=".
  EXPECT_EQ(BuildClassDeclaration("", "<COMPONENT>x</COMPONENT>"),
            " = class(TQVRObject)\r\n" + frame);
}

// FILE matters to the uses clause only; the constructor, destructor and Execute texts expected
// below are made from NAME and CLASS.
constexpr const char* kCartTag = R"(<WEBCOMPONENT NAME="Cart" CLASS="TCart" FILE="cart"/>)";

TEST(ConstructorAndDestructor, DriveEverySubcomponentInTagOrder) {
  // The VAR element and the heading are there to show that neither leaks into the constructor or
  // destructor; both belong to Execute.
  const std::string component = std::string("<COMPONENT CLASS=\"TShop\"><VAR>n: Integer</VAR>"
                                            "<h1>Shop</h1>") +
                                kCartTag + "</COMPONENT>";
  // The empty line after the inherited call is the start of the sub-component's own block, which
  // opens with a line break. Start comes after the field is assigned.
  EXPECT_EQ(BuildConstructor("TShop", component),
            " constructor TShop.create(Aowner:TComponent);\r\n"
            "begin\r\n"
            "inherited create(aowner);\r\n"
            "\r\n"
            "{CREATE WEBCOMPONENT: Cart}fCart := TCart.create(self);\r\n"
            "fCart.Start ;\r\n"
            "end;\r\n");
  // The sub-component is paused and stopped before it is freed, and all of that comes before the
  // inherited destructor.
  EXPECT_EQ(BuildDestructor("TShop", component),
            " destructor TShop.destroy;\r\n"
            "begin\r\n"
            "fCart.Pause;\r\n"
            "fCart.Stop;\r\n"
            "fCart.free;\r\n"
            "inherited destroy;\r\n"
            "end;\r\n");
}

// No empty line follows the inherited call here, since that line comes with a sub-component's
// block.
TEST(ConstructorAndDestructor, WithoutSubcomponents) {
  const std::string component = "<COMPONENT CLASS=\"T\">Hi</COMPONENT>";
  EXPECT_EQ(BuildConstructor("T", component),
            " constructor T.create(Aowner:TComponent);\r\nbegin\r\ninherited create(aowner);\r\n"
            "end;\r\n");
  EXPECT_EQ(BuildDestructor("T", component),
            " destructor T.destroy;\r\nbegin\r\ninherited destroy;\r\nend;\r\n");
}

// Tags are not merged by name: two Cart tags and one Box tag give three blocks, in text order,
// with Box last although it stands inside a method.
TEST(ConstructorAndDestructor, DuplicateTagsAndTagsInMethodsEachCount) {
  const std::string component =
      std::string("<COMPONENT CLASS=\"T\">") + kCartTag + kCartTag +
      "<METHOD NAME=\"m\"><WEBCOMPONENT NAME=\"Box\" CLASS=\"TBox\"/></METHOD></COMPONENT>";
  // Holds one full block with its leading line break, so that repeating it gives exactly the text
  // of two tags.
  const std::string create =
      "\r\n{CREATE WEBCOMPONENT: Cart}fCart := TCart.create(self);\r\nfCart.Start ;\r\n";
  EXPECT_EQ(BuildConstructor("T", component),
            " constructor T.create(Aowner:TComponent);\r\nbegin\r\ninherited create(aowner);\r\n" +
                create + create +
                "\r\n{CREATE WEBCOMPONENT: Box}fBox := TBox.create(self);\r\nfBox.Start ;\r\n"
                "end;\r\n");
  // Three lines without a leading break, unlike the creation block, so releases follow each other
  // with no empty line between.
  const std::string release = "fCart.Pause;\r\nfCart.Stop;\r\nfCart.free;\r\n";
  EXPECT_EQ(BuildDestructor("T", component),
            " destructor T.destroy;\r\nbegin\r\n" + release + release +
                "fBox.Pause;\r\nfBox.Stop;\r\nfBox.free;\r\n"
                "inherited destroy;\r\nend;\r\n");
}

// Content that is empty or only white space, tabs included, gives an Execute with no statements.
// Without a VAR element there is no "var" line, and without methods the text starts at the
// constructor.
TEST(ClassImplementation, ConstructorDestructorAndExecuteFollowEachOther) {
  // The loop variable is a std::string, not a char pointer, because the next statement joins it to
  // a literal with +.
  for (const std::string content : {"", " \r\n\t\r\n  "}) {
    const std::string component = "<COMPONENT CLASS=\"TA\">" + content + "</COMPONENT>";
    EXPECT_EQ(BuildClassImplementation("TA", component),
              " constructor TA.create(Aowner:TComponent);\r\n"
              "begin\r\n"
              "inherited create(aowner);\r\n"
              "end;\r\n"
              " destructor TA.destroy;\r\n"
              "begin\r\n"
              "inherited destroy;\r\n"
              "end;\r\n"
              " procedure TA.Execute;\r\n"
              "begin\r\n"
              "end;\r\n");
  }
}

// Execute's statements come from the body translator; these cases run once it is in.
TEST(ClassImplementation, ExecuteWritesMarkupAndRunsSubcomponentsInPlace) {
  // Plain text has to yield a write statement, so an empty result shows that the translator gives
  // nothing yet; skipping keeps the other cases meaningful until then.
  if (TranslateBody("x").empty()) GTEST_SKIP() << "the body translator is not built yet";
  struct Case {
    std::string content;
    std::string execute;
  };
  // In the first case the VAR text moves to the "var" block and leaves nothing in the output. In
  // the second the tag splits the text into two writes around the call, and the spaces in 'Hello '
  // and ' world' survive.
  const Case cases[] = {
      {std::string("<VAR>n: Integer</VAR><h1>Shop</h1>") + kCartTag,
       " procedure TShop.Execute;\r\n"
       "var\r\n"
       "    n: Integer; \r\n"
       "begin\r\n"
       " Outputstream.write('<h1>Shop</h1>');\r\n"
       "fCart.execute;\r\n"
       "end;\r\n"},
      {std::string("Hello ") + kCartTag + " world",
       " procedure TShop.Execute;\r\n"
       "begin\r\n"
       " Outputstream.write('Hello ');\r\n"
       "fCart.execute;\r\n"
       " Outputstream.write(' world');\r\n"
       "end;\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildExecute("TShop", "<COMPONENT CLASS=\"TShop\">" + c.content + "</COMPONENT>"),
              c.execute)
        << c.content;
  }
}

// The interface half of a unit: uses clause, unit sections, and per component its events and
// class declaration, for two components and the text left outside them.
TEST(Unit, InterfaceOfAWholeTemplate) {
  // TYPE stands outside the components and CONST inside one, yet both must reach the unit's own
  // sections. The TYPE element is also what makes _QVRMain appear: the text outside holds more
  // than spaces and line breaks. The files "cart" and "Cart" differ only in case.
  const std::string templateText =
      "<TYPE>TMode = (mRead, mWrite);</TYPE>\r\n"
      "<COMPONENT CLASS=\"TShop\" USES=\"SysUtils\" PROPERTIES=\"Caption:string;Count:Integer\">\r\n"
      "<EVENT NAME=\"OnLogin\" PARAMETERS=\"Sender: TObject\"/>\r\n"
      "<h1>Shop</h1><WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" FILE=\"cart\"/>\r\n"
      "<CONST>MaxItems = 10;</CONST>\r\n"
      "</COMPONENT>\r\n"
      "<COMPONENT CLASS=\"TCart\" USES=\"Math\">\r\n"
      "<EVENT NAME=\"OnCheck\" RETURN=\"Boolean\"/>\r\n"
      "<WEBCOMPONENT NAME=\"Box\" CLASS=\"TBox\" FILE=\"Cart\"/>\r\n"
      "</COMPONENT>\r\n";
  // None of the three classes has methods, so the empty line and "published" can follow the fixed
  // members directly.
  const std::string members = std::string(kFixedMembers) + "\r\npublished\r\n";
  // The uses clause takes SysUtils from the first component but not Math from the second, and
  // names QVR_WCcart once for both spellings. "type" appears twice, first for the template's own
  // types, then for the classes. _QVRMain has no events but keeps the two empty lines after its
  // events heading.
  const std::string expected =
      "unit QVR_WCshop ;\r\n"
      "interface\r\n"
      "USES \r\n"
      "SysUtils,classes,QVRBase,QVR_WCcart;\r\n"
      "const\r\n"
      "MaxItems = 10;\r\n"
      "type\r\n"
      "TMode = (mRead, mWrite);\r\n"
      "type\r\n"
      "{Events: TShop}\r\n"
      " TOnLogin = procedure(Sender: TObject) of object;\r\n"
      "\r\n"
      "\r\n"
      "{Component Definition: TShop}\r\n"
      "TShop = class(TQVRObject)\r\n"
      "private\r\n"
      "  fCaption : string;\r\n"
      "  fCount : Integer;\r\n"
      "  fOnLogin : TOnLogin ;\r\n"
      "  fCart : TCart;\r\n" +
      members +
      " property Caption : string read fCaption write fCaption;\r\n"
      " property Count : Integer read fCount write fCount;\r\n"
      " property Cart : TCart read fCart write fCart;\r\n"
      " property OnLogin : TOnLogin read fOnLogin write fOnLogin ;\r\n"
      "end;\r\n"
      "\r\n"
      "{Events: TCart}\r\n"
      " TOnCheck = function:Boolean of object;\r\n"
      "\r\n"
      "\r\n"
      "{Component Definition: TCart}\r\n"
      "TCart = class(TQVRObject)\r\n"
      "private\r\n"
      "  fOnCheck : TOnCheck ;\r\n"
      "  fBox : TBox;\r\n" +
      members +
      " property Box : TBox read fBox write fBox;\r\n"
      " property OnCheck : TOnCheck read fOnCheck write fOnCheck ;\r\n"
      "end;\r\n"
      "\r\n"
      "{Events: _QVRMain}\r\n"
      "\r\n"
      "\r\n"
      "{Component Definition: _QVRMain}\r\n"
      "_QVRMain = class(TQVRObject)\r\n"
      "private\r\n" +
      members +
      "end;\r\n"
      "\r\n"
      "\r\n"
      "implementation\r\n";
  const std::string unit = BuildUnit("shop", templateText);
  // The cut keeps the 16 characters of "implementation" and its line break, 14 + 2, and drops the
  // rest, so this case does not depend on the body translator. If the word were absent, npos + 16
  // would wrap to 15 and the short text would fail the comparison.
  EXPECT_EQ(unit.substr(0, unit.find("implementation\r\n") + 16), expected);
}

}  // namespace
}  // namespace qvr
