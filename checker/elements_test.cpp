// Elements as the generator pairs them, through the whole check of a template.
#include "checker/elements.h"

#include <gtest/gtest.h>

#include "testing/checking.h"

namespace qvr {
namespace {

using testing::ExpectOutputs;

// Each row pairs a template with the report expected for it, and columns count from 1. The opening
// tag with CLASS="TA" fills columns 1 to 22, so in the row holding only "x" that letter is column
// 23 and the note lands on column 24, the end of that line, because JustBefore steps back over a
// line start. Findings come out sorted by where they begin, with notes kept under their finding:
// the row with "</METHOD>" after the component lists the error at 23 with notes at 54 and 41, then
// the warning at 54. A finding holds at most two notes.
TEST(UnclosedElement, Table) {
  ExpectOutputs({
      // A note where the closing tag most likely belonged: before the end of the scope the
      // element stands in.
      {"<COMPONENT CLASS=\"TA\">\n<METHOD NAME=\"M\">hi\n</COMPONENT>\n",
       "page.tpl:2:1: error: METHOD element is never closed: no \"</METHOD>\" follows "
       "[unclosed-element]\n"
       "page.tpl:2:20: note: the METHOD element most likely ends before its COMPONENT element "
       "does, here\n"},
      {"<COMPONENT CLASS=\"TA\">x\n",
       "page.tpl:1:1: error: COMPONENT element is never closed: no \"</COMPONENT>\" follows "
       "[unclosed-element]\n"
       "page.tpl:1:24: note: the COMPONENT element most likely ends before the template does, "
       "here\n"},
      // The closing tag must stand in the same component: the generator reads METHOD elements
      // from the component's text.
      {"<COMPONENT CLASS=\"TA\"><METHOD NAME=\"M\">a</COMPONENT>b</METHOD>\n",
       "page.tpl:1:23: error: METHOD element is never closed: no \"</METHOD>\" follows "
       "[unclosed-element]\n"
       "page.tpl:1:54: note: a \"</METHOD>\" stands here, outside the element it should close\n"
       "page.tpl:1:41: note: the METHOD element most likely ends before its COMPONENT element "
       "does, here\n"
       "page.tpl:1:54: warning: \"</METHOD>\" closes no METHOD element: it is written into the "
       "page as it stands; remove it [stray-closing-tag]\n"},
      {"<COMPONENT CLASS=\"TA\"><METHOD NAME=\"M\">a</METHD></COMPONENT>\n",
       "page.tpl:1:41: error: \"</METHD>\" does not close the METHOD element: write \"</METHOD>\", "
       "in upper case and without blanks [unclosed-element]\n"
       "page.tpl:1:23: note: the METHOD element opens here\n"},
      {"<COMPONENT CLASS=\"TA\"><VAR>i: Integer</VAR ></COMPONENT>\n",
       "page.tpl:1:38: error: \"</VAR\" does not close the VAR element: write \"</VAR>\", in upper "
       "case and without blanks [unclosed-element]\n"
       "page.tpl:1:23: note: the VAR element opens here\n"},
      // With no closing tag after them, two openings are two elements never closed, not one
      // inside the other.
      {"<COMPONENT CLASS=\"TA\">\n<METHOD NAME=\"A\">a\n<METHOD NAME=\"B\">b\n</COMPONENT>\n",
       "page.tpl:2:1: error: METHOD element is never closed: no \"</METHOD>\" follows "
       "[unclosed-element]\n"
       "page.tpl:2:19: note: the METHOD element most likely ends before the next one, here\n"
       "page.tpl:3:19: note: the METHOD element most likely ends before its COMPONENT element "
       "does, here\n"
       "page.tpl:3:1: error: METHOD element is never closed: no \"</METHOD>\" follows "
       "[unclosed-element]\n"
       "page.tpl:3:19: note: the METHOD element most likely ends before its COMPONENT element "
       "does, here\n"},
      // A damaged closing tag, or declarations followed by markup, tell where.
      {"<COMPONENT CLASS=\"TA\">\n<METHOD NAME=\"M\">a<\\METHOD>\n<p>b</p>\n</COMPONENT>\n",
       "page.tpl:2:1: error: METHOD element is never closed: no \"</METHOD>\" follows "
       "[unclosed-element]\n"
       "page.tpl:2:19: note: a damaged \"</METHOD>\" stands here\n"
       "page.tpl:3:9: note: the METHOD element most likely ends before its COMPONENT element "
       "does, here\n"},
      {"<CONST>\n  A = 1;\n<COMPONENT CLASS=\"TA\">a</COMPONENT>\n",
       "page.tpl:1:1: error: CONST element is never closed: no \"</CONST>\" follows "
       "[unclosed-element]\n"
       "page.tpl:2:9: note: the CONST element most likely ends before this markup, here\n"
       "page.tpl:3:36: note: the CONST element most likely ends before the template does, "
       "here\n"},
      // Closing tags swapped: the other element's stands where this one's was.
      {"<COMPONENT CLASS=\"TA\"><VAR>i: Integer</TYPE></COMPONENT>\n",
       "page.tpl:1:23: error: VAR element is never closed: no \"</VAR>\" follows "
       "[unclosed-element]\n"
       "page.tpl:1:38: note: the closing tag of another element stands here: are two closing "
       "tags swapped?\n"
       "page.tpl:1:45: note: the VAR element most likely ends before its COMPONENT element "
       "does, here\n"
       "page.tpl:1:38: warning: \"</TYPE>\" closes no TYPE element: it is written into the page "
       "as it stands; remove it [stray-closing-tag]\n"},
      // A component left open before a page of its own.
      {"<COMPONENT CLASS=\"TA\">a\n\n<!DOCTYPE html>\n<p>b</p>\n",
       "page.tpl:1:1: error: COMPONENT element is never closed: no \"</COMPONENT>\" follows "
       "[unclosed-element]\n"
       "page.tpl:2:1: note: the COMPONENT element most likely ends before the page after it, "
       "here\n"
       "page.tpl:4:9: note: the COMPONENT element most likely ends before the template does, "
       "here\n"},
      // A name that runs on ("<VARIANT") is not reported unclosed: nothing takes it.
      {"<p><VARIANT>x</p>\n", ""},
  });
}

TEST(ClosingTagCase, Table) {
  ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\">\n<METHOD NAME=\"M\">hi</method>\n</COMPONENT>\n",
       "page.tpl:2:20: error: \"</method>\" does not close the METHOD element: its content is "
       "read up to an upper-case \"</METHOD>\" only, so the method's body vanishes; write "
       "\"</METHOD>\" [closing-tag-case]\n"
       "page.tpl:2:1: note: the METHOD element opens here\n"},
      {"<COMPONENT CLASS=\"TA\">hi</Component>\n",
       "page.tpl:1:25: error: \"</Component>\" does not close the COMPONENT element: its content "
       "is read up to an upper-case \"</COMPONENT>\" only, so the component's page vanishes; "
       "write \"</COMPONENT>\" [closing-tag-case]\n"
       "page.tpl:1:1: note: the COMPONENT element opens here\n"},
      {"<TYPE>TMode = (a, b);</type>\n",
       "page.tpl:1:22: error: \"</type>\" does not close the TYPE element: its content is read "
       "up to an upper-case \"</TYPE>\" only, so its declarations vanish; write \"</TYPE>\" "
       "[closing-tag-case]\n"
       "page.tpl:1:1: note: the TYPE element opens here\n"},
  });
}

