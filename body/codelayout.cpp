#include "body/codelayout.h"

#include <cstring>

#include "scanner/search.h"
#include "scanner/strings.h"

namespace qvr {

namespace layout {

// Markup is full of "<", so "<%" is searched for as a pair; in code "%" is rare.
std::size_t NextWindow(std::string_view t, std::size_t i, std::string_view marker) {
  if (marker[0] == '<') {
    const std::size_t at = Find(t, marker, i);
    return at == std::string_view::npos ? t.size() : at;
  }
  while (i < t.size()) {
    const void* hit = std::memchr(t.data() + i, marker[0], t.size() - i);
    if (hit == nullptr) break;
    i = static_cast<std::size_t>(static_cast<const char*>(hit) - t.data());
    if (i + 1 < t.size() && t[i + 1] == marker[1]) return i;
    ++i;
  }
  return t.size();
}

}  // namespace layout

namespace {

// The laid-out text written out.
struct LaidOut {
  std::string_view t;
  std::string text;
  void Text(std::size_t from, std::size_t to) { text.append(t.substr(from, to - from)); }
  void Break(std::size_t, std::string_view chars) { text.append(chars); }
};

}  // namespace

std::string LayoutCodeBlocks(std::string_view text) {
  LaidOut out{TrimView(text), {}};
  out.text.reserve(out.t.size() + out.t.size() / 8);
  WalkLayout(out.t, out);
  return std::move(out.text);
}

}  // namespace qvr
