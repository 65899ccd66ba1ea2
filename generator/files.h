// Reading a template and writing its unit, on POSIX file descriptors.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "generator/unit.h"
#include "scanner/textsink.h"

namespace qvr {

// A file operation that failed, as the run reports it: the error class and its message.
struct FileError {
  std::string className;  // EFOpenError, EFCreateError, EReadError or EWriteError
  std::string message;
  int code;  // the system's error number (errno), 0 when the system gave none
};

// A file that something other than the user names (a compiler's message, a unit's path, a
// directory's listing), opened only if it is a regular file: a FIFO, a device or a directory
// is never opened, so nothing waits on one, and what is read is bounded by the size the file
// has when opened.
class RegularFile {
 public:
  enum class Status { kOpen, kMissing, kNotRegular, kFailed };

  explicit RegularFile(const std::string& path);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  Status status() const { return status_; }
  int error() const { return error_; }  // errno, when missing or failed
  int fd() const { return fd_; }
  std::size_t size() const { return size_; }
  // Whether the file still has the size and modification time it had when opened: what was
  // read of it is then what it holds.
  bool Unchanged() const;

 private:
  Status status_ = Status::kFailed;
  int error_ = 0;
  int fd_ = -1;
  std::size_t size_ = 0;
  long long mtimeSeconds_ = 0;
  long mtimeNanoseconds_ = 0;
};

// A RegularFile's bytes, up to the size it had when opened; nothing when it is missing, no
// regular file (a FIFO is not waited on) or cannot be read.
std::optional<std::string> ReadRegularFile(const std::string& path);

// How a template is read: as the generator reads the files the user names (any file that
// opens, to its end), or as a RegularFile, for a template found by another file's name.
enum class FileReading { kAsNamed, kRegularFile };

// A template as loaded: its text in one block of memory, read and normalised in place.
class TemplateText {
 public:
  std::string_view Text() const { return {data_.get(), size_}; }
  // The block for a build that may use it up (BuildUnit), with room for the main component's
  // dress behind the text.
  TemplateBlock Block() { return {data_.get(), size_, capacity_}; }

 private:
  friend TemplateText LoadFromFile(const std::string& path, FileReading reading);
  struct Free {
    void operator()(char* p) const;
  };
  void Reserve(std::size_t capacity);

  std::unique_ptr<char, Free> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// The file's bytes, cut at the first NUL, every line break made CR LF (NormalizeLineBreaks).
// Throws FileError, and std::bad_alloc when the text does not fit in memory. Read as a
// RegularFile, anything but a regular file is an EFOpenError, and a file that changes while
// it is read an EReadError with code 0.
TemplateText LoadFromFile(const std::string& path, FileReading reading = FileReading::kAsNamed);
// Replaces the file at path with the text that write appends to the sink, all or nothing: the
// text goes through the sink's bounded buffer into a temporary file beside it, which is renamed
// over it once write returns. A failure, a FileError of the file operations or whatever write
// throws (running out of memory), removes the temporary file and leaves the old one as it was.
void SaveToFile(const std::string& path, const std::function<void(TextSink&)>& write);

// Makes SIGHUP, SIGINT and SIGTERM remove the temporary file SaveToFile is writing before the
// process ends by the signal as it would have. Signals the process ignores stay ignored.
void RemoveTemporaryFileOnSignals();

}  // namespace qvr
