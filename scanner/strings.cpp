#include "scanner/strings.h"

namespace qvr {

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperChar(c);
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

}  // namespace qvr