TEST(NestedElement, Table) {
  ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\">\n<COMPONENT CLASS=\"TB\">b</COMPONENT>\na\n</COMPONENT>\n",
       "page.tpl:2:1: error: COMPONENT element inside another COMPONENT element: elements do "
       "not nest, so the outer one ends at the first \"</COMPONENT>\"; place sub-components "
       "with WEBCOMPONENT tags instead [nested-element]\n"
       "page.tpl:1:1: note: the outer COMPONENT element opens here\n"
       "page.tpl:1:23: note: the outer COMPONENT element most likely ends before this one, "
       "here\n"},
      {"<COMPONENT CLASS=\"TA\"><METHOD NAME=\"A\"><METHOD NAME=\"B\">b</METHOD></METHOD>"
       "</COMPONENT>\n",
       "page.tpl:1:40: error: METHOD element inside another METHOD element: elements do not "
       "nest, so the outer one ends at the first \"</METHOD>\"; keep methods out of methods "
       "[nested-element]\n"
       "page.tpl:1:23: note: the outer METHOD element opens here\n"
       "page.tpl:1:40: note: the outer METHOD element most likely ends before this one, here\n"},
  });
}

// With no METHOD open, the closing tag gets a warning rather than an error, and no note, as there
// is no opening tag to point at. It begins at column 24, after the 22 columns of the component tag
// and the "a". The second row expects no output: a closing tag in lower case matters only while an
// element of its name is open, as the ClosingTagCase table shows, so a page using the HTML element
// var stays free of findings.
TEST(StrayClosingTag, Table) {
  ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\">a</METHOD></COMPONENT>\n",
       "page.tpl:1:24: warning: \"</METHOD>\" closes no METHOD element: it is written into the "
       "page as it stands; remove it [stray-closing-tag]\n"},
      // Closing tags in another case are markup of the page's own ("</var>").
      {"<p>a</var></p>\n", ""},
  });
}

