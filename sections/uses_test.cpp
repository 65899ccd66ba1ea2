#include "sections/uses.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/builders.h"

namespace qvr {
namespace {

TEST(UsesClause, ComponentUsesThenGeneratedUnits) {
  const std::string shop =
      "<COMPONENT CLASS=\"TShop\" USES=\"SysUtils,Math\">\r\n"
      "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" FILE=\"cart\"/>\r\n"
      "<WEBCOMPONENT NAME=\"Box\" CLASS=\"TBox\"/>\r\n"
      "</COMPONENT>\r\n"
      "<WEBCOMPONENT NAME=\"Menu\" CLASS=\"TMenu\" FILE=\"menu\"/>\r\n";
  EXPECT_EQ(BuildUsesClause(shop),
            "USES \r\nSysUtils,Math,classes,QVRBase,QVR_WCcart,\r\n\r\nQVR_WCmenu;");
}

TEST(UsesClause, FromWholeTemplates) {
  struct Case {
    const char* what;
    std::string templateText;
    std::string clause;
  };
  const Case cases[] = {
      {"nothing to name", "<COMPONENT CLASS=\"T\">Hi</COMPONENT>", "USES \r\nclasses,QVRBase;"},
      {"empty template", "", "USES \r\nclasses,QVRBase;"},
      {"no component tag", "Hi <WEBCOMPONENT NAME=\"A\" FILE=\"a\"/>",
       "USES \r\nclasses,QVRBase,QVR_WCa;"},
      {"USES trimmed only at its start",
       "<COMPONENT CLASS=\"T\" USES=\"\r\n  SysUtils, Math \">x</COMPONENT>",
       "USES \r\nSysUtils, Math ,classes,QVRBase;"},
      {"later USES ignored",
       "<COMPONENT CLASS=\"A\">a</COMPONENT><COMPONENT CLASS=\"B\" USES=\"Math\">b</COMPONENT>",
       "USES \r\nclasses,QVRBase;"},
      {"only tag without FILE", "<COMPONENT CLASS=\"T\"><WEBCOMPONENT NAME=\"A\"/></COMPONENT>",
       "USES \r\nclasses,QVRBase;"},
      {"blank FILEs", "<WEBCOMPONENT FILE=\"\"/><WEBCOMPONENT FILE=\"   \"/>",
       "USES \r\nclasses,QVRBase;"},
      {"last tag without FILE",
       "<WEBCOMPONENT FILE=\"a\"/><WEBCOMPONENT FILE=\"b\"/><WEBCOMPONENT/>",
       "USES \r\nclasses,QVRBase,QVR_WCa,\r\nQVR_WCb;"},
      {"first tag without FILE", "<WEBCOMPONENT FILE=\" \"/><WEBCOMPONENT FILE=\"a\"/>",
       "USES \r\nclasses,QVRBase,QVR_WCa;"},
      {"FILE copied untrimmed", "<WEBCOMPONENT FILE=\" a b\"/><WEBCOMPONENT FILE=\"c \"/>",
       "USES \r\nclasses,QVRBase,QVR_WC a b,\r\nQVR_WCc;"},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildUsesClause(c.templateText), c.clause) << c.what;
}

// A unit named twice does not compile: a repeated unit, in any letter case, gives an empty
// line like a tag without FILE, and no "," is left pointing at it.
TEST(UsesClause, RepeatedUnitsAreNamedOnce) {
  struct Case {
    std::string files;  // the FILE values, as tags in this order
    std::string units;  // what the clause names after the fixed units
  };
  const Case cases[] = {
      {"<WEBCOMPONENT FILE=\"cart\"/><WEBCOMPONENT FILE=\"cart\"/>", "QVR_WCcart"},
      {"<WEBCOMPONENT FILE=\"cart\"/><WEBCOMPONENT FILE=\"menu\"/><WEBCOMPONENT FILE=\"CART\"/>",
       "QVR_WCcart,\r\nQVR_WCmenu"},
      {"<WEBCOMPONENT FILE=\"Cart\"/><WEBCOMPONENT FILE=\"cArT\"/><WEBCOMPONENT FILE=\"x\"/>",
       "QVR_WCCart,\r\n\r\nQVR_WCx"},
      // Only used tags count as earlier units; untrimmed texts that differ are different units
      // (the clause's trim then takes the blank off the last one).
      {"<WEBCOMPONENT FILE=\" \"/><WEBCOMPONENT FILE=\"a\"/><WEBCOMPONENT FILE=\"a \"/>",
       "QVR_WCa,\r\nQVR_WCa"},
      // Bytes from 128 up are compared exactly.
      {"<WEBCOMPONENT FILE=\"\xE4\"/><WEBCOMPONENT FILE=\"\xC4\"/>", "QVR_WC\xE4,\r\nQVR_WC\xC4"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildUsesClause(c.files), "USES \r\nclasses,QVRBase," + c.units + ";") << c.files;
  }
}

}  // namespace
}  // namespace qvr
