// Reading a template and writing its unit, on POSIX file descriptors.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "generator/unit.h"
#include "scanner/textsink.h"

namespace qvr {

// A file operation that failed, as the run reports it: the error class and its message.
struct FileError {
  std::string className;  // EFOpenError, EFCreateError, EReadError or EWriteError
  std::string message;
};

// A template as loaded: its text in one block of memory, read and normalised in place.
class TemplateText {
 public:
  std::string_view Text() const { return {data_.get(), size_}; }
  // The block for a build that may use it up (BuildUnit), with room for the main component's
  // dress behind the text.
  TemplateBlock Block() { return {data_.get(), size_, capacity_}; }

 private:
  friend TemplateText LoadFromFile(const std::string& path);
  struct Free {
    void operator()(char* p) const;
  };
  void Reserve(std::size_t capacity);

  std::unique_ptr<char, Free> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// The file's bytes, cut at the first NUL, every line break made CR LF (NormalizeLineBreaks).
// Throws FileError, and std::bad_alloc when the text does not fit in memory.
TemplateText LoadFromFile(const std::string& path);
// Replaces the file at path with the text that write appends to the sink, all or nothing: the
// text goes through the sink's bounded buffer into a temporary file beside it, which is renamed
// over it once write returns. A failure, a FileError of the file operations or whatever write
// throws (running out of memory), removes the temporary file and leaves the old one as it was.
void SaveToFile(const std::string& path, const std::function<void(TextSink&)>& write);

// Makes SIGHUP, SIGINT and SIGTERM remove the temporary file SaveToFile is writing before the
// process ends by the signal as it would have. Signals the process ignores stay ignored.
void RemoveTemporaryFileOnSignals();

}  // namespace qvr
