// Reading a template and writing its unit, on POSIX file descriptors.
#pragma once

#include <string>
#include <string_view>

namespace qvr {

// A file operation that failed, as the run reports it: the error class and its message.
struct FileError {
  std::string className;  // EFOpenError, EFCreateError, EReadError or EWriteError
  std::string message;
};

// The file's bytes, cut at the first NUL, every line break made CR LF (NormalizeLineBreaks).
// Throws FileError.
std::string LoadFromFile(const std::string& path);
// Replaces the file at path with NormalizeLineBreaks(text), all or nothing: the text goes to a
// temporary file beside it that is renamed over it, so a failure leaves the old file as it was.
// Throws FileError.
void SaveToFile(const std::string& path, std::string_view text);

// Makes SIGHUP, SIGINT and SIGTERM remove the temporary file SaveToFile is writing before the
// process ends by the signal as it would have. Signals the process ignores stay ignored.
void RemoveTemporaryFileOnSignals();

}  // namespace qvr
