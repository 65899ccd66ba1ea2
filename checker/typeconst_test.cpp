#include "checker/typeconst.h"

#include <gtest/gtest.h>

#include "testing/checking.h"

namespace qvr {
namespace {

using testing::ExpectOutputs;

TEST(ConstBeforeType, Table) {
  ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\">\n<TYPE>TMode = (mRead, mWrite);</TYPE>\n"
       "<CONST>Default: TMode = mRead;</CONST>\n</COMPONENT>\n",
       "page.tpl:3:17: error: TMode is declared in a TYPE element, but the unit's const section "
       "stands before its type section, so TMode is not known here: move this declaration "
       "into the TYPE element, after TMode, under a line \"const\" [const-before-type]\n"
       "page.tpl:2:7: note: TMode is declared here\n"},
      // An enumeration's values are declared by the type section too.
      {"<TYPE>TMode = (mRead, mWrite);</TYPE><CONST>First = mRead;</CONST>\n",
       "page.tpl:1:53: error: mRead is declared in a TYPE element, but the unit's const section "
       "stands before its type section, so mRead is not known here: move this declaration "
       "into the TYPE element, after mRead, under a line \"const\" [const-before-type]\n"
       "page.tpl:1:16: note: mRead is declared here\n"},
      // The way round it: constants under "const" inside the TYPE element; and a name in a
      // comment or string.
      {"<TYPE>TMode = (mRead, mWrite);\nconst\n  Default: TMode = mRead;</TYPE>\n"
       "<CONST>Caption = 'TMode'; { TMode }</CONST>\n",
       ""},
  });
}

TEST(EmptySection, Table) {
  ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\">\n"
       "<TYPE></TYPE>\n"
       "<CONST>  </CONST>\n"
       "</COMPONENT>\n",
       "page.tpl:2:1: error: empty TYPE element: the unit's type section gets no declaration, "
       "which does not compile; write its declarations in it, or leave it out [empty-section]\n"
       "page.tpl:3:1: error: empty CONST element: the unit's const section gets no declaration, "
       "which does not compile; write its declarations in it, or leave it out [empty-section]\n"},
      // Another element of the kind declares something: the section is not empty.
      {"<COMPONENT CLASS=\"TA\"><TYPE></TYPE><TYPE>TX = Integer;</TYPE></COMPONENT>\n", ""},
  });
}

// Each element's content is written after the section's keyword and before what follows the
// section: neither the keyword nor the last ";" may be left to the unit.
TEST(DeclarationSyntax, Table) {
  ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\">\n"
       "<TYPE>type TMode = (mA, mB);</TYPE>\n"
       "<CONST>Max = 3</CONST>\n"
       "<CONST>Min = 1; { the least }</CONST>\n"
       "<CONST>\n"
       "  Title = 'a';\n"
       "  Name = 'b' // the last\n"
       "</CONST>\n"
       "</COMPONENT>\n",
       "page.tpl:2:7: error: the TYPE element begins with \"type\", but the unit writes the line "
       "\"type\" before its content itself, which does not compile; leave it out "
       "[declaration-syntax]\n"
       "page.tpl:3:14: error: the last declaration of the CONST element does not end with \";\", "
       "so it runs into what the unit writes after it, which does not compile; end it with "
       "\";\" [declaration-syntax]\n"
       "page.tpl:7:12: error: the last declaration of the CONST element does not end with \";\", "
       "so it runs into what the unit writes after it, which does not compile; end it with "
       "\";\" [declaration-syntax]\n"},
      // A later keyword opens a section of its own; a name that begins like one is a name.
      {"<COMPONENT CLASS=\"TA\"><TYPE>TMode = (mA, mB);\nconst\n  Default = mA; // first\n"
       "</TYPE><CONST>Constant = 'x;'; Typed: Integer = 2;</CONST></COMPONENT>\n",
       ""},
  });
}

// The sections get their elements' content as written: markup there does not compile, but
// Pascal's own "<" (generics, comparisons) and markup in strings and comments are no markup.
TEST(MarkupInDeclarations, Table) {
  ExpectOutputs({
      // Closing tags swapped: the CONST element runs on over the component's end.
      {"<COMPONENT CLASS=\"TA\">\n"
       "<CONST>A = 1;</COMPONENT>\n"
       "<p>x</p></CONST>\n",
       "page.tpl:2:14: error: \"</COMPONENT>\" in the CONST element is markup, which the unit's "
       "const section gets as written, so it does not compile: is a closing tag missing, or two "
       "swapped? [markup-in-declarations]\n"},
      {"<COMPONENT CLASS=\"TA\"><TYPE>TMode = (mA, mB);<</TYPE></COMPONENT>\n",
       "page.tpl:1:46: error: \"<\" in the TYPE element is markup, which the unit's type "
       "section gets as written, so it does not compile; remove it [markup-in-declarations]\n"},
      {"<COMPONENT CLASS=\"TA\"><TYPE>TMode = (mA, mB); <b>x</b></TYPE></COMPONENT>\n",
       "page.tpl:1:47: error: \"<b>\" in the TYPE element is markup, which the unit's type "
       "section gets as written, so it does not compile: is a closing tag missing, or two "
       "swapped? [markup-in-declarations]\n"},
      {"<COMPONENT CLASS=\"TA\" USES=\"fgl\">\n"
       "<TYPE>TNames = specialize TFPGList<string>;\n"
       "TGrid = array[0..1] of TNames; { <p> stays } // and </p>\n"
       "</TYPE>\n"
       "<CONST>Open = '<p class=\"a\">'; Less = 1 < 2; Pair = (1)<(2); Max = 3 <4;</CONST>\n"
       "</COMPONENT>\n",
       ""},
  });
}

}  // namespace
}  // namespace qvr
