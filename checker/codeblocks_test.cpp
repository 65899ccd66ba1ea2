#include "checker/codeblocks.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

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
       "page.tpl:1:25: error: \"</VAR>\" in the TYPE element is markup, which the unit's type "
       "section gets as written, so it does not compile: is a closing tag missing, or two "
       "swapped? [markup-in-declarations]\n"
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

TEST(MarkupInCode, Table) {
  ExpectOutputs({
      // A closing tag or an attribute's quote in code: a "%>" or "<%" is missing.
      {"<p><% if Ready then </span> end; %></p>\n",
       "page.tpl:1:21: error: markup inside a code block: the generator copies it as code, "
       "which does not compile; is a \"%>\" missing before it, or a \"<%\" after it? "
       "[markup-in-code]\n"
       "page.tpl:1:4: note: the code block opens here\n"},
      {"<p alt=\"<% Outputstream.write(Title); \" width=\"8\"<% end; %>\"></p>\n",
       "page.tpl:1:9: error: code block is not closed before the next \"<%\": code blocks do "
       "not nest, so the text between is copied as code; write \"%>\" where the code ends "
       "[unclosed-code-block]\n"
       "page.tpl:1:50: note: the next code block opens here\n"
       "page.tpl:1:39: note: the code most likely ends before this markup, here\n"},
      // Markup in strings and comments is code's own, as are a generic type and a comparison.
      {"<% Outputstream.write('<p class=\"x\">'); { </p> } x := TList<integer>.Create; if a <b "
       "then c; %>\n",
       ""},
  });
}

TEST(StrayCodeClose, Table) {
  ExpectOutputs({
      // The code of a missing "<%" goes into the page, and its "%>" closes nothing.
      {"<h1>Title</h1>\n"
       " Outputstream.write(Name); %></p>\n",
       "page.tpl:2:28: error: \"%>\" closes no code block: the code before it is markup, which "
       "the generator writes into the page; is a \"<%\" missing? [stray-code-close]\n"
       "page.tpl:2:2: note: the code most likely begins here, where its \"<%\" is missing\n"
       "page.tpl:1:15: note: or the \"<%\" is missing at the end of the line before, here\n"},
      // Where a line of its own held the "<%", the note is there.
      {"<h1>Title</h1>\n"
       "\n"
       " Outputstream.write(Name); %></p>\n",
       "page.tpl:3:28: error: \"%>\" closes no code block: the code before it is markup, which "
       "the generator writes into the page; is a \"<%\" missing? [stray-code-close]\n"
       "page.tpl:2:1: note: the code most likely begins here, where its \"<%\" is missing\n"},
      // Typed twice: dropped when the layout gives it a line of its own, else written.
      {"<p><% x; %>%>\n"
       "</p><% y; %>%></p>\n",
       "page.tpl:1:12: warning: \"%>\" closes no code block: the one before it is closed "
       "already; the generator drops this one, so leave it out [stray-code-close]\n"
       "page.tpl:2:13: error: \"%>\" closes no code block: the one before it is closed already, "
       "so the page gets this one as text; leave it out [stray-code-close]\n"},
      // "<%>" is the layout's own reading: a "<" and a "%>".
      {"<p>a<%>b</p>\n", ""},
  });
}

TEST(ElseAfterMarkup, Table) {
  ExpectOutputs({
      {"<% if Closed then %><p>closed</p><% else %><p>open</p>\n",
       "page.tpl:1:37: error: \"else\" after markup: the markup is a write statement that ends "
       "with \";\", which \"else\" cannot follow; write \"then begin %>...<% end else begin "
       "%>...<% end;\" [else-after-markup]\n"
       "page.tpl:1:14: note: the statement this controls is the markup after it\n"},
      // Also after more statements, up to a structure of the code's own.
      {"<% if Closed then %><p>closed</p>\n"
       "<p>really</p><% Outputstream.write(#10); %>\n"
       "<% else %><p>open</p>\n",
       "page.tpl:3:4: error: \"else\" after markup: the markup is a write statement that ends "
       "with \";\", which \"else\" cannot follow; write \"then begin %>...<% end else begin "
       "%>...<% end;\" [else-after-markup]\n"
       "page.tpl:1:14: note: the statement this controls is the markup after it\n"},
      // In a case statement "; else" is Pascal's.
      {"<% case Count of 1: %>one<% 2: %>two<% else %>many<% end; %>\n", ""},
      {"<% if Closed then begin %><p>closed</p><% end else begin %><p>open</p><% end; %>\n", ""},
  });
}

