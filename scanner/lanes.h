// Sixteen bytes at a time in the compiler's portable vector type, so no instruction set is
// assumed: the scanner's searches and walks test a block of positions at once. Lanes of a test
// hold 0 or 0xFF.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The lanes that are set, as a word: bit k for lane k. One instruction where the target has
// it (SSE2, which every x86-64 has); elsewhere each half's top bits gathered by a multiply.
inline std::uint32_t Mask(Bytes v) {
#if defined(__SSE2__)
  return static_cast<std::uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(v)));
#else
  std::uint64_t half[2];
  std::memcpy(half, &v, sizeof half);
  if constexpr (std::endian::native == std::endian::big) {
    half[0] = __builtin_bswap64(half[0]);
    half[1] = __builtin_bswap64(half[1]);
  }
  constexpr std::uint64_t kTops = 0x8080808080808080u;
  constexpr std::uint64_t kGather = 0x0002040810204081u;  // top bit of byte k to bit 56 + k
  return static_cast<std::uint32_t>(((half[0] & kTops) * kGather) >> 56) |
         static_cast<std::uint32_t>(((half[1] & kTops) * kGather) >> 56) << 8;
#endif
}

inline bool AnySet(Bytes v) { return Mask(v) != 0; }

// The first lane that is set, or kLanes when none is.
inline std::size_t FirstSetLane(Bytes v) {
  const std::uint32_t m = Mask(v);
  return m == 0 ? kLanes : static_cast<std::size_t>(std::countr_zero(m));
}

// The last lane that is set, or kLanes when none is.
inline std::size_t LastSetLane(Bytes v) {
  const std::uint32_t m = Mask(v);
  return m == 0 ? kLanes : static_cast<std::size_t>(31 - std::countl_zero(m));
}

// Calls visit(lane) for each set lane in order, until it returns true; true when one did.
template <typename Visit>
bool ForEachSetLane(Bytes v, Visit visit) {
  for (std::uint32_t m = Mask(v); m != 0; m &= m - 1) {
    if (visit(static_cast<std::size_t>(std::countr_zero(m)))) return true;
  }
  return false;
}

}  // namespace qvr::lanes
