#include "checker/nearmiss.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "checker/unitnames.h"
#include "testing/references.h"

namespace qvr {
namespace {

TEST(EditDistance, CountsEditsIgnoringCaseUpToTheLimit) {
  struct Case {
    std::string_view a, b;
    std::size_t want;
  };
  const Case cases[] = {
      {"METHOD", "METHOD", 0},
      {"method", "METHOD", 0},
      {"METHD", "METHOD", 1},
      {"COMPONNET", "COMPONENT", 1},  // a swap of neighbours is one edit
      {"PARAMETER", "PARAMETERS", 1},
      {"TR", "VAR", 2},
      {"DIV", "VAR", 3},
      {"", "VAR", 3},
      {"ABCDEFGH", "A", 4},  // above the limit: limit + 1
  };
  for (const Case& c : cases) EXPECT_EQ(EditDistance(c.a, c.b, 3), c.want) << c.a << " " << c.b;
}

TEST(NearMiss, AllowsOneEditForShortNamesAndTwoForLongOnes) {
  constexpr std::array<std::string_view, 4> known = {"VAR", "METHOD", "RETURN", "NAME"};
  struct Case {
    std::string_view name, want;
  };
  const Case cases[] = {
      {"VAL", "VAR"},
      {"VR", "VAR"},
      {"BR", ""},  // two edits from VAR
      {"METOD", "METHOD"},
      {"MTHD", "METHOD"},
      {"RETURNS", "RETURN"},
      {"method", ""},  // the name itself, in another case, is no slip
      {"TABLE", ""},
      {"NAMES", "NAME"},
      {"MTD", ""},  // three edits from METHOD, one more than a long name allows
  };
  for (const Case& c : cases) EXPECT_EQ(NearMiss(c.name, known), c.want) << c.name;
}

// The distance is computed only near the table's diagonal and past what both names begin and
// end with; up to the limit it is the whole table's.
TEST(EditDistance, IsTheWholeTablesUpToTheLimit) {
  std::mt19937 rng(20261229);
  const auto word = [&] {
    std::string w;
    for (std::size_t n = rng() % 12; n > 0; --n) w += "abAB_c"[rng() % 6];
    return w;
  };
  for (int round = 0; round < 50000; ++round) {
    const std::string a = word(), b = word();
    const std::size_t limit = rng() % 4;
    ASSERT_EQ(EditDistance(a, b, limit), std::min(FullEditDistance(a, b), limit + 1))
        << a << " " << b << " " << limit;
  }
}

TEST(FilesBeside, SuggestsTheFirstOfTheNearestTemplates) {
  // Many names of about the same length, long ones among them: only those near in length
  // are compared, and of two equally near the first by name is named.
  std::vector<std::string> names;
  const std::string stem(200, 'x');
  for (int i = 0; i < 300; ++i) names.push_back(stem + std::to_string(1000 + i) + ".tpl");
  names.push_back("productcart.tpl");
  names.push_back("productcard.tpl");
  const FilesBeside beside(names);
  const FilesBeside::Look& cart = beside.LookFor("productcad");
  EXPECT_FALSE(cart.found);
  EXPECT_EQ(cart.near.second, "productcard.tpl");
  EXPECT_EQ(beside.LookFor(stem + "1O23").near.second, stem + "1023.tpl");
  EXPECT_EQ(beside.LookFor(stem + "10").near.second, stem + "1000.tpl");  // two letters short
  EXPECT_EQ(beside.LookFor(stem + "1").near.second, "");                  // three
  EXPECT_EQ(beside.LookFor(stem + "1299").near.second, "");  // a name beside, not a slip
  EXPECT_TRUE(beside.LookFor(stem + "1299").found);
}

}  // namespace
}  // namespace qvr