TEST(ControlledStatement, Table) {
  ExpectOutputs({
      // The markup after "then" on its line makes three statements: a write, a code block, a write.
      {"<% for i := 1 to 3 do %><li>Item <% Outputstream.write(IntToStr(i)); %></li>\n",
       "page.tpl:1:20: warning: \"do\" controls only the first statement after it, but the "
       "markup on its line makes several (each line the cut before a code block makes, each "
       "code block and sub-component); put them between \"begin %>\" and \"<% end;\" "
       "[controlled-statement]\n"
       "page.tpl:1:34: note: this statement is no longer controlled\n"},
      // Cut before the next code block into two writes.
      {"<% if Count = 0 then %><p>There are no orders in this shop today.</p><% Total; %>\n",
       "page.tpl:1:17: warning: \"then\" controls only the first statement after it, but the "
       "markup on its line makes several (each line the cut before a code block makes, each "
       "code block and sub-component); put them between \"begin %>\" and \"<% end;\" "
       "[controlled-statement]\n"
       "page.tpl:1:57: note: this statement is no longer controlled\n"},
      // One statement on the line; the next line follows whatever the condition.
      {"<% if Count = 0 then %><p>None</p>\n"
       "Total: <% Outputstream.write(IntToStr(Count)); %>\n",
       ""},
  });
}

// A code line of one word is read as any other line: its word begins and ends the block's code,
// controls what follows, names a borrowed variable. Each template tells something, and the
// same with a blank after each such word, which is read the general way.
TEST(ControlledStatement, OneWordLinesReadAsAnyOther) {
  const std::string templates[] = {
      "<% if a then %><p>x</p><%\nelse\n%><p>y</p>\n",
      "<% if a\nthen\n%><p>There are no orders in this shop today.</p><% Total; %>\n",
      "<% for i := 1 to 3\ndo\n%><li>Item <% Outputstream.write(IntToStr(i)); %></li>\n",
      "<COMPONENT CLASS=\"TA\"><METHOD NAME=\"M\"><VAR>k: Integer</VAR></METHOD>\n<%\nk\n%>"
      "</COMPONENT>\n",
  };
  for (const std::string& text : templates) {
    std::string blanked;
    for (std::size_t i = 0; i < text.size(); ++i) {
      blanked += text[i];
      const bool wordEnds = i + 1 < text.size() && text[i + 1] == '\n' &&
                            (std::isalnum(static_cast<unsigned char>(text[i])) != 0);
      const std::size_t start = text.rfind('\n', i);
      if (wordEnds && start != std::string::npos &&
          text.find_first_not_of("abcdefghijklmnopqrstuvwxyz", start + 1) == i + 1) {
        blanked += ' ';
      }
    }
    ASSERT_NE(blanked, text);
    const std::string output = testing::CheckOutput(text);
    EXPECT_NE(output, "") << text;
    EXPECT_EQ(output, testing::CheckOutput(blanked)) << text;
  }
}

TEST(BlankBetweenBlocks, Table) {
  ExpectOutputs({
      {"<p><% Outputstream.write(First); %> <% Outputstream.write(Last); %></p>\n",
       "page.tpl:1:36: warning: the blank between these code blocks is not written: a line of "
       "blanks is dropped; write it in a code block (Outputstream.write(' ')) if the page needs "
       "it [blank-between-blocks]\n"},
      // A line break between keeps the blocks apart, as code is laid out.
      {"<% a; %>\n"
       "<% b; %>\n",
       ""},
  });
}

// Scripts and preformatted text, whose line breaks matter on the page.
TEST(ScriptComment, Table) {
  ExpectOutputs({
      {"<script>\n"
       "  var a = 1; // count\n"
       "  var b = \"http://example.org/\";\n"
       "</script>\n",
       "page.tpl:2:14: error: this \"//\" comment of a script takes in the script's next line: "
       "line breaks of markup are not written, so the lines join; use /* */, or write the line "
       "break in a code block (<% Outputstream.write(#10); %>) [script-comment]\n"
       "page.tpl:3:3: note: this line becomes part of the comment\n"},
      // A comment on the script's last line, a "//" in a string or a URL, and a line break written
      // between keep the lines apart.
      {"<script src=\"https://example.org/x.js\">\n"
       "  var b = \"http://example.org/\"; /* // */\n"
       "  var c = 1; // one<% Outputstream.write(#10); %>\n"
       "  var d = 2; // last\n"
       "</script>\n",
       ""},
      {"<pre>one\n"
       "two\n"
       "three</pre><textarea>a</textarea>\n",
       "page.tpl:1:9: warning: line breaks of markup are not written, also inside <pre> and "
       "<textarea>, so these lines run together on the page; write them in a code block (<% "
       "Outputstream.write(#10); %>) [joined-lines]\n"},
      // The line break right after "<pre>" is the browser's to drop.
      {"<pre>\n"
       "one</pre>\n",
       ""},
  });
}

