#include "generator/unit.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/builders.h"
#include "testing/references.h"

namespace qvr {
namespace {

constexpr const char* kFixedMembers =
    "public\r\n"
    " constructor create(Aowner:TComponent);override;\r\n"
    " destructor destroy;override;\r\n"
    " procedure Execute;\r\n";

// The interface half of a unit: uses clause, unit sections, and per component its events and
// class declaration, for two components and the text left outside them.
TEST(Unit, InterfaceOfAWholeTemplate) {
  const std::string templateText =
      "<TYPE>TMode = (mRead, mWrite);</TYPE>\r\n"
      "<COMPONENT CLASS=\"TShop\" USES=\"SysUtils\" "
      "PROPERTIES=\"Caption:string;Count:Integer\">\r\n"
      "<EVENT NAME=\"OnLogin\" PARAMETERS=\"Sender: TObject\"/>\r\n"
      "<h1>Shop</h1><WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" FILE=\"cart\"/>\r\n"
      "<CONST>MaxItems = 10;</CONST>\r\n"
      "</COMPONENT>\r\n"
      "<COMPONENT CLASS=\"TCart\" USES=\"Math\">\r\n"
      "<EVENT NAME=\"OnCheck\" RETURN=\"Boolean\"/>\r\n"
      "<WEBCOMPONENT NAME=\"Box\" CLASS=\"TBox\" FILE=\"Cart\"/>\r\n"
      "</COMPONENT>\r\n";
  const std::string members = std::string(kFixedMembers) + "\r\npublished\r\n";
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
  EXPECT_EQ(unit.substr(0, unit.find("implementation\r\n") + 16), expected);
}

// Only spaces and line breaks outside the components leave no main component; a tab, like any
// other character, makes one.
TEST(Unit, MainComponentFromTextOutsideTheComponents) {
  struct Case {
    std::string outside;
    bool main;
  };
  const Case cases[] = {
      {"", false},          {"\r\n", false}, {"  \r\n \r\n  ", false}, {"\t", true},
      {"\r\n\t\r\n", true}, {" x ", true},   {"\xA0", true},
  };
  for (const Case& c : cases) {
    const std::string unit =
        BuildUnit("t", "<COMPONENT CLASS=\"T\">x</COMPONENT>" + c.outside + "\r\n");
    EXPECT_EQ(unit.find("{Component Definition: _QVRMain}") != std::string::npos, c.main)
        << "outside: " << c.outside;
  }
}

// The character passed over after "=" can be the CR of a line break, so a value can begin with
// its LF. Wherever such a value lands, the unit has CR LF lines only, as if it had been
// normalised as a whole.
TEST(Unit, ValuesThatBeginWithALineBreakGiveCrLfLines) {
  // Each such value is written KEY= CR LF value "", the second quote closing the one after it.
  const std::string templates[] = {
      "<COMPONENT CLASS=\r\nT\"\">x</COMPONENT>\r\n",
      "<COMPONENT CLASS=\"T\" USES=\r\nMath\"\"><EVENT NAME=\r\nE\"\" PARAMETERS=\r\np\"\" "
      "PARAMS=\r\nq\"\" RETURN=\r\nr\"\"/></COMPONENT>\r\n",
      "<COMPONENT CLASS=\"T\"><METHOD NAME=\r\nm\"\" PARAMS=\r\nq\"\">b</METHOD>"
      "<WEBCOMPONENT NAME=\r\nn\"\" CLASS=\r\nc\"\" FILE=\r\nf\"\"/></COMPONENT>\r\n",
      "<WEBCOMPONENT NAME=\"a\" FILE=\r\nf\"\"/><WEBCOMPONENT NAME=\"b\" FILE=\"g\"/>\r\n",
  };
  for (const std::string& t : templates) {
    const std::string unit = BuildUnit("t", t);
    EXPECT_EQ(NormalizeLineBreaks(unit), unit) << t;
    TextSink plain(TextSink::Values::kAsWritten);
    BuildUnit(plain, "t", t);
    EXPECT_NE(plain.Text(), unit) << t;
    EXPECT_EQ(NormalizeLineBreaks(plain.Text()), unit) << t;
  }
  EXPECT_NE(BuildUnit("t", templates[0]).find("{Events: \r\nT}\r\n"), std::string::npos);
}

}  // namespace
}  // namespace qvr
