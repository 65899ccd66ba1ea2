/*
 * Compares whole declarations, built from component text through BuildClassDeclaration, with the
 * expected Pascal text. Every space, line break and section order counts, so a change in the
 * generator's layout shows up here.
 */
#include "generator/classdeclaration.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/builders.h"

namespace qvr {
namespace {

// The lines that stand in each class whatever the component holds; method declarations follow
// directly after them.
constexpr const char* kFixedMembers =
    "public\r\n"
    " constructor create(Aowner:TComponent);override;\r\n"
    " destructor destroy;override;\r\n"
    " procedure Execute;\r\n";

// One member of each kind. The event's PARAMETERS and the subcomponent's FILE are given but must
// leave no trace in the declaration.
TEST(ClassDeclaration, SectionsInTheirOrder) {
  const std::string component =
      "<COMPONENT CLASS=\"TShop\" PROPERTIES=\"Caption:string\">\r\n"
      "<EVENT NAME=\"OnLogin\" PARAMETERS=\"Sender: TObject\"/>\r\n"
      "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" FILE=\"cart\"/>\r\n"
      "<METHOD NAME=\"Hello\">Hi</METHOD>\r\n"
      "</COMPONENT>";
  // fOnLogin comes before fCart among the fields, yet the property Cart comes before OnLogin.
  const std::string expected = std::string(
                                   "TShop = class(TQVRObject)\r\n"
                                   "private\r\n"
                                   "  fCaption : string;\r\n"
                                   "  fOnLogin : TOnLogin ;\r\n"
                                   "  fCart : TCart;\r\n") +
                               kFixedMembers + "   procedure Hello;\r\n" +
                               "\r\n"
                               "published\r\n"
                               " property Caption : string read fCaption write fCaption;\r\n"
                               " property Cart : TCart read fCart write fCart;\r\n"
                               " property OnLogin : TOnLogin read fOnLogin write fOnLogin ;\r\n"
                               "end;\r\n";
  EXPECT_EQ(BuildClassDeclaration("TShop", component), expected);
}

// The event and the subcomponent sit inside the METHOD content, and still become fields and
// properties of the class, while the plain x there adds nothing.
TEST(ClassDeclaration, TagsInsideMethodsAreMembersToo) {
  const std::string component =
      "<COMPONENT CLASS=\"T\"><METHOD NAME=\"m\">x<EVENT NAME=\"OnHi\"/>"
      "<WEBCOMPONENT NAME=\"Box\" CLASS=\"TBox\"/></METHOD></COMPONENT>";
  EXPECT_EQ(BuildClassDeclaration("T", component),
            std::string("T = class(TQVRObject)\r\n"
                        "private\r\n"
                        "  fOnHi : TOnHi ;\r\n"
                        "  fBox : TBox;\r\n") +
                kFixedMembers + "   procedure m;\r\n" +
                "\r\n"
                "published\r\n"
                " property Box : TBox read fBox write fBox;\r\n"
                " property OnHi : TOnHi read fOnHi write fOnHi ;\r\n"
                "end;\r\n");
}

TEST(ClassDeclaration, ComponentWithoutMembersGivesTheFrame) {
  // Everything after the heading line, which is left out because it carries the class name. The
  // empty line before published stays even without methods.
  const std::string frame =
      std::string("private\r\n") + kFixedMembers + "\r\npublished\r\nend;\r\n";
  // An empty PROPERTIES attribute gives the same frame as the missing one in the next case.
  EXPECT_EQ(BuildClassDeclaration("_QVRMain",
                                  "<COMPONENT CLASS=\"_QVRMain\" PROPERTIES=\"\">"
                                  "plain text</COMPONENT>"),
            "_QVRMain = class(TQVRObject)\r\n" + frame);
  // An empty class name is written as it is, so the heading begins with the space before the
  // equals sign.
  EXPECT_EQ(BuildClassDeclaration("", "<COMPONENT>x</COMPONENT>"),
            " = class(TQVRObject)\r\n" + frame);
}

}  // namespace
}  // namespace qvr
