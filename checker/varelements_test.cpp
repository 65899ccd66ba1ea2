#include "checker/varelements.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace qvr
