/*
 * Checks the var section text and the declaration list made from templates with VAR elements. A
 * table of templates pins the exact output, blanks and CR LF included; a second test calls the
 * lister repeatedly on one list to see what it appends.
 */
#include "body/varblock.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/builders.h"

namespace qvr {
namespace {

struct VarCase {
  const char* what;
  std::string text;
  std::string expected;
};

// Only the whole content is trimmed, not each piece: in "i: Integer; s: string" the second piece
// keeps its leading blank, so its line starts with five blanks, four of them the indent.
TEST(BuildVarBlock, OneLinePerDeclaration) {
  const VarCase cases[] = {
      {"no VAR element", "<METHOD NAME=\"m\">x</METHOD>", ""},
      {"empty element", "<VAR></VAR>", ""},
      {"blanks and line breaks only", "<VAR> \r\n\t </VAR>", ""},
      {"without final ;", "<VAR>i: Integer</VAR>", "var\r\n    i: Integer; \r\n"},
      {"with final ;", "<VAR>i: Integer;</VAR>", "var\r\n    i: Integer; \r\n"},
      {"blank before ; stays", "<VAR>i, j: Integer ;</VAR>", "var\r\n    i, j: Integer ; \r\n"},
      {"line break inside is deleted", "<VAR>s:\r\nstring</VAR>", "var\r\n    s:string; \r\n"},
      {"pairs a deletion joins go too", "<VAR>s:\r\r\n\nstring</VAR>", "var\r\n    s:string; \r\n"},
      {"worked example", "<METHOD NAME=\"Count\"><VAR>\r\n  total: Integer;\r\n</VAR>...</METHOD>",
       "var\r\n    total: Integer; \r\n"},
      {"only the first element counts", "<VAR>a: Byte</VAR>x<VAR>b: Word</VAR>",
       "var\r\n    a: Byte; \r\n"},
      {"lone ; declares nothing", "<VAR>;</VAR>", ""},
      {"only ; and blanks declare nothing", "<VAR> ; ;\r\n;</VAR>", ""},
      {"only ;; declares nothing", "<VAR>;;</VAR>", ""},
      {"several declarations", "<VAR>i: Integer; s: string</VAR>",
       "var\r\n    i: Integer; \r\n     s: string; \r\n"},
      {"several, blank pieces dropped, line breaks deleted per piece",
       "<VAR>\r\n i: Integer;\r\n ;;\r\n s:\r\nstring;\r\n</VAR>",
       "var\r\n    i: Integer; \r\n     s:string; \r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(BuildVarBlock(c.text), c.expected) << c.what;
}

TEST(ListVarDeclarations, AddsOneEntryWithABreakPerDeclaration) {
  TagTexts list{"kept"};
  ListVarDeclarations("<VAR> i: Integer; s:\r\nstring </VAR>", list);
  // Stops the test here on a wrong size, since list[1] would then be out of range.
  ASSERT_EQ(list.size(), 2u);
  // Unlike in the var section, the CR LF inside a declaration stays.
  EXPECT_EQ(list[1], "i: Integer\r\n s:\r\nstring\r\n");

  // Without declarations no entry is added, not even an empty one.
  ListVarDeclarations("<VAR> </VAR>", list);
  ListVarDeclarations("none", list);
  EXPECT_EQ(list.size(), 2u);
}

}  // namespace
}  // namespace qvr
