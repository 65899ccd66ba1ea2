/*
 * Checks how offsets turn into lines and columns when LF, CR LF and lone CR are mixed.
 */
#include "checker/positions.h"

#include <gtest/gtest.h>

namespace qvr {
namespace {

TEST(Positions, LinesEndAtLfCrLfAndLoneCr) {
  // Lines: "ab", "c", "", "d", "", "e"; LF CR ends two lines.
  const std::string_view text = "ab\r\nc\r\rd\n\re";
  const std::vector<std::size_t> starts = LineStarts(text);
  EXPECT_EQ(starts, (std::vector<std::size_t>{0, 4, 6, 7, 9, 10}));
  struct Case {
    std::size_t offset;
    Position want;
  };
  const Case cases[] = {{0, {1, 1}}, {1, {1, 2}}, {2, {1, 3}},  {3, {1, 4}},
                        {4, {2, 1}}, {6, {3, 1}}, {10, {6, 1}}, {11, {6, 2}}};
  for (const Case& c : cases) EXPECT_EQ(PositionAt(starts, c.offset), c.want) << c.offset;
}

TEST(Positions, EmptyTextHasOneLine) { EXPECT_EQ(PositionAt(LineStarts(""), 0), (Position{1, 1})); }

}  // namespace
}  // namespace qvr
