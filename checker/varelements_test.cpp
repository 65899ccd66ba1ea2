#include "checker/varelements.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "testing/checking.h"

namespace qvr {
namespace {

using testing::ExpectOutputs;

TEST(VarOrder, Table) {
  ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\">\n<METHOD NAME=\"M\"><VAR>n: Integer</VAR></METHOD>\n"
       "<VAR>i: Integer</VAR>\n</COMPONENT>\n",
       "page.tpl:3:1: error: this VAR element does not declare the variables of Execute: "
       "Execute takes the first VAR element of the component, which is the one of method M; "
       "put the component's VAR element before its methods [var-order]\n"
       "page.tpl:2:18: note: the VAR element Execute takes\n"},
      // The component's own first, or none of its own: as meant.
      {"<COMPONENT CLASS=\"TA\"><VAR>i: Integer</VAR><METHOD NAME=\"M\"><VAR>n: Integer</VAR>"
       "</METHOD></COMPONENT>\n<COMPONENT CLASS=\"TB\"><METHOD NAME=\"M\"><VAR>n: Integer</VAR>"
       "</METHOD></COMPONENT>\n",
       ""},
  });
}

TEST(IgnoredVar, Table) {
  ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\"><VAR>i: Integer</VAR>\n<VAR>j: Integer</VAR></COMPONENT>\n",
       "page.tpl:2:1: error: only the first VAR element of a body declares its variables, so "
       "this one is cut out and declares nothing: move its declarations into the first one "
       "[ignored-var]\n"
       "page.tpl:1:23: note: the first VAR element of this body\n"},
      {"<COMPONENT CLASS=\"TA\"><METHOD NAME=\"M\"><VAR>i: Integer</VAR><VAR>j: Integer</VAR>"
       "</METHOD></COMPONENT>\n",
       "page.tpl:1:61: error: only the first VAR element of a body declares its variables, so "
       "this one is cut out and declares nothing: move its declarations into the first one "
       "[ignored-var]\n"
       "page.tpl:1:40: note: the first VAR element of this body\n"},
  });
}

// Empty VAR elements that touch, as a body of a million of them is written: each later one is
// ignored, in the component's own body and in a method's, whichever tag stops the run, and
// however the pairing stands when the run begins.
TEST(IgnoredVar, EmptyOnesThatTouch) {
  const auto ignored = [](std::string_view at, std::string_view first) {
    return "page.tpl:" + std::string(at) +
           ": error: only the first VAR element of a body declares its variables, so this one "
           "is cut out and declares nothing: move its declarations into the first one "
           "[ignored-var]\npage.tpl:" +
           std::string(first) + ": note: the first VAR element of this body\n";
  };
  ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\"><VAR></VAR><VAR></VAR>\n<VAR></VAR><METHOD NAME=\"M\"><VAR></VAR>"
       "<VAR></VAR></METHOD><VAR></VAR></COMPONENT>\n",
       ignored("1:34", "1:23") + ignored("2:1", "1:23") + ignored("2:40", "2:29") +
           ignored("2:60", "1:23")},
      // Up to the component's end, and on in the next.
      {"<COMPONENT CLASS=\"TA\"><VAR></VAR><VAR></VAR></COMPONENT><COMPONENT CLASS=\"TB\">"
       "<VAR></VAR><VAR></VAR></COMPONENT>\n",
       ignored("1:34", "1:23") + ignored("1:90", "1:79")},
      // Up to the template's end, outside any component.
      {"<p></p><VAR></VAR><VAR></VAR><VAR></VAR>", ignored("1:19", "1:8") + ignored("1:30", "1:8")},
      // After a VAR element left open, which the first of them closes.
      {"<COMPONENT CLASS=\"TA\"><VAR><VAR></VAR><VAR></VAR></COMPONENT>\n",
       "page.tpl:1:28: error: VAR element inside another VAR element: elements do not nest, so "
       "the outer one ends at the first \"</VAR>\"; close the first one before opening the next "
       "[nested-element]\n"
       "page.tpl:1:23: note: the outer VAR element opens here\n"
       "page.tpl:1:28: note: the outer VAR element most likely ends before this one, here\n"
       "page.tpl:1:28: error: declaration \"<VAR>\" in the VAR element does not begin with a "
       "name: the var section gets it as written, which does not compile [var-declaration]\n" +
           ignored("1:39", "1:23")},
      // After a METHOD never closed, whose report tells them.
      {"<COMPONENT CLASS=\"TA\"><METHOD NAME=\"M\"><VAR></VAR><VAR></VAR></COMPONENT>\n",
       "page.tpl:1:23: error: METHOD element is never closed: no \"</METHOD>\" follows "
       "[unclosed-element]\n"
       "page.tpl:1:62: note: the METHOD element most likely ends before its COMPONENT element "
       "does, here\n"},
  });
  // Past the findings' limit they are counted, every one.
  std::string many = "<COMPONENT CLASS=\"TA\">";
  for (int i = 0; i < 1000; ++i) many += "<VAR></VAR>";
  many += "</COMPONENT>\n";
  const CheckResult counted = CheckTemplate("page.tpl", many, nullptr, 3);
  EXPECT_EQ(counted.findings.size(), 3u);
  EXPECT_EQ(counted.errors, 999u);
  EXPECT_EQ(counted.warnings, 0u);
}

