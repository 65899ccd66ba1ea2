// The line list the generator works with: an ordered list of byte-string lines that splits
// text at CR, LF or CR LF, joins it back with CR LF, and looks up name=value lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scanner/strutils.h"

namespace qvr {

using LineList = std::vector<std::string>;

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
LineList SetText(std::string_view text);
// Every line followed by CR LF, the last one too.
std::string GetText(const LineList& lines);
// GetText(SetText(text)) without building the list.
std::string NormalizeLineBreaks(std::string_view text);
// True when NormalizeLineBreaks(text) == text.
bool IsNormalized(std::string_view text);

// The part of the line before its first "="; "" when it holds none.
std::string_view NameOfLine(std::string_view line);
// The rest of the first line with "=" whose name equals name, ASCII letters ignoring case;
// "" without a match.
std::string ValueForName(const LineList& lines, std::string_view name);

}  // namespace qvr

namespace qvr {

// A file operation that failed, as the run reports it: the error class and its message.
struct FileError {
  std::string className;  // EFOpenError, EFCreateError, EReadError or EWriteError
  std::string message;
};

// The file's bytes through SetText and GetText. Throws FileError.
std::string LoadFromFile(const std::string& path);
// Replaces the file at path with GetText(SetText(text)), all or nothing: the text goes to a
// temporary file beside it that is renamed over it, so a failure leaves the old file as it was.
// Throws FileError.
void SaveToFile(const std::string& path, std::string_view text);

}  // namespace qvr