TEST(CommentedTag, Table) {
  ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\">\n"
       "<!-- <WEBCOMPONENT NAME=\"Cart\" CLASS=\"TA\"/> -->\n"
       "<!-- <METHOD NAME=\"Old\"><% x; %></METHOD> -->\n"
       "<!-- <h1><% Outputstream.write(Title); %></h1> -->\n"
       "<!-- shown: <% Outputstream.write(Title); %> -->\n"
       "</COMPONENT>\n",
       "page.tpl:2:6: warning: \"<WEBCOMPONENT\" inside an HTML comment still counts: the "
       "generator does not know comments, so the tag declares or runs what it says; remove it "
       "instead [commented-tag]\n"
       "page.tpl:3:6: warning: \"<METHOD\" inside an HTML comment still counts: the generator "
       "does not know comments, so the tag declares or runs what it says; remove it instead "
       "[commented-tag]\n"
       "page.tpl:4:1: warning: the code blocks inside this HTML comment still run: the "
       "generator does not know comments; remove them, or put the code in a Pascal comment "
       "[commented-tag]\n"},
      // A comment never closed hides nothing on the page either: not told.
      {"<p>a</p><!-- <VAR>i: Integer</VAR>\n", ""},
  });
}

TEST(OutsideComponent, Table) {
  ExpectOutputs({
      {"<VAR>i: Integer</VAR>\n"
       "<COMPONENT CLASS=\"TA\"><% i := 1; %></COMPONENT>\n"
       "<METHOD NAME=\"Reset\"><% i := 0; %></METHOD>\n"
       "<TYPE>TMode = (mA, mB);</TYPE>\n",
       "page.tpl:1:1: error: VAR element outside every component: it is a member of the "
       "implicit main component _QVRMain, which writes nothing and is there only for what "
       "stands outside, not of any component; move it into the component it belongs to "
       "[outside-component]\n"
       "page.tpl:3:1: error: METHOD element outside every component: it is a member of the "
       "implicit main component _QVRMain, which writes nothing and is there only for what "
       "stands outside, not of any component; move it into the component it belongs to "
       "[outside-component]\n"},
      // Outside text that writes something is the main component meant.
      {"<VAR>i: Integer</VAR>\n"
       "<COMPONENT CLASS=\"TA\"><p>a</p></COMPONENT>\n"
       "<% for i := 1 to 2 do %><p>main</p>\n",
       ""},
  });
}

TEST(LoneBracket, Table) {
  ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\">\n"
       "<<METHOD NAME=\"M\"><% x; %><</METHOD>>\n"
       "<p>a</p><</COMPONENT>>\n",
       "page.tpl:2:1: warning: a lone bracket beside a template tag: the generator cuts the tag "
       "out and writes the bracket into the page; remove it [lone-bracket]\n"
       "page.tpl:2:27: warning: a lone bracket beside a template tag: the generator cuts the "
       "tag out and writes the bracket into the page; remove it [lone-bracket]\n"
       "page.tpl:2:37: warning: a lone bracket beside a template tag: the generator cuts the "
       "tag out and writes the bracket into the page; remove it [lone-bracket]\n"
       "page.tpl:3:9: warning: a lone bracket beside a template tag: the generator cuts the tag "
       "out and writes the bracket into the page; remove it [lone-bracket]\n"
       "page.tpl:3:22: warning: a lone bracket beside a template tag: the generator cuts the "
       "tag out and writes the bracket into the page; remove it [lone-bracket]\n"},
  });
}

// An EVENT or WEBCOMPONENT tag that lost its "<"; upper-case words of the page are no tags.
TEST(UnknownTag, LostItsBracket) {
  ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\">\n"
       "EVENT NAME=\"OnBuy\"/>\n"
       "<p>EVENTS are listed here</p>\n"
       "</COMPONENT>\n",
       "page.tpl:2:1: error: EVENT tag without its \"<\": the generator writes it into the page "
       "as text; write \"<EVENT\" [unknown-tag]\n"},
  });
}

}  // namespace
}  // namespace qvr
