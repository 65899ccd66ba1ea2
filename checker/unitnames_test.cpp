#include "checker/unitnames.h"

#include <gtest/gtest.h>

#include "testing/checking.h"

namespace qvr {
namespace {

using testing::CheckOutput;

TEST(UnitName, Table) {
  struct Case {
    std::string_view path, want;
  };
  const Case cases[] = {
      {"pages/post-card.tpl",
       "pages/post-card.tpl:1:1: error: the file name gives the unit name QVR_WCpost-card, "
       "which is no Pascal identifier: name the template with letters, digits and \"_\" only, "
       "for example post_card.tpl [unit-name]\n"},
      {"2 cards.html",
       "2 cards.html:1:1: error: the file name gives the unit name QVR_WC2 cards, which is no "
       "Pascal identifier: name the template with letters, digits and \"_\" only, for example "
       "2_cards.html [unit-name]\n"},
      // Dotted unit names are Pascal's too.
      {"pages/shop.old.tpl", ""},
      {"shop", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckOutput("<p>x</p>\n", c.path), c.want) << c.path;
}

TEST(FileName, Table) {
  const std::string_view tag = "<WEBCOMPONENT NAME=\"C\" CLASS=\"TC\" FILE=";
  struct Case {
    std::string_view file, want;
  };
  const Case cases[] = {
      {"\"my cart\"",
       "shop.tpl:1:41: error: FILE \"my cart\" gives the unit name QVR_WCmy cart, which is no "
       "Pascal identifier: name the template with letters, digits and \"_\" only [file-name]\n"},
      {"\"Shop\"",
       "shop.tpl:1:41: error: FILE names this template itself: its classes are in this unit "
       "already, and a unit cannot use itself; leave FILE out [file-name]\n"},
      {"\" \"", ""},  // a blank FILE names no unit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckOutput(std::string(tag).append(c.file).append("/>\n"), "shop.tpl"), c.want)
        << c.file;
  }
}

TEST(MissingTemplate, Table) {
  const std::vector<std::string> beside = {"shop.tpl", "postitem.tpl", "Menu.tpl",
                                           "QVR_WCfooter.pas", "banner.html"};
  struct Case {
    std::string_view file, want;
  };
  const Case cases[] = {
      {"postitems",
       "shop.tpl:1:41: error: FILE \"postitems\" names no template beside this one, nor a unit "
       "QVR_WCpostitems.pas, so the compiler will not find the unit: did you mean \"postitem\" "
       "(postitem.tpl)? [missing-template]\n"},
      {"menu",
       "shop.tpl:1:41: error: FILE \"menu\" names no template beside this one, nor a unit "
       "QVR_WCmenu.pas, so the compiler will not find the unit: did you mean \"Menu\" "
       "(Menu.tpl)? The compiler looks for the unit file in the case FILE gives "
       "[missing-template]\n"},
      {"cart",
       "shop.tpl:1:41: error: FILE \"cart\" names no template beside this one, nor a unit "
       "QVR_WCcart.pas, so the compiler will not find the unit [missing-template]\n"},
      // A template of any extension, or the unit itself, is enough.
      {"postitem", ""},
      {"footer", ""},
      {"banner", ""},
  };
  for (const Case& c : cases) {
    const std::string text =
        "<WEBCOMPONENT NAME=\"C\" CLASS=\"TC\" FILE=\"" + std::string(c.file) + "\"/>\n";
    EXPECT_EQ(CheckOutput(text, "shop.tpl", &beside), c.want) << c.file;
  }
  // Only the first FILE of a unit counts: the generator names each unit once.
  EXPECT_EQ(CheckOutput("<WEBCOMPONENT NAME=\"A\" CLASS=\"TC\" FILE=\"postitem\"/>\n"
                        "<WEBCOMPONENT NAME=\"B\" CLASS=\"TC\" FILE=\"POSTITEM\"/>\n",
                        "shop.tpl", &beside),
            "");
}

TEST(UsesClause, Table) {
  struct Case {
    std::string_view text, want;
  };
  const Case cases[] = {
      {"<COMPONENT CLASS=\"TA\" USES=\"SysUtils,Classes, sysutils,,QVR_WCcart\">\n"
       "<WEBCOMPONENT NAME=\"C\" CLASS=\"TC\" FILE=\"cart\"/>\n</COMPONENT>\n",
       "page.tpl:1:38: error: unit Classes is named twice in the uses clause, which does not "
       "compile: the generator names classes and QVRBase itself; leave it out of USES "
       "[duplicate-unit]\n"
       "page.tpl:1:46: error: unit sysutils is named twice in the uses clause, which does not "
       "compile: USES names it already; leave it out of USES [duplicate-unit]\n"
       "page.tpl:1:29: note: named here too\n"
       "page.tpl:1:56: error: empty entry in USES: the uses clause gets two commas in a row; "
       "remove the extra \",\" [uses-entry]\n"
       "page.tpl:1:57: error: unit QVR_WCcart is named twice in the uses clause, which does not "
       "compile: a sub-component's FILE names it; leave it out of USES [duplicate-unit]\n"
       "page.tpl:2:41: note: named here too\n"},
      // The units as the generator names them: also that of a tag the loop joins across
      // another, which stands nowhere to be pointed at.
      {"<COMPONENT CLASS=\"TX\" USES=\"QVR_WCcart\">\n<WEB<WEBCOMPONENT NAME=\"A\" CLASS=\"TA\"/>"
       "COMPONENT NAME=\"B\" CLASS=\"TB\" FILE=\"cart\"/>\n</COMPONENT>\n",
       "page.tpl:1:29: error: unit QVR_WCcart is named twice in the uses clause, which does not "
       "compile: a sub-component's FILE names it; leave it out of USES [duplicate-unit]\n"},
      {"<COMPONENT CLASS=\"TA\" USES=\"SysUtils\">a</COMPONENT>\n"
       "<COMPONENT CLASS=\"TB\" USES=\"Math\">b</COMPONENT>\n",
       "page.tpl:2:29: warning: USES is read from the first COMPONENT tag only, so these units "
       "are not used: move them to the first one [ignored-uses]\n"
       "page.tpl:1:1: note: the first COMPONENT tag\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckOutput(c.text), c.want) << c.text;
}

TEST(NulByte, PlacedWhereTheByteStands) {
  struct Case {
    std::string_view bytes, want;
  };
  using namespace std::string_view_literals;
  const Case cases[] = {
      {"<p>a</p>\0<p>b</p>\n"sv,
       "page.tpl:1:9: warning: NUL byte: the generator drops it and everything after it (10 "
       "bytes); remove it [nul-byte]\n"},
      {"<p>a</p>\r\0"sv,
       "page.tpl:2:1: warning: NUL byte: the generator drops it and everything after it (1 "
       "bytes); remove it [nul-byte]\n"},
      {"\0"sv,
       "page.tpl:1:1: warning: NUL byte: the generator drops it and everything after it (1 "
       "bytes); remove it [nul-byte]\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckOutput(c.bytes), c.want);
}

}  // namespace
}  // namespace qvr
