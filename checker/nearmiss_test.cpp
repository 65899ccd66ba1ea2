#include "checker/nearmiss.h"

#include <gtest/gtest.h>

#include <array>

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
      {"VAL", "VAR"},      {"VR", "VAR"},      {"BR", ""},  // two edits from VAR
      {"METOD", "METHOD"}, {"MTHD", "METHOD"}, {"RETURNS", "RETURN"},
      {"method", ""},  // the name itself, in another case, is no slip
      {"TABLE", ""},       {"NAMES", "NAME"},
  };
  for (const Case& c : cases) EXPECT_EQ(NearMiss(c.name, known), c.want) << c.name;
}

}  // namespace
}  // namespace qvr
