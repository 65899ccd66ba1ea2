#include "checker/nearmiss.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "scanner/strings.h"

namespace qvr {

std::size_t EditDistance(std::string_view a, std::string_view b, std::size_t limit) {
  const std::size_t n = a.size(), m = b.size();
  if ((n > m ? n - m : m - n) > limit) return limit + 1;
  // Three rows of the optimal-string-alignment table; on the stack for the usual short names.
  constexpr std::size_t kShort = 32;
  std::array<std::size_t, 3 * (kShort + 1)> rows{};
  std::vector<std::size_t> heap;
  std::size_t* base = rows.data();
  if (m > kShort) {
    heap.resize(3 * (m + 1));
    base = heap.data();
  }
  std::span<std::size_t> before(base, m + 1), previous(base + m + 1, m + 1),
      current(base + 2 * (m + 1), m + 1);
  for (std::size_t j = 0; j <= m; ++j) previous[j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    current[0] = i;
    std::size_t rowMin = current[0];
    for (std::size_t j = 1; j <= m; ++j) {
      const bool same = UpperChar(a[i - 1]) == UpperChar(b[j - 1]);
      std::size_t d = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + !same});
      if (i > 1 && j > 1 && UpperChar(a[i - 1]) == UpperChar(b[j - 2]) &&
          UpperChar(a[i - 2]) == UpperChar(b[j - 1])) {
        d = std::min(d, before[j - 2] + 1);
      }
      current[j] = d;
      rowMin = std::min(rowMin, d);
    }
    if (rowMin > limit) return limit + 1;
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return std::min(previous[m], limit + 1);
}

std::string_view NearMiss(std::string_view name, std::span<const std::string_view> known) {
  std::string_view best;
  std::size_t bestDistance = 0;
  for (const std::string_view k : known) {
    if (k.size() < 3) continue;  // every short name is a slip of another
    const std::size_t allowed = k.size() <= 5 ? 1 : 2;
    const std::size_t d = EditDistance(name, k, allowed);
    if (d == 0) return {};
    if (d <= allowed && (best.empty() || d < bestDistance)) {
      best = k;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace qvr
