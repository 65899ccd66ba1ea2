/*
 * Checks which elements of a template reach the type and const sections and that their contents
 * are copied without trimming. The builders used here drop the keyword line, so the expected texts
 * start with the first element's content.
 */
#include "sections/typeconst.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/builders.h"

namespace qvr {
namespace {

TEST(TypeAndConstSections, ContentsOfEveryElementInTemplateOrder) {
  const std::string templateText =
      "<TYPE>\r\nTMode = (mRead, mWrite);\r\n</TYPE>\r\n"
      "<COMPONENT CLASS=\"A\"><CONST>MaxItems = 10;</CONST>"
      "<METHOD NAME=\"m\"><TYPE>  TId = Integer; { kept }\r\n\r\n</TYPE></METHOD></COMPONENT>\r\n"
      "<COMPONENT CLASS=\"B\"><TYPE></TYPE><CONST>\r\n  Two = 2;</CONST></COMPONENT>\r\n";
  // The element inside a METHOD counts too, and the final line break comes from the empty TYPE of
  // the second component.
  EXPECT_EQ(BuildTypeSection(templateText),
            "\r\nTMode = (mRead, mWrite);\r\n\r\n"
            "  TId = Integer; { kept }\r\n\r\n\r\n"
            "\r\n");
  EXPECT_EQ(BuildConstSection(templateText), "MaxItems = 10;\r\n\r\n  Two = 2;\r\n");
}

TEST(TypeAndConstSections, NoElementsGiveNothing) {
  // Plain words and an opening tag that never closes are not elements.
  for (const std::string text : {"", "<COMPONENT CLASS=\"A\">TYPE CONST <TYPE x</COMPONENT>"}) {
    EXPECT_EQ(BuildTypeSection(text), "") << text;
    EXPECT_EQ(BuildConstSection(text), "") << text;
  }
}

}  // namespace
}  // namespace qvr
