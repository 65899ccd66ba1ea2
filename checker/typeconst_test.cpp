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

}  // namespace
}  // namespace qvr
