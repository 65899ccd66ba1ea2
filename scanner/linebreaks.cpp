#include "scanner/linebreaks.h"

#include "scanner/strings.h"

namespace qvr {

Lines SetText(std::string_view text) {
  Lines lines;
  ForEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

std::string NormalizeLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  ForEachLine(text, [&](std::string_view line) { out.append(line).append(CRLF); });
  return out;
}

bool IsNormalized(std::string_view text) {
  const std::size_t n = text.size();
  if (n == 0) return true;
  return n >= 2 && text[n - 2] == '\r' && text[n - 1] == '\n' && OnlyCrLfPairs(text);
}

std::string_view NameOfLine(std::string_view line) {
  const std::size_t eq = line.find('=');
  return eq == std::string_view::npos ? std::string_view{} : line.substr(0, eq);
}

}  // namespace qvr
