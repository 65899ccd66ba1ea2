#include "scanner/search.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "scanner/lanes.h"
#include "scanner/strings.h"

namespace qvr {

namespace {

using namespace lanes;

// The characters a lane may hold to match c: c itself, and its lower case when the search
// folds case and c is a capital letter (else c again, which changes nothing).
struct LaneTest {
  Bytes one, other;
  LaneTest(char c, bool folded)
      : one(Splat(c)),
        other(Splat(folded && c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c)) {}
  Bytes Hits(Bytes v) const {
    return reinterpret_cast<Bytes>(v == one) | reinterpret_cast<Bytes>(v == other);
  }
};

// The first candidate lane of the block at `at` where the pattern matches, or npos.
template <typename MatchesAt>
std::size_t MatchInBlock(Bytes hits, std::size_t at, MatchesAt& matchesAt) {
  std::size_t found = std::string_view::npos;
  ForEachSetLane(hits, [&](std::size_t lane) {
    if (!matchesAt(at + lane)) return false;
    found = at + lane;
    return true;
  });
  return found;
}

template <typename MatchesAt>
std::size_t Search(std::string_view hay, std::string_view pat, std::size_t from, bool folded,
                   MatchesAt matchesAt) {
  const std::size_t m = pat.size();
  if (m == 0) return from <= hay.size() ? from : std::string_view::npos;
  if (hay.size() < m || from > hay.size() - m) return std::string_view::npos;
  const std::size_t last = hay.size() - m;
  const LaneTest first(pat[0], folded);
  const LaneTest final(pat[m - 1], folded);
  const auto candidates = [&](std::size_t at) {
    return first.Hits(Load(hay.data() + at)) & final.Hits(Load(hay.data() + at + m - 1));
  };
  std::size_t i = from;
  // Two blocks a round, so the loads of the second overlap the tests of the first.
  for (; i + 2 * kLanes - 1 <= last; i += 2 * kLanes) {
    const Bytes low = candidates(i);
    const Bytes high = candidates(i + kLanes);
    if (!AnySet(low | high)) continue;
    std::size_t at = MatchInBlock(low, i, matchesAt);
    if (at == std::string_view::npos) at = MatchInBlock(high, i + kLanes, matchesAt);
    if (at != std::string_view::npos) return at;
  }
  for (; i + kLanes - 1 <= last; i += kLanes) {
    const std::size_t at = MatchInBlock(candidates(i), i, matchesAt);
    if (at != std::string_view::npos) return at;
  }
  // The last few positions, and short texts (attribute names in a tag), one by one; the first
  // character is tested here, so most positions cost no call.
  const char c0 = pat[0];
  const bool bothCases = folded && c0 >= 'A' && c0 <= 'Z';
  for (; i <= last; ++i) {
    const char c = hay[i];
    if ((c == c0 || (bothCases && c == c0 + 32)) && matchesAt(i)) return i;
  }
  return std::string_view::npos;
}

}  // namespace

std::size_t FindLineBreakOrNul(std::string_view text, std::size_t from) {
  const std::size_t n = text.size();
  std::size_t i = from;
  for (; i + kLanes <= n; i += kLanes) {
    const Bytes v = Load(text.data() + i);
    const Bytes hits =
        reinterpret_cast<Bytes>((v == Splat('\r')) | (v == Splat('\n')) | (v == Splat('\0')));
    const std::size_t lane = FirstSetLane(hits);
    if (lane != kLanes) return i + lane;
  }
  for (; i < n; ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n' || c == '\0') return i;
  }
  return n;
}

// Lane by lane: "CR here" differs from "LF next" at a lone CR here or at a lone LF next, so
// each lone one is counted once, an LF at the very start before the rest.
std::size_t CountLoneLineBreaks(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t count = n > 0 && text[0] == '\n' ? 1 : 0;
  std::size_t i = 0;
  const auto lone = [&](std::size_t at) {
    const Bytes here = Load(text.data() + at);
    const Bytes next = Load(text.data() + at + 1);
    return reinterpret_cast<Bytes>((here == Splat('\r')) ^ (next == Splat('\n')));
  };
  // Four blocks a round, tested as one: most rounds hold no lone break.
  constexpr std::size_t kRound = 4 * kLanes;
  for (; i + kRound + 1 <= n; i += kRound) {
    const Bytes a = lone(i), b = lone(i + kLanes), c = lone(i + 2 * kLanes),
                d = lone(i + 3 * kLanes);
    if (!AnySet(a | b | c | d)) continue;
    for (const Bytes v : {a, b, c, d}) count += static_cast<std::size_t>(std::popcount(Mask(v)));
  }
  for (; i + kLanes + 1 <= n; i += kLanes) {
    const std::uint32_t mask = Mask(lone(i));
    if (mask != 0) count += static_cast<std::size_t>(std::popcount(mask));  // seldom
  }
  for (; i < n; ++i) {
    const bool lfNext = i + 1 < n && text[i + 1] == '\n';
    if ((text[i] == '\r') != lfNext) ++count;
  }
  return count;
}

std::size_t Find(std::string_view hay, std::string_view pattern, std::size_t from) {
  return Search(hay, pattern, from, false, [&](std::size_t i) {
    return std::memcmp(hay.data() + i, pattern.data(), pattern.size()) == 0;
  });
}

std::size_t FindLast(std::string_view hay, std::string_view pattern) {
  if (pattern.empty()) return hay.size();
  if (pattern.size() > hay.size()) return std::string_view::npos;
  // The first character from the back, a block at a time (memrchr), then the rest compared.
  std::size_t end = hay.size() - pattern.size() + 1;  // the places a match can begin before
  while (end > 0) {
    const void* hit = ::memrchr(hay.data(), pattern[0], end);
    if (hit == nullptr) break;
    const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - hay.data());
    // Its last character first: a pattern's first one may stand everywhere ("/" of "/>").
    if (hay[at + pattern.size() - 1] == pattern.back() &&
        std::memcmp(hay.data() + at, pattern.data(), pattern.size()) == 0) {
      return at;
    }
    end = at;
  }
  return std::string_view::npos;
}

std::size_t FindFolded(std::string_view hay, std::string_view upperPattern, std::size_t from) {
  return Search(hay, upperPattern, from, true, [&](std::size_t i) {
    for (std::size_t k = 0; k < upperPattern.size(); ++k) {
      if (UpperChar(hay[i + k]) != upperPattern[k]) return false;
    }
    return true;
  });
}

}  // namespace qvr
