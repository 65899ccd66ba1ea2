#include "generator/unit.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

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

// The unit built in the template's own block, where the main component is made by moving the
// text outside the components together (when the components are the smaller part), for text
// that needs room behind it.
std::string BuildUnitInBlock(std::string_view base, const std::string& text) {
  std::string block = text;
  block.resize(text.size() + kMainComponentDress);
  TextSink out;
  BuildUnit(out, base, TemplateBlock{block.data(), text.size(), block.size()});
  return out.Take();
}

// Built in its block the template gives the unit it gives when it is only read: with no
// component, with components shorter or longer than the head the outside text moves behind,
// first, last and side by side, and with components that are the larger part (copied as ever).
TEST(Unit, MainComponentMadeInTheBlockGivesTheSameUnit) {
  const std::string small = "<COMPONENT CLASS=\"T\"><VAR>i: Byte</VAR><% i := 1; %>x</COMPONENT>";
  const std::string large = "<COMPONENT CLASS=\"U\">" + std::string(300, 'u') + "</COMPONENT>";
  const std::string tiny = "<COMPONENT CLASS=\"A\"></COMPONENT>";  // shorter than the head
  const std::string outside = "<p>outside, don't</p>\r\n<% k := 2; %><b>more</b>\r\n";
  std::vector<std::string> templates = {
      outside,
      "a" + small + outside,
      "ab" + tiny + "c" + tiny + outside,
      small + outside + outside,
      outside + small + small + "b" + small,
      "<COMPONENT CLASS=\"A\"></COMPONENT>" + outside + "<COMPONENT CLASS=\"B\"></COMPONENT>",
      large + outside + large,
      outside + large,
  };
  std::mt19937 rng(20261228);
  for (int round = 0; round < 500; ++round) {
    std::string t;
    for (int part = static_cast<int>(rng() % 6); part >= 0; --part) {
      t += outside.substr(0, rng() % outside.size());
      const std::string* component[] = {&small, &small, &tiny, &large};
      if (rng() % 3 != 0) t += *component[rng() % 4];
    }
    templates.push_back(t);
  }
  for (const std::string& written : templates) {
    const std::string text = NormalizeLineBreaks(written);
    ASSERT_EQ(BuildUnitInBlock("t", text), BuildUnit("t", text)) << written;
  }
}

// A WEBCOMPONENT tag's NAME and CLASS (and a METHOD element's signature) are read once for the
// class declaration and kept for the implementation while they fit in fixed room (4 MB, 131,072
// tags); the components after the one that does not fit read theirs again, each its own.
TEST(Unit, SubcomponentsPastTheKeptNamesReadTheirOwn) {
  constexpr std::size_t kKept = std::size_t{1} << 17;
  std::string t = "<COMPONENT CLASS=\"TA\">";
  for (std::size_t i = 0; i < kKept; ++i) t += "<WEBCOMPONENT NAME=\"a\" CLASS=\"TX\"/>";
  t += "</COMPONENT>";
  t += "<COMPONENT CLASS=\"TB\"><WEBCOMPONENT NAME=\"b\" CLASS=\"TY\"/></COMPONENT>";
  t += "<COMPONENT CLASS=\"TC\"><WEBCOMPONENT NAME=\"c\" CLASS=\"TZ\"/></COMPONENT>";
  const std::string unit = BuildUnit("t", t);
  const auto constructorOf = [&](const std::string& cls) {
    const std::size_t at = unit.find(" constructor " + cls + ".create(");
    return at == std::string::npos ? std::string() : unit.substr(at, unit.find("end;", at) - at);
  };
  const auto creates = [](const std::string& text, const std::string& name) {
    std::size_t n = 0;
    const std::string line = "{CREATE WEBCOMPONENT: " + name + "}f" + name + " := ";
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
      ++n;
    }
    return n;
  };
  EXPECT_EQ(creates(constructorOf("TA"), "a"), kKept);
  for (const auto& [cls, name, type] : {std::tuple{"TB", "b", "TY"}, std::tuple{"TC", "c", "TZ"}}) {
    const std::string constructor = constructorOf(cls);
    EXPECT_EQ(creates(constructor, name), 1U) << cls;
    EXPECT_NE(constructor.find(std::string(" := ") + type + ".create(self);"), std::string::npos);
    EXPECT_EQ(
        creates(constructor, "a") + creates(constructor, cls == std::string("TB") ? "c" : "b"), 0U)
        << cls;
  }
  EXPECT_NE(unit.find(" f" + std::string("b") + " : TY;"), std::string::npos);
}

// A tag the list loop joins across one it took before ("<WEBCOMPO" + "NENT ..." once the
// "<WEBCOMPONENT/>" between is gone) has a text of its own, held by its component's index, which
// the next component's walk takes over: its names are read again for the implementation, not
// kept (the address sanitizer run tells a kept view of the freed text).
TEST(Unit, AJoinedSubcomponentTagIsReadAgainForTheImplementation) {
  const std::string t =
      "<COMPONENT CLASS=\"TA\"><WEBCOMPO<WEBCOMPONENT/>NENT NAME=\"a\" CLASS=\"TX\"/>"
      "</COMPONENT><COMPONENT CLASS=\"TB\"><WEBCOMPO<WEBCOMPONENT/>NENT NAME=\"bb\" "
      "CLASS=\"TYY\"/></COMPONENT>";
  const std::string unit = BuildUnit("t", t);
  for (const auto& [cls, name, type] :
       {std::tuple{"TA", "a", "TX"}, std::tuple{"TB", "bb", "TYY"}}) {
    const std::size_t at = unit.find(std::string(" constructor ") + cls + ".create(");
    ASSERT_NE(at, std::string::npos) << cls;
    const std::string constructor = unit.substr(at, unit.find("end;", at) - at);
    EXPECT_NE(constructor.find(std::string("{CREATE WEBCOMPONENT: ") + name + "}f" + name +
                               " := " + type + ".create(self);"),
              std::string::npos)
        << constructor;
  }
}

}  // namespace
}  // namespace qvr
