/*
 * Pins down the findings about a template's unit name, the units its uses clause names, NUL bytes
 * and the classes its tags place, by comparing formatted output with literal text. A table case or
 * small template goes through CheckOutput or CheckOutputBeside, or through CheckTemplate and
 * FormatFindings where the test builds its own FilesBeside. Most comparisons take the whole
 * output, so wording, line, column and order of findings all count, and an empty expected string
 * demands no output. The last test instead picks the suggested names out of the text.
 */
#include "checker/unitnames.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "checker/check.h"
#include "testing/checking.h"

namespace qvr {
namespace {

using testing::CheckOutput;
using testing::CheckOutputBeside;

// The file name has no place in the template's text, so its finding is expected at 1:1. The
// suggested name keeps the extension and puts "_" for each character an identifier cannot hold:
// "post-card.tpl" becomes post_card.tpl and "2 cards.html" becomes 2_cards.html. The digit that
// begins the second is no fault, because QVR_WC stands before it in the unit name.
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

// The unit's file name is the base name and 10 bytes: here the directory takes 20.
TEST(UnitFileName, LongerThanTheDirectoryTakes) {
  struct Case {
    std::string_view path;
    std::size_t longest;
    std::string_view want;
  };
  // The first two cases stand on either side of the limit: QVR_WC and .pas take 6 + 4 bytes, so a
  // base name of 10 letters gives exactly 20 and passes, while 11 give 21 and ask for 1 byte less.
  // The directory part "pages/" is not counted.
  const Case cases[] = {
      {"pages/abcdefghij.tpl", 20, ""},
      {"pages/abcdefghijk.tpl", 20,
       "pages/abcdefghijk.tpl:1:1: error: the unit's file name, QVR_WC + the base name + .pas, "
       "is 21 bytes, more than the 20 a file name may have in this directory, so "
       "QVRPreprocessor cannot create the unit: shorten the template's name by 1 byte or more "
       "[unit-file-name]\n"},
      // The extension does not count: the unit's name is made of the base name.
      {"abcdefghij.a-long-extension", 20, ""},
      {"abcdefghijklmnopqrstuvwxyz.tpl", 0, ""},  // the limit is not known
  };
  for (const Case& c : cases) {
    // The limit is fixed when the object is made, so each case needs its own. It has to live until
    // the findings are formatted, since they may view what it holds.
    const FilesBeside beside({}, c.longest);
    EXPECT_EQ(FormatFindings(c.path, CheckTemplate(c.path, "<p>x</p>\n", &beside)), c.want)
        << c.path;
  }
}

TEST(FileName, Table) {
  // The tag up to the value is 39 characters long, so the opening quote stands in column 40 and
  // the value begins in column 41, where the findings below point.
  const std::string_view tag = "<WEBCOMPONENT NAME=\"C\" CLASS=\"TC\" FILE=";
  struct Case {
    std::string_view file, want;
  };
  // "Shop" is taken for shop.tpl itself although the case differs, as Pascal compares unit names
  // without regard to case.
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
  // Bare file names with no contents: the cases below turn only on which names stand in the
  // directory.
  const std::vector<std::string> beside = {"shop.tpl", "postitem.tpl", "Menu.tpl",
                                           "QVR_WCfooter.pas", "banner.html"};
  struct Case {
    std::string_view file, want;
  };
  // The three failing cases differ in what is near: "postitems" is one letter away from postitem,
  // "menu" differs from Menu only in case and so gets the extra sentence about the unit file, and
  // "cart" is near nothing, so the message ends without a suggestion.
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
  // In the first case the USES value begins in column 29, and an entry's place is the byte right
  // after its comma. So " sysutils" is reported at 46, where its blank stands, and the empty entry
  // at 56, where the second comma stands. Classes gets no "named here too" note, because the
  // generator names that unit and the template has no place to show.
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

// The templates beside are read, once each, through the caller's reader.
TEST(UnknownClass, AgainstTheTemplatesBeside) {
  const std::map<std::string, std::string> beside = {
      {"cart.tpl", "<COMPONENT CLASS=\"TCart\"><p>cart</p></COMPONENT>\n"},
      {"widget.tpl", "<COMPONENT CLASS=\"TWidget\"><p>w</p></COMPONENT>\n"},
      // One that declares no class yet, whose own check tells.
      {"draft.tpl", "<COMPONENT><p>no class yet</p></COMPONENT>\n"},
  };
  // Tags C and D must stay silent for different reasons: draft.tpl declares no class by a name, so
  // there is nothing to compare TDraft with, and "tcart" matches TCart because classes are
  // compared without regard to case.
  EXPECT_EQ(CheckOutputBeside("<COMPONENT CLASS=\"TShop\">\n"
                              "<WEBCOMPONENT NAME=\"A\" CLASS=\"TCrat\" FILE=\"cart\"/>\n"
                              "<WEBCOMPONENT NAME=\"B\" CLASS=\"TWidget\"/>\n"
                              "<WEBCOMPONENT NAME=\"C\" CLASS=\"TDraft\" FILE=\"draft\"/>\n"
                              "<WEBCOMPONENT NAME=\"D\" CLASS=\"tcart\" FILE=\"cart\"/>\n"
                              "</COMPONENT>\n",
                              beside),
            "page.tpl:2:31: error: CLASS \"TCrat\": cart.tpl, which FILE names, declares no "
            "class of that name, so the compiler does not find it: did you mean \"TCart\"? "
            "[unknown-class]\n"
            "page.tpl:3:31: error: CLASS \"TWidget\" is declared in widget.tpl, but the tag has "
            "no FILE, so its unit is not in the uses clause and the compiler does not find the "
            "class; write FILE=\"widget\" [unknown-class]\n");
  // Named in the clause all the same, by another tag's FILE or by USES: nothing to tell.
  EXPECT_EQ(CheckOutputBeside("<COMPONENT CLASS=\"TShop\" USES=\"QVR_WCwidget\">\n"
                              "<WEBCOMPONENT NAME=\"B\" CLASS=\"TWidget\"/>\n"
                              "<WEBCOMPONENT NAME=\"A\" CLASS=\"TCart\" FILE=\"cart\"/>\n"
                              "<WEBCOMPONENT NAME=\"C\" CLASS=\"TCart\"/>\n"
                              "</COMPONENT>\n",
                              beside),
            "");
}

// However many tags name it, in however many templates of the directory.
TEST(UnknownClass, ReadsEachTemplateBesideOnce) {
  int reads = 0;
  // The reader holds a reference to the counter, which is therefore declared first and outlives
  // it. It also checks the name it is asked for, so reading shop.tpl, the template being checked,
  // through it would fail the test.
  const FilesBeside beside({"cart.tpl", "shop.tpl"}, 0, [&](std::string_view name) {
    ++reads;
    EXPECT_EQ(name, "cart.tpl");
    return std::optional<std::string>("<COMPONENT CLASS=\"TCart\"></COMPONENT>\n");
  });
  std::string text;
  for (int i = 0; i < 50; ++i) {
    text += "<WEBCOMPONENT NAME=\"C" + std::to_string(i) + "\" CLASS=\"TCart\" FILE=\"cart\"/>\n";
  }
  // The same FilesBeside serves all three runs, so 150 tags ask for cart.tpl in total. Made anew
  // inside the loop, it would lose the classes it keeps and read the file again in each run.
  for (int run = 0; run < 3; ++run) {
    EXPECT_EQ(FormatFindings("shop.tpl", CheckTemplate("shop.tpl", text, &beside)), "");
  }
  EXPECT_EQ(reads, 1);
}

// Without FILE: a slip of a class of this template, unless USES names a unit that may hold it.
TEST(UnknownClass, OfThisTemplate) {
  // SysUtils in USES does not silence the finding, whereas Menus in the next check does, although
  // TMenus is just as close to TMenu as a slip would be.
  EXPECT_EQ(CheckOutput("<COMPONENT CLASS=\"TShop\" USES=\"SysUtils\">\n"
                        "<WEBCOMPONENT NAME=\"A\" CLASS=\"TShpo\"/>\n"
                        "</COMPONENT>\n"),
            "page.tpl:2:31: error: CLASS \"TShpo\": this template declares no class of that name, "
            "and no FILE names a template that does: did you mean \"TShop\"? [unknown-class]\n"
            "page.tpl:1:19: note: class TShop is declared here\n");
  EXPECT_EQ(CheckOutput("<COMPONENT CLASS=\"TMenu\" USES=\"Menus\">\n"
                        "<WEBCOMPONENT NAME=\"B\" CLASS=\"TMenus\"/>\n"
                        "</COMPONENT>\n"),
            "");
}

// Among many classes whose names share a long beginning, a slip is still found among its
// neighbours in the names sorted forwards and backwards, the first of the nearest taken where
// three are as near ("DeltaDeltaZ": DeltaDelta, DeltaDeltaX, DeltaDeltaY).
TEST(UnknownClass, AmongManyClassesOfOneBeginning) {
  // DeltaDelta is written last of the three near names, yet it is the one expected for
  // DeltaDeltaZ: the first is meant in sorted order, not in the order of the text.
  std::string text;
  for (const char* word :
       {"Alpha",  "Bravo",    "Charlie",     "Delta",       "Echo",      "Foxtrot",
        "Golf",   "Hotel",    "India",       "Juliett",     "Kilo",      "Lima",
        "Mike",   "November", "Oscar",       "Papa",        "Quebec",    "Romeo",
        "Sierra", "Tango",    "Uniform",     "Victor",      "Whiskey",   "Xray",
        "Yankee", "Zulu",     "DeltaDeltaX", "DeltaDeltaY", "DeltaDelta"}) {
    text += "<COMPONENT CLASS=\"TOrderLinePosition" + std::string(word) + "\">\n</COMPONENT>\n";
  }
  text += "<COMPONENT CLASS=\"TPage\">\n";
  // Three slips go wrong in the last word. The fourth loses an "i" in the shared beginning, so it
  // sorts after the names that begin with TOrderLinePosition.
  for (const char* slip : {"TOrderLinePositionBrovo", "TOrderLinePositionDeltaDeltaZ",
                           "TOrderLinePositionYankey", "TOrderLinePositonZulu"}) {
    text += "<WEBCOMPONENT NAME=\"W\" CLASS=\"" + std::string(slip) + "\"/>\n";
  }
  text += "</COMPONENT>\n";
  const std::string out = CheckOutput(text);
  std::vector<std::string> meant;
  const std::string_view mean = "did you mean \"";
  // Collects the suggestions in the order they are reported. The searched phrase includes the
  // opening quote, so each name runs from its end to the next quote.
  for (std::size_t at = out.find(mean); at != std::string::npos; at = out.find(mean, at + 1)) {
    const std::size_t from = at + mean.size();
    meant.push_back(out.substr(from, out.find('"', from) - from));
  }
  // Comparing the whole list also catches a slip left without a suggestion or a suggestion too
  // many; the full output is printed on failure, since the names alone would not show which
  // finding went wrong.
  EXPECT_EQ(meant,
            (std::vector<std::string>{"TOrderLinePositionBravo", "TOrderLinePositionDeltaDelta",
                                      "TOrderLinePositionYankee", "TOrderLinePositionZulu"}))
      << out;
}

}  // namespace
}  // namespace qvr
