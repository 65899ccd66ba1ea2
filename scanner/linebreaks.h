// Line breaks as the template is read: text split at CR, LF or CR LF, and made CR LF where it
// is loaded.
#pragma once

#include <cstddef>
#include <string_view>

#include "scanner/search.h"

namespace qvr {

// Calls emit(line) for each line of text: the lines end at CR LF, a lone CR or a lone LF, and
// the text ends at its first NUL.
template <typename Emit>
void ForEachLine(std::string_view text, Emit emit) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] != '\0') {
    const std::size_t e = FindLineBreakOrNul(text, i);
    emit(text.substr(i, e - i));
    i = e;
    if (i < n && text[i] == '\r') ++i;
    if (i < n && text[i] == '\n') ++i;
  }
}

// Every line followed by CR LF, the last one too, done in the text's own buffer, for a text
// read into memory once: the size it comes to (the text cut at its first NUL, each lone CR or
// LF grown to CR LF, a final CR LF added when it lacks one), then the rewrite, which needs
// that much room in the buffer and goes from the back, so that nothing is read after it is
// overwritten.
std::size_t NormalizedSize(std::string_view text);
void NormalizeInPlace(char* text, std::size_t size, std::size_t normalizedSize);

}  // namespace qvr