TEST(HtmlVar, Table) {
  ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\">\n<p>Set <var>n</var> to 1.</p>\n<VAR>i: Integer</VAR>\n"
       "</COMPONENT>\n",
       "page.tpl:2:8: warning: the HTML element \"<var\" is cut out of the page like a VAR "
       "element, since a VAR element follows it in this body; put the VAR element before it "
       "[html-var]\n"
       "page.tpl:3:1: note: the VAR element that follows\n"},
      // After the VAR element, or in a body without one, it stays on the page.
      {"<COMPONENT CLASS=\"TA\"><VAR>i: Integer</VAR><var>n</var></COMPONENT>\n"
       "<p><var>n</var></p>\n",
       ""},
  });
}

TEST(VarDeclaration, Table) {
  ExpectOutputs({
      // The section's keyword written in, as in Pascal; a later "var" opens a section of its own.
      {"<COMPONENT CLASS=\"TA\"><VAR>var i: Integer;</VAR><% i := 1; %></COMPONENT>\n",
       "page.tpl:1:28: error: declaration \"var i: Integer\" in the VAR element begins with "
       "\"var\", which the unit writes before the VAR element's content, so it reads \"var "
       "var\"; leave it out [var-declaration]\n"},
      {"<COMPONENT CLASS=\"TA\"><VAR>variant: Integer; var j: Integer</VAR><% j := variant; %>"
       "</COMPONENT>\n",
       ""},
      {"<COMPONENT CLASS=\"TA\">\n"
       "<VAR>i: Integer line: string</VAR>\n"
       "<METHOD NAME=\"M\"><VAR>>s: string</VAR><% s := ''; %></METHOD>\n"
       "<METHOD NAME=\"N\"><VAR>k: Integer, m: string</VAR><% k := 1; %></METHOD>\n"
       "<METHOD NAME=\"O\"><VAR>x</VAR><% x := 1; %></METHOD>\n"
       "<METHOD NAME=\"P\"><VAR>t: string<</VAR><% t := ''; %></METHOD>\n"
       "</COMPONENT>\n",
       "page.tpl:2:21: error: declaration \"i: Integer line: string\" in the VAR element has a "
       "second \":\": is the \";\" before the next declaration missing? [var-declaration]\n"
       "page.tpl:3:23: error: declaration \">s: string\" in the VAR element does not begin with "
       "a name: the var section gets it as written, which does not compile [var-declaration]\n"
       "page.tpl:4:33: error: declaration \"k: Integer, m: string\" in the VAR element has a "
       "\",\" after its type: declarations are separated by \";\"; write \";\" for it "
       "[var-declaration]\n"
       "page.tpl:5:23: error: declaration \"x\" in the VAR element has no \":\" and type: write "
       "\"names: Type\" [var-declaration]\n"
       "page.tpl:6:32: error: declaration \"t: string<\" in the VAR element ends in a \"<\", "
       "which the var section gets as written [var-declaration]\n"},
      // A ";" left out at a line's end, and a "//" comment, which takes in the ";" after it.
      {"<COMPONENT CLASS=\"TA\"><VAR>\n"
       "  q: Integer\n"
       "  total, best: Integer\n"
       "</VAR></COMPONENT>\n"
       "<COMPONENT CLASS=\"TB\"><VAR>n: Integer // count\n"
       "</VAR></COMPONENT>\n",
       "page.tpl:2:13: error: declaration \"q: Integer\\r\\n  total, best: Integer\" in the VAR "
       "element goes on over a line break, which the var section deletes: is the \";\" at the "
       "end of this line missing? [var-declaration]\n"
       "page.tpl:5:39: error: declaration \"n: Integer // count\" in the VAR element holds a "
       "\"//\" comment, which takes in the \";\" the var section writes after it (and the rest "
       "of the declaration, whose line breaks are deleted); write the comment in braces "
       "[var-declaration]\n"},
      // Declarations Pascal takes: comments in braces, initial values, brackets, a "//" comment
      // alone at the end; and records, whose own ";" the section cuts as well, are left alone.
      {"<COMPONENT CLASS=\"TA\"><VAR>{ loop } i, j: Integer; a: array[1..2, 1..3] of Integer;\n"
       "  s: string = 'a:b';\n"
       "  // alone\n"
       "</VAR></COMPONENT>\n"
       "<COMPONENT CLASS=\"TB\"><VAR>r: record x, y: Integer; end</VAR></COMPONENT>\n"
       "<COMPONENT CLASS=\"TC\"><VAR>r: RECORD x, y: Integer; END</VAR></COMPONENT>\n",
       ""},
  });
}

TEST(BorrowedVar, Table) {
  ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\">\n"
       "<METHOD NAME=\"Count\" RETURN=\"Integer\"><VAR>i: Integer</VAR><% result := 0; "
       "%></METHOD>\n"
       "<% for i := 1 to Count do %><li>item</li>\n"
       "</COMPONENT>\n",
       "page.tpl:2:39: warning: the component has no VAR element of its own, so Execute takes "
       "the first one of the component, this one of method Count, and its code names these "
       "variables too; give the component a VAR element of its own before its methods "
       "[borrowed-var]\n"
       "page.tpl:3:8: note: Execute names one of them here\n"},
      // Execute names none of them: its var section has them, harmlessly.
      {"<COMPONENT CLASS=\"TA\">\n"
       "<METHOD NAME=\"Count\" RETURN=\"Integer\"><VAR>i: Integer</VAR><% result := 0; "
       "%></METHOD>\n"
       "<p><% Outputstream.write(IntToStr(Count)); %></p>\n"
       "</COMPONENT>\n",
       ""},
  });
}

}  // namespace
}  // namespace qvr
