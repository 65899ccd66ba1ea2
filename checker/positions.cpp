#include "checker/positions.h"

#include <algorithm>

#include "scanner/search.h"

namespace qvr {

std::vector<std::size_t> LineStarts(std::string_view text) {
  std::vector<std::size_t> starts{0};
  for (std::size_t i = FindLineBreakOrNul(text, 0); i < text.size();
       i = FindLineBreakOrNul(text, i)) {
    const char c = text[i++];
    if (c == '\0') continue;  // a NUL is a character of its line here
    if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
    starts.push_back(i);
  }
  return starts;
}

Position PositionAt(const std::vector<std::size_t>& lineStarts, std::size_t offset) {
  const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
  const auto line = static_cast<std::size_t>(after - lineStarts.begin());  // >= 1: starts[0] is 0
  return {line, offset - lineStarts[line - 1] + 1};
}

std::vector<Position> PositionsOf(std::string_view text, const std::vector<std::size_t>& offsets) {
  std::vector<Position> out;
  out.reserve(offsets.size());
  std::size_t line = 1, lineStart = 0;
  std::size_t i = FindLineBreakOrNul(text, 0);  // the next line break not yet counted
  for (const std::size_t offset : offsets) {
    while (i < offset) {
      if (text[i] == '\0') {  // a NUL is a character of its line here
        i = FindLineBreakOrNul(text, i + 1);
        continue;
      }
      std::size_t next = i + 1;
      if (text[i] == '\r' && next < text.size() && text[next] == '\n') ++next;
      if (next > offset) break;  // the offset is the LF of a CR LF, on the line it ends
      ++line;
      lineStart = next;
      i = FindLineBreakOrNul(text, next);
    }
    out.push_back({line, offset - lineStart + 1});
  }
  return out;
}

std::size_t OnItsLine(std::string_view text, std::size_t offset) {
  const bool onLf =
      offset > 0 && offset < text.size() && text[offset] == '\n' && text[offset - 1] == '\r';
  return onLf ? offset - 1 : offset;
}

}  // namespace qvr
