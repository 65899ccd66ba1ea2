// Sixteen bytes at a time in the compiler's portable vector type, so no instruction set is
// assumed: the scanner's searches and walks test a block of positions at once. Lanes of a test
// hold 0 or 0xFF.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qvr::lanes {

constexpr std::size_t kLanes = 16;
using Bytes = unsigned char __attribute__((vector_size(kLanes)));

inline Bytes Load(const char* p) {
  Bytes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline Bytes Splat(char c) { return Bytes{} + static_cast<unsigned char>(c); }

// The lanes equal to c.
inline Bytes Equal(Bytes v, char c) { return reinterpret_cast<Bytes>(v == Splat(c)); }

inline bool AnySet(Bytes v) {
  std::uint64_t half[2];
  std::memcpy(half, &v, sizeof half);
  return (half[0] | half[1]) != 0;
}

// The two halves of a test in memory order, one byte a lane.
inline void Halves(Bytes v, std::uint64_t (&half)[2]) {
  std::memcpy(half, &v, sizeof half);
  if constexpr (std::endian::native == std::endian::big) {
    half[0] = __builtin_bswap64(half[0]);
    half[1] = __builtin_bswap64(half[1]);
  }
}

// The first lane that is set, or kLanes when none is.
inline std::size_t FirstSetLane(Bytes v) {
  std::uint64_t half[2];
  Halves(v, half);
  for (std::size_t h = 0; h < 2; ++h) {
    if (half[h] != 0) return h * 8 + static_cast<std::size_t>(std::countr_zero(half[h])) / 8;
  }
  return kLanes;
}

// The last lane that is set, or kLanes when none is.
inline std::size_t LastSetLane(Bytes v) {
  std::uint64_t half[2];
  Halves(v, half);
  for (std::size_t h = 2; h-- > 0;) {
    if (half[h] != 0) return h * 8 + static_cast<std::size_t>(63 - std::countl_zero(half[h])) / 8;
  }
  return kLanes;
}

// Calls visit(lane) for each set lane in order, until it returns true; true when one did.
template <typename Visit>
bool ForEachSetLane(Bytes v, Visit visit) {
  std::uint64_t half[2];
  Halves(v, half);
  for (std::size_t h = 0; h < 2; ++h) {
    for (std::uint64_t bits = half[h]; bits != 0;) {
      const auto lane = static_cast<std::size_t>(std::countr_zero(bits)) / 8;
      if (visit(h * 8 + lane)) return true;
      bits &= ~(std::uint64_t{0xFF} << (lane * 8));
    }
  }
  return false;
}

}  // namespace qvr::lanes
