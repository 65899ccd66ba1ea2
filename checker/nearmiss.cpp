#include "checker/nearmiss.h"

#include <algorithm>
#include <array>
#include <vector>

#include "scanner/strings.h"

namespace qvr {

namespace {

std::size_t AllowedEdits(std::string_view known) {
  if (known.size() < 3) return 0;
  return known.size() <= 5 ? 1 : 2;
}

}  // namespace

std::size_t EditDistance(std::string_view a, std::string_view b, std::size_t limit) {
  if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit) return limit + 1;
  // What both begin and end with takes no edit: long names that differ in a few letters leave
  // a short table.
  const auto alike = [](char x, char y) { return UpperChar(x) == UpperChar(y); };
  while (!a.empty() && !b.empty() && alike(a.front(), b.front())) {
    a.remove_prefix(1);
    b.remove_prefix(1);
  }
  while (!a.empty() && !b.empty() && alike(a.back(), b.back())) {
    a.remove_suffix(1);
    b.remove_suffix(1);
  }
  const std::size_t n = a.size(), m = b.size();
  const std::size_t far = limit + 1;  // any cell above the limit
  // Within one edit, what is left is nothing, one letter against at most one, or two swapped:
  // told without the table, as the life-cycle names are looked for in every method's name.
  if (limit <= 1) {
    if (n == 0 && m == 0) return 0;
    const bool one = n + m == 1 || (n == 1 && m == 1) ||
                     (n == 2 && m == 2 && alike(a[0], b[1]) && alike(a[1], b[0]));
    return one ? std::min<std::size_t>(1, far) : far;
  }
  // Three rows of the optimal-string-alignment table, of which row i is computed only for
  // the columns i - limit to i + limit: a cell further from the diagonal is above the limit.
  // On the stack for the usual short names.
  constexpr std::size_t kShort = 32;
  std::array<std::size_t, 3 * (kShort + 2)> stack;
  std::vector<std::size_t> heap;
  std::size_t* base = stack.data();
  if (m > kShort) {
    heap.resize(3 * (m + 2));
    base = heap.data();
  }
  std::size_t* before = base;
  std::size_t* previous = base + (m + 2);
  std::size_t* current = base + 2 * (m + 2);
  std::fill(base, base + 3 * (m + 2), far);
  for (std::size_t j = 0; j <= std::min(m, limit); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    const std::size_t lo = i > limit ? i - limit : 1;
    const std::size_t hi = std::min(m, i + limit);
    current[lo - 1] = lo == 1 && i <= limit ? i : far;
    std::size_t rowMin = current[lo - 1];
    for (std::size_t j = lo; j <= hi; ++j) {
      const bool same = UpperChar(a[i - 1]) == UpperChar(b[j - 1]);
      std::size_t d = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + !same});
      if (i > 1 && j > 1 && UpperChar(a[i - 1]) == UpperChar(b[j - 2]) &&
          UpperChar(a[i - 2]) == UpperChar(b[j - 1])) {
        d = std::min(d, before[j - 2] + 1);
      }
      current[j] = std::min(d, far);
      rowMin = std::min(rowMin, current[j]);
    }
    current[hi + 1] = far;  // the next row reads one column past this one's band
    if (rowMin > limit) return far;
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return std::min(previous[m], far);
}

bool NearInLength(std::string_view name, std::string_view known) {
  const std::size_t allowed = AllowedEdits(known);
  const std::size_t n = name.size(), k = known.size();
  return allowed > 0 && (n > k ? n - k : k - n) <= allowed;
}

std::string_view NearMiss(std::string_view name, std::span<const std::string_view> known) {
  std::string_view best;
  std::size_t bestDistance = 0;
  for (const std::string_view k : known) {
    const std::size_t allowed = AllowedEdits(k);
    if (allowed == 0) continue;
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
