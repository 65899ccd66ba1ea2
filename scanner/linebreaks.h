// Line breaks as the template is read: text split at CR, LF or CR LF and joined back with
// CR LF, and the name of a name=value line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scanner/search.h"

namespace qvr {

using Lines = std::vector<std::string>;

// Calls emit(line) for each line that SetText would make, without making the list.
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

// Splits text into lines at CR LF, a lone CR or a lone LF; the text ends at its first NUL.
Lines SetText(std::string_view text);
// Every line of SetText(text) followed by CR LF, the last one too, without building the list.
std::string NormalizeLineBreaks(std::string_view text);
// True when NormalizeLineBreaks(text) == text.
bool IsNormalized(std::string_view text);
// NormalizeLineBreaks done in the text's own buffer, for a text read into memory once: the
// size it comes to (the text cut at its first NUL, each lone CR or LF grown to CR LF, a final
// CR LF added when it lacks one), then the rewrite, which needs that much room in the buffer
// and goes from the back, so that nothing is read after it is overwritten.
std::size_t NormalizedSize(std::string_view text);
void NormalizeInPlace(char* text, std::size_t size, std::size_t normalizedSize);

// The part of the line before its first "="; "" when it holds none.
std::string_view NameOfLine(std::string_view line);

}  // namespace qvr
