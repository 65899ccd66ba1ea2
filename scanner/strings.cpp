#include "scanner/strings.h"

#include "scanner/search.h"

namespace qvr {

std::int64_t Pos(std::string_view sub, std::string_view s) {
  if (sub.empty() || s.empty() || sub.size() > s.size()) return 0;
  const std::size_t p = Find(s, sub);
  return p == std::string_view::npos ? 0 : static_cast<std::int64_t>(p) + 1;
}

std::string_view CopyView(std::string_view s, std::int64_t start, std::int64_t count) {
  const auto len = static_cast<std::int64_t>(s.size());
  if (len == 0) return {};
  if (start < 1) start = 1;
  if (start > len) return {};
  if (count <= 0) return {};
  if (count > len - start + 1) count = len - start + 1;
  return s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
}

std::string Copy(std::string_view s, std::int64_t start, std::int64_t count) {
  return std::string(CopyView(s, start, count));
}

static bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view TrimView(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsTrimmed(s[b])) ++b;
  while (e > b && IsTrimmed(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperChar(c);
  return out;
}

std::string ReplaceFirst(std::string_view text, std::string_view pattern,
                         std::string_view replacement) {
  if (pattern.empty()) return std::string(text);
  const std::size_t p = text.find(pattern);
  if (p == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size() - pattern.size() + replacement.size());
  out.append(text.substr(0, p)).append(replacement).append(text.substr(p + pattern.size()));
  return out;
}

std::string ReplaceAll(std::string_view text, std::string_view pattern,
                       std::string_view replacement) {
  if (pattern.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t p; (p = text.find(pattern, from)) != std::string_view::npos;
       from = p + pattern.size()) {
    out.append(text.substr(from, p - from)).append(replacement);
  }
  out.append(text.substr(from));
  return out;
}

std::string DeleteCrLfPairs(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n' && !out.empty() && out.back() == '\r') {
      out.pop_back();
    } else {
      out.push_back(c);
    }
  }
  return out;
}

bool EqualsFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  }
  return true;
}

}  // namespace qvr
