#include "scanner/linebreaks.h"

#include <algorithm>
#include <cstring>

namespace qvr {

std::size_t NormalizedSize(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  if (text.empty()) return 0;
  const char last = text.back();
  const std::size_t finalBreak = last == '\r' || last == '\n' ? 0 : 2;
  return text.size() + CountLoneLineBreaks(text) + finalBreak;
}

void NormalizeInPlace(char* text, std::size_t size, std::size_t normalizedSize) {
  const std::string_view original(text, size);
  std::size_t r = std::min(original.find('\0'), size);  // what is read lies before r
  std::size_t w = normalizedSize;                       // what is written lies from w on
  if (r > 0 && text[r - 1] != '\r' && text[r - 1] != '\n') {
    text[--w] = '\n';
    text[--w] = '\r';
  }
  while (r > 0 && w > r) {
    // The stretch after the last line break moves as it is; the break becomes CR LF.
    const std::size_t brk = FindLastOfTwo(original.substr(0, r), '\r', '\n');
    const std::size_t from = brk == std::string_view::npos ? 0 : brk + 1;
    w -= r - from;
    std::memmove(text + w, text + from, r - from);
    r = from;
    if (brk == std::string_view::npos) break;
    r = brk;
    if (text[brk] == '\n' && brk > 0 && text[brk - 1] == '\r') --r;
    text[--w] = '\n';
    text[--w] = '\r';
  }
}

}  // namespace qvr
