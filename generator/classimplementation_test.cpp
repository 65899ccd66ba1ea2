/*
 * Checks the Pascal source generated for a component's constructor, destructor and Execute by
 * comparing whole strings, so spacing, CR LF breaks and statement order all count. Each test
 * builds a small component text, passes it through a Build helper and compares the result with a
 * literal. The last test instead derives its expected body from PlaceSubcomponentCalls,
 * ElementContentView and TranslateBody, which makes that slower route the reference for the offset
 * arithmetic in Execute.
 */
#include "generator/classimplementation.h"

#include <gtest/gtest.h>

#include <string>

#include "body/subcomponentcalls.h"
#include "scanner/tagscanner.h"
#include "scanner/vocabulary.h"
#include "testing/builders.h"
#include "testing/extractions.h"

namespace qvr {
namespace {

// NAME yields the field fCart and CLASS the type TCart in the expected texts; FILE leaves no trace
// in them.
constexpr const char* kCartTag = R"(<WEBCOMPONENT NAME="Cart" CLASS="TCart" FILE="cart"/>)";

// The VAR block and the heading are there to show that neither reaches the constructor or the
// destructor.
TEST(ConstructorAndDestructor, DriveEverySubcomponentInTagOrder) {
  const std::string component = std::string(
                                    "<COMPONENT CLASS=\"TShop\"><VAR>n: Integer</VAR>"
                                    "<h1>Shop</h1>") +
                                kCartTag + "</COMPONENT>";
  EXPECT_EQ(BuildConstructor("TShop", component),
            " constructor TShop.create(Aowner:TComponent);\r\n"
            "begin\r\n"
            "inherited create(aowner);\r\n"
            "\r\n"
            "{CREATE WEBCOMPONENT: Cart}fCart := TCart.create(self);\r\n"
            "fCart.Start ;\r\n"
            "end;\r\n");
  // The releases must come before the inherited destroy, while the owner still exists in full.
  EXPECT_EQ(BuildDestructor("TShop", component),
            " destructor TShop.destroy;\r\n"
            "begin\r\n"
            "fCart.Pause;\r\n"
            "fCart.Stop;\r\n"
            "fCart.free;\r\n"
            "inherited destroy;\r\n"
            "end;\r\n");
}

// With no tags, just the inherited calls remain between begin and end.
TEST(ConstructorAndDestructor, WithoutSubcomponents) {
  const std::string component = "<COMPONENT CLASS=\"T\">Hi</COMPONENT>";
  EXPECT_EQ(BuildConstructor("T", component),
            " constructor T.create(Aowner:TComponent);\r\nbegin\r\ninherited create(aowner);\r\n"
            "end;\r\n");
  EXPECT_EQ(BuildDestructor("T", component),
            " destructor T.destroy;\r\nbegin\r\ninherited destroy;\r\nend;\r\n");
}

// Three tags, one of them inside a METHOD element, must give three blocks in text order: Cart,
// Cart, Box. The destructor repeats that order rather than reversing it.
TEST(ConstructorAndDestructor, DuplicateTagsAndTagsInMethodsEachCount) {
  const std::string component =
      std::string("<COMPONENT CLASS=\"T\">") + kCartTag + kCartTag +
      "<METHOD NAME=\"m\"><WEBCOMPONENT NAME=\"Box\" CLASS=\"TBox\"/></METHOD></COMPONENT>";
  // The leading line break belongs to each creation block, so a blank line also separates the two
  // Cart blocks.
  const std::string create =
      "\r\n{CREATE WEBCOMPONENT: Cart}fCart := TCart.create(self);\r\nfCart.Start ;\r\n";
  EXPECT_EQ(BuildConstructor("T", component),
            " constructor T.create(Aowner:TComponent);\r\nbegin\r\ninherited create(aowner);\r\n" +
                create + create +
                "\r\n{CREATE WEBCOMPONENT: Box}fBox := TBox.create(self);\r\nfBox.Start ;\r\n"
                "end;\r\n");
  const std::string release = "fCart.Pause;\r\nfCart.Stop;\r\nfCart.free;\r\n";
  EXPECT_EQ(BuildDestructor("T", component), " destructor T.destroy;\r\nbegin\r\n" + release +
                                                 release +
                                                 "fBox.Pause;\r\nfBox.Stop;\r\nfBox.free;\r\n"
                                                 "inherited destroy;\r\nend;\r\n");
}

// Empty content and content of nothing but white space must both give an Execute with no write
// statement. Without METHOD elements the constructor comes first.
TEST(ClassImplementation, ConstructorDestructorAndExecuteFollowEachOther) {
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

// In the first case the VAR text moves into the var section and is not written as markup. In the
// second the tag splits the text into two writes, and the spaces beside it survive: 'Hello '
// before the call, ' world' after it.
TEST(ClassImplementation, ExecuteWritesMarkupAndRunsSubcomponentsInPlace) {
  struct Case {
    std::string content;
    std::string execute;
  };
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

// Execute's content as the rule reads it: the calls placed, then the text from the opening tag
// to the first "</COMPONENT>" translated, also where a NAME holds one or a tag stands after the
// component's first.
TEST(ClassImplementation, ExecuteTranslatesThePlacedTextUpToItsFirstClosingTag) {
  // In order: tags on both sides of a code section, a closing tag inside a NAME, a tag within a
  // code section, and a tag after the first closing tag. The second and fourth have a tag that
  // ends beyond the first "</COMPONENT>", so the end of the content cannot be worked out from the
  // unplaced text and must be searched for.
  const std::string components[] = {
      std::string("<COMPONENT CLASS=\"TShop\">a") + kCartTag + "b<%x;%>" + kCartTag +
          "</COMPONENT>",
      "<COMPONENT CLASS=\"TShop\">a<WEBCOMPONENT NAME=\"c</COMPONENT>d\"/>b</COMPONENT>",
      "<COMPONENT CLASS=\"TShop\"><%x;<WEBCOMPONENT NAME=\"c\"/>y;%>b</COMPONENT>",
      std::string("<COMPONENT CLASS=\"TShop\">a</COMPONENT>b") + kCartTag + "</COMPONENT>",
  };
  for (const std::string& component : components) {
    // Calls go into the whole text before the content is cut out. Cutting first would end the
    // second component inside its tag's NAME and leave half a tag to translate.
    const std::string placed =
        PlaceSubcomponentCalls(component, Views(ListEmptyTags(component, kWebComponentTag.name)));
    EXPECT_EQ(BuildExecute("TShop", component),
              " procedure TShop.Execute;\r\nbegin\r\n" +
                  TranslateBody(ElementContentView(placed, kComponentTag.name)) + "end;\r\n")
        << component;
  }
}

}  // namespace
}  // namespace qvr
