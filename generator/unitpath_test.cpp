/*
 * Checks BaseName and OutputPath over one table of paths with both kinds of slash, drive letters
 * and missing parts.
 */
#include "generator/unitpath.h"

#include <gtest/gtest.h>

namespace qvr {
namespace {

TEST(UnitPath, BaseNameAndOutputPath) {
  struct Case {
    std::string_view path, base, output;
  };
  // Only the last dot of the name ends the base, and a dot in a directory does not count; ".tpl"
  // has an empty base.
  const Case cases[] = {
      {R"(D:\site\shop.tpl)", "shop", R"(D:\site\QVR_WCshop.pas)"},
      {"shop.tpl", "shop", "QVR_WCshop.pas"},
      {"D:shop.tpl", "shop", "D:QVR_WCshop.pas"},
      {R"(pages\shop.old.tpl)", "shop.old", R"(pages\QVR_WCshop.old.pas)"},
      {"shop", "shop", "QVR_WCshop.pas"},
      {".tpl", "", "QVR_WC.pas"},
      {R"(my.site\shop)", "shop", R"(my.site\QVR_WCshop.pas)"},
      {"site/shop.tpl", "shop", "site/QVR_WCshop.pas"},
      {"my.site/shop", "shop", "my.site/QVR_WCshop.pas"},
      {"/abs/a.b/c.tpl", "c", "/abs/a.b/QVR_WCc.pas"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BaseName(c.path), c.base) << c.path;
    EXPECT_EQ(OutputPath(c.path), c.output) << c.path;
  }
}

}  // namespace
}  // namespace qvr
