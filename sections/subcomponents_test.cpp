/*
 * Fixes the exact text generated for a single WEBCOMPONENT tag, line breaks included, first with
 * its attributes present and then with NAME or CLASS missing.
 */
#include "sections/subcomponents.h"

#include <gtest/gtest.h>

#include "testing/builders.h"

namespace qvr {
namespace {

TEST(SubcomponentCode, StatementsOfOneTag) {
  const std::string tag = R"(<WEBCOMPONENT NAME="Cart" CLASS="TCart" FILE="cart"/>)";
  EXPECT_EQ(BuildSubcomponentExecute(tag), "fCart.execute;");
  EXPECT_EQ(BuildSubcomponentCreate(tag),
            "\r\n{CREATE WEBCOMPONENT: Cart}fCart := TCart.create(self);\r\nfCart.Start ;\r\n");
  EXPECT_EQ(BuildSubcomponentRelease(tag), "fCart.Pause;\r\nfCart.Stop;\r\nfCart.free;\r\n");
}

TEST(SubcomponentCode, MissingAttributesLeaveTheirPlaceEmpty) {
  EXPECT_EQ(BuildSubcomponentExecute(R"(<WEBCOMPONENT CLASS="TCart"/>)"), "f.execute;");
  // The blank inside NAME is copied as it stands, and without CLASS the right side of the
  // assignment begins at its dot.
  EXPECT_EQ(BuildSubcomponentCreate(R"(<WEBCOMPONENT NAME="a b"/>)"),
            "\r\n{CREATE WEBCOMPONENT: a b}fa b := .create(self);\r\nfa b.Start ;\r\n");
}

}  // namespace
}  // namespace qvr