// What follows a misspelt opening tag decides its severity, so it is held back until the next mark
// is seen. In the first row "</METHOD>" at column 31 makes "<METHD" an error and becomes its note,
// so it must not be told again as a stray closing tag. NAME alone is enough for an error in the
// third row, with no closing tag and no note. A misspelt closing tag is an unknown tag only when
// nothing is open: inside an open METHOD, "</METHD>" is an unclosed-element error, as in the first
// table.
TEST(UnknownTag, Table) {
  ExpectOutputs({
      // Meant as the tag: its closing tag follows, or it writes the tag's attributes; the
      // method's text goes into the page.
      {"<COMPONENT CLASS=\"TA\"><METHD>a</METHOD></COMPONENT>\n",
       "page.tpl:1:23: error: unknown tag \"<METHD\": did you mean \"<METHOD\"? The generator "
       "writes it into the page as markup, with what it was meant to hold [unknown-tag]\n"
       "page.tpl:1:31: note: and its closing tag \"</METHOD>\" too\n"},
      {"<COMPONENT CLASS=\"TA\"><VR>i: Integer</VAR><p>a</p></COMPONENT>\n",
       "page.tpl:1:23: error: unknown tag \"<VR\": did you mean \"<VAR\"? The generator writes "
       "it into the page as markup, with what it was meant to hold [unknown-tag]\n"
       "page.tpl:1:37: note: and its closing tag \"</VAR>\" too\n"},
      {"<COMPONENT CLASS=\"TA\"><EVNT NAME=\"E\"/><METHD NAME=\"M\"></COMPONENT>\n",
       "page.tpl:1:23: error: unknown tag \"<EVNT\": did you mean \"<EVENT\"? The generator "
       "writes it into the page as markup, with what it was meant to hold [unknown-tag]\n"
       "page.tpl:1:39: error: unknown tag \"<METHD\": did you mean \"<METHOD\"? The generator "
       "writes it into the page as markup, with what it was meant to hold [unknown-tag]\n"},
      // Alone, it may be markup of the page's own.
      {"<p>a</COMPONNET><METHD></p>\n",
       "page.tpl:1:5: warning: unknown tag \"</COMPONNET>\": did you mean \"</COMPONENT>\"? The "
       "generator writes it into the page as markup [unknown-tag]\n"
       "page.tpl:1:17: warning: unknown tag \"<METHD\": did you mean \"<METHOD\"? The generator "
       "writes it into the page as markup [unknown-tag]\n"},
      // Upper-case HTML and lower-case names are markup.
      {"<TABLE><TR><TD>a<BR></TD></TR></TABLE><META x><methd>\n", ""},
  });
}

TEST(StrayClosingTag, OpeningWithoutItsBracket) {
  ExpectOutputs({
      // Its opening tag lost its "<": both go into the page with what stands between.
      {"<COMPONENT CLASS=\"TA\">\n"
       "CONST>A = 1;</CONST>\n"
       "METHOD NAME=\"M\"><% x; %></METHOD>\n"
       "</COMPONENT>\n",
       "page.tpl:2:13: error: \"</CONST>\" closes no CONST element: its opening tag has lost "
       "its \"<\", so the generator writes both, and what stands between, into the page; write "
       "\"<CONST\" [stray-closing-tag]\n"
       "page.tpl:2:1: note: the CONST opening tag without its \"<\"\n"
       "page.tpl:3:25: error: \"</METHOD>\" closes no METHOD element: its opening tag has lost "
       "its \"<\", so the generator writes both, and what stands between, into the page; write "
       "\"<METHOD\" [stray-closing-tag]\n"
       "page.tpl:3:1: note: the METHOD opening tag without its \"<\"\n"},
  });
}

}  // namespace
}  // namespace qvr
