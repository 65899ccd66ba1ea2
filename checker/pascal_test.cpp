#include "checker/pascal.h"

#include <gtest/gtest.h>

#include <string>

namespace qvr {
namespace {

TEST(Pascal, Identifiers) {
  EXPECT_TRUE(IsIdentifier("OnBuy"));
  EXPECT_TRUE(IsIdentifier("_x1"));
  EXPECT_FALSE(IsIdentifier(""));
  EXPECT_FALSE(IsIdentifier(" OnPay"));
  EXPECT_FALSE(IsIdentifier("1st"));
  EXPECT_FALSE(IsIdentifier("post-card"));
  EXPECT_FALSE(IsIdentifier("begin"));
  EXPECT_FALSE(IsIdentifier("String"));  // reserved in any case
  EXPECT_TRUE(IsDottedIdentifier("QVR_WCshop.old"));
  EXPECT_TRUE(IsDottedIdentifier("Units.TCart"));
  EXPECT_FALSE(IsDottedIdentifier("QVR_WCshop."));
  EXPECT_FALSE(IsDottedIdentifier("QVR_WCshop.2"));
}

// Reserved words are ruled out by their first and last letters and length before they are
// looked up: the shortest, the longest, in any case; names that share all three with one are
// still names.
TEST(Pascal, ReservedWordsInAnyCase) {
  for (const std::string_view word :
       {"do", "As", "OUT", "tRy", "DownTo", "finalization", "resourceSTRING"}) {
    EXPECT_TRUE(IsReservedWord(word)) << word;
  }
  for (const std::string_view name :
       {"", "d", "dx", "Oat", "Tay", "OnE", "_do", "do_", "resourcestrings", "FinalizatioN2"}) {
    EXPECT_FALSE(IsReservedWord(name)) << name;
  }
}

// Each identifier as "text" or "text=" when it names what a declaration declares.
std::string Tokens(std::string_view source) {
  std::string out;
  for (const Token& t : IdentifierTokens(source)) {
    out += std::string(t.text) + (t.declared ? "= " : " ");
  }
  return out;
}

TEST(Pascal, TokensTellDeclaredNamesFromUses) {
  EXPECT_EQ(Tokens("TMode = (mRead, mWrite);\r\n  TList = array[1..MaxItems] of TMode;"),
            "TMode= mRead= mWrite= TList= array MaxItems of TMode ");
  EXPECT_EQ(Tokens("TRec = record a: Integer; b: TMode end;"),
            "TRec= record a Integer b TMode end ");
  // Comments and strings hold no identifiers.
  EXPECT_EQ(Tokens("{ TMode } (* TMode *) // TMode\r\nX = 'TMode''s';"), "X= ");
  EXPECT_EQ(Tokens("Default: TMode = mRead; Hex = $FF;"), "Default TMode mRead Hex= ");
}

}  // namespace
}  // namespace qvr
