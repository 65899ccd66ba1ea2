#include "checker/codeblocks.h"

#include <gtest/gtest.h>

#include "testing/checking.h"

namespace qvr {
namespace {

using testing::ExpectOutputs;

TEST(UnclosedCodeBlock, Table) {
  ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\">\n<p><% if Ready then </p>\n</COMPONENT>\n",
       "page.tpl:2:4: error: code block is never closed: no \"%>\" follows before the end of its "
       "body, so everything after it is copied as code; write \"%>\" where the code ends "
       "[unclosed-code-block]\n"
       "page.tpl:2:21: note: the code most likely ends before this markup, here\n"
       "page.tpl:3:1: note: the COMPONENT element ends here\n"},
      // Only code to the end of the body: the end of the body closes it as meant. A method's
      // body ends at its element; the component's text after it is laid out in code up to its
      // next "%>", which closes the block there.
      {"<COMPONENT CLASS=\"TA\"><METHOD NAME=\"M\"><% x := 1;</METHOD>%></COMPONENT>\n",
       "page.tpl:1:40: warning: code block is never closed: no \"%>\" follows before the end of "
       "its body, which ends it as meant, since only code follows; write \"%>\" where the code "
       "ends [unclosed-code-block]\n"
       "page.tpl:1:50: note: the METHOD element ends here\n"},
      // A "<%" of the component's own before that next "%>" is written into the page.
      {"<COMPONENT CLASS=\"TA\"><METHOD NAME=\"M\"><% x := 1;</METHOD>\n<p><% y; %></p>"
       "</COMPONENT>\n",
       "page.tpl:1:40: error: code block is never closed: no \"%>\" follows before the end of "
       "its body, so everything after it is copied as code; write \"%>\" where the code ends "
       "[unclosed-code-block]\n"
       "page.tpl:2:4: note: so the component's text reads on as code, and this code block goes "
       "into the page\n"
       "page.tpl:1:50: note: the METHOD element ends here\n"},
      {"<p><% a; </p> <% b; %>\n",
       "page.tpl:1:4: error: code block is not closed before the next \"<%\": code blocks do "
       "not nest, so the text between is copied as code; write \"%>\" where the code ends "
       "[unclosed-code-block]\n"
       "page.tpl:1:15: note: the next code block opens here\n"
       "page.tpl:1:10: note: the code most likely ends before this markup, here\n"},
      // "<%>" opens and closes, as the layout takes it; an empty block at the end is harmless.
      {"<p>a<%>b</p>\n<%\n", ""},
      // Markers inside declarations the body loses do not count.
      {"<COMPONENT CLASS=\"TA\"><VAR>i: Integer {<%}</VAR>a</COMPONENT>\n", ""},
  });
}

TEST(CodeExpression, Table) {
  ExpectOutputs({
      {"<p><%= Title %></p>\n",
       "page.tpl:1:4: error: \"<%=\" is not part of the template language: the \"=\" is copied "
       "into the code; write \"<% Outputstream.write(Title); %>\" [code-expression]\n"},
      {"<p><%=\nA +\nB %></p>\n",
       "page.tpl:1:4: error: \"<%=\" is not part of the template language: the \"=\" is copied "
       "into the code; write \"<% Outputstream.write(...); %>\" [code-expression]\n"},
  });
}

TEST(JoinedLines, Table) {
  ExpectOutputs({
      {"<p>where I write\nabout it</p>\n",
       "page.tpl:1:17: warning: the line break after \"write\" is not written, so the page reads "
       "\"writeabout\": end the line with a blank, or begin the next one with one "
       "[joined-lines]\n"},
      // Blank lines and cut-out declarations are dropped, so they do not keep words apart.
      {"<p>one\n\n   \n<VAR>i: Integer</VAR>\ntwo</p>\n",
       "page.tpl:1:7: warning: the line break after \"one\" is not written, so the page reads "
       "\"onetwo\": end the line with a blank, or begin the next one with one [joined-lines]\n"},
      {"<a\nhref=\"x\">y</a>\n",
       "page.tpl:1:3: warning: the line break after \"a\" is not written, so the page reads "
       "\"ahref\": end the line with a blank, or begin the next one with one [joined-lines]\n"},
      // A blank on either side, markup that is no word, or a code block or sub-component
      // between keeps them apart.
      {"<p>one \ntwo\n three</p>\n<b>a</b>\n<b>b</b>\nfour<% x; %>\nfive\n"
       "<WEBCOMPONENT NAME=\"C\" CLASS=\"TC\"/>\nsix\n",
       ""},
      // Code is no markup.
      {"<% if a then\nb; %>\n", ""},
  });
}

// The lines are the translator's own: each kind of declaration is cut out of what the kinds
// before it left (VAR, EVENT, METHOD, TYPE, CONST), where the checker once took every kind
// from the whole body and stayed silent on these.
TEST(BodyLines, AreTheTranslatorsLines) {
  ExpectOutputs({
      {"<p><VAR>i: Integer<TYPE></VAR>one\ntwo</TYPE></p>\n",
       "page.tpl:1:34: warning: the line break after \"one\" is not written, so the page reads "
       "\"onetwo\": end the line with a blank, or begin the next one with one [joined-lines]\n"},
      {"<p>one<EVENT NAME=\"x\"/>\n<VAR><EVENT NAME=\"y\"></VAR>two/></p>\n",
       "page.tpl:1:7: warning: the line break after \"one\" is not written, so the page reads "
       "\"onetwo\": end the line with a blank, or begin the next one with one [joined-lines]\n"
       "page.tpl:2:6: error: declaration \"<EVENT NAME=\"y\">\" in the VAR element does not "
       "begin with a name: the var section gets it as written, which does not compile "
       "[var-declaration]\n"
       "page.tpl:2:21: error: EVENT tag ends with \">\" where \"/>\" is needed: the generator "
       "takes the text up to the next \"/>\" as part of the tag and cuts it out of the page; "
       "write \"/>\" [self-closing]\n"
       "page.tpl:2:31: note: the generator's EVENT tag ends here\n"},
      // A sub-component's call stands where its tag did, between the markup around it, also
      // right after a declaration cut out.
      {"<COMPONENT CLASS=\"TA\"><p>word<VAR>x: Integer</VAR><WEBCOMPONENT NAME=\"C\" "
       "CLASS=\"TC\"/>\n"
       "more</p></COMPONENT>\n",
       ""},
  });
}

}  // namespace
}  // namespace qvr
