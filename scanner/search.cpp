#include "scanner/search.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "scanner/strings.h"

namespace qvr {

namespace {

// Sixteen positions at a time, in the compiler's portable vector type: a position can only
// match where the pattern's first and last characters both do, which in markup is rare even
// where its first character ("<") is not.
constexpr std::size_t kLanes = 16;
using Bytes = unsigned char __attribute__((vector_size(kLanes)));

Bytes Load(const char* p) {
  Bytes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

Bytes Splat(char c) { return Bytes{} + static_cast<unsigned char>(c); }

bool AnySet(Bytes v) {
  std::uint64_t half[2];
  std::memcpy(half, &v, sizeof half);
  return (half[0] | half[1]) != 0;
}

// The first lane that is set, or kLanes when none is. Lanes hold 0 or 0xFF, so each is a byte
// of the two halves read in memory order.
std::size_t FirstSetLane(Bytes v) {
  std::uint64_t half[2];
  std::memcpy(half, &v, sizeof half);
  for (std::size_t h = 0; h < 2; ++h) {
    std::uint64_t bits = half[h];
    if constexpr (std::endian::native == std::endian::big) bits = __builtin_bswap64(bits);
    if (bits != 0) return h * 8 + static_cast<std::size_t>(std::countr_zero(bits)) / 8;
  }
  return kLanes;
}

// The last lane that is set, or kLanes when none is.
std::size_t LastSetLane(Bytes v) {
  std::uint64_t half[2];
  std::memcpy(half, &v, sizeof half);
  for (std::size_t h = 2; h-- > 0;) {
    std::uint64_t bits = half[h];
    if constexpr (std::endian::native == std::endian::big) bits = __builtin_bswap64(bits);
    if (bits != 0) return h * 8 + static_cast<std::size_t>(63 - std::countl_zero(bits)) / 8;
  }
  return kLanes;
}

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
  std::uint64_t half[2];
  std::memcpy(half, &hits, sizeof half);
  for (std::size_t h = 0; h < 2; ++h) {
    std::uint64_t bits = half[h];
    if constexpr (std::endian::native == std::endian::big) bits = __builtin_bswap64(bits);
    while (bits != 0) {
      const auto lane = static_cast<std::size_t>(std::countr_zero(bits)) / 8;
      if (matchesAt(at + h * 8 + lane)) return at + h * 8 + lane;
      bits &= ~(std::uint64_t{0xFF} << (lane * 8));
    }
  }
  return std::string_view::npos;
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

// A CR at p and an LF at p + 1 go together: lane by lane, "CR here" must equal "LF next".
bool OnlyCrLfPairs(std::string_view text) {
  const std::size_t n = text.size();
  if (n > 0 && text[0] == '\n') return false;
  std::size_t i = 0;
  for (; i + kLanes + 1 <= n; i += kLanes) {
    const Bytes here = Load(text.data() + i);
    const Bytes next = Load(text.data() + i + 1);
    const Bytes bad = reinterpret_cast<Bytes>((here == Splat('\r')) ^ (next == Splat('\n'))) |
                      reinterpret_cast<Bytes>(here == Splat('\0'));
    if (AnySet(bad)) return false;
  }
  for (; i < n; ++i) {
    const char c = text[i];
    const bool lfNext = i + 1 < n && text[i + 1] == '\n';
    if (c == '\0' || (c == '\r') != lfNext) return false;
  }
  return true;
}

std::size_t FindLastOfTwo(std::string_view text, char a, char b) {
  std::size_t end = text.size();
  for (; end >= kLanes; end -= kLanes) {
    const Bytes v = Load(text.data() + end - kLanes);
    const std::size_t lane =
        LastSetLane(reinterpret_cast<Bytes>((v == Splat(a)) | (v == Splat(b))));
    if (lane != kLanes) return end - kLanes + lane;
  }
  while (end-- > 0) {
    if (text[end] == a || text[end] == b) return end;
  }
  return std::string_view::npos;
}

std::size_t Find(std::string_view hay, std::string_view pattern, std::size_t from) {
  return Search(hay, pattern, from, false, [&](std::size_t i) {
    return std::memcmp(hay.data() + i, pattern.data(), pattern.size()) == 0;
  });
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
