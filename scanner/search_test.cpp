#include "scanner/search.h"

#include <gtest/gtest.h>

#include <random>

#include "scanner/strings.h"

namespace qvr {
namespace {

TEST(FindFolded, IgnoresAsciiCaseOnly) {
  EXPECT_EQ(FindFolded("pre<var>x", "<VAR"), 3u);
  EXPECT_EQ(FindFolded("<VA<vAr", "<VAR"), 3u);
  EXPECT_EQ(FindFolded("<V\xC1R", "<V\xC1R"), 0u);
  EXPECT_EQ(FindFolded("<v\xE1r", "<V\xC1R"), std::string_view::npos);
  EXPECT_EQ(FindFolded("name=", "NAME=", 1), std::string_view::npos);
}

// Both searches filter a block of positions at a time; on random text, patterns and offsets they
// must agree with a plain search, also near the end of the text and for patterns of 1 or 2 bytes.
TEST(Find, AgreesWithAPlainSearch) {
  const std::string alphabet = "<>/aAvVrR%\xC1\xE1";
  std::mt19937 random(31);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  const auto make = [&](std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(alphabet[pick(random)]);
    return s;
  };
  for (int round = 0; round < 20000; ++round) {
    const std::string hay = make(random() % 80);
    const std::string pat = make(random() % 4);
    const std::size_t from = random() % 84;
    ASSERT_EQ(Find(hay, pat, from), std::string_view(hay).find(pat, from)) << hay << " " << pat;
    const std::string upper = UpperCase(pat);
    std::size_t folded = std::string_view::npos;
    for (std::size_t i = from; i + upper.size() <= hay.size(); ++i) {
      if (UpperCase(hay.substr(i, upper.size())) == upper) {
        folded = i;
        break;
      }
    }
    if (upper.empty()) folded = from <= hay.size() ? from : std::string_view::npos;
    ASSERT_EQ(FindFolded(hay, upper, from), folded) << hay << " " << upper;
    ASSERT_EQ(FindLastOfTwo(hay, '<', '>'), std::string_view(hay).find_last_of("<>")) << hay;
  }
}

}  // namespace
}  // namespace qvr
