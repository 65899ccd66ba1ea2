// Where QVRCheck's modes read and write: output that tells when it could not be written, and
// input read in lines of bounded length. A mode's output must either arrive or the mode must
// say that it did not; a line of input, however long, must not take memory without bound.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qvr {

// The descriptors a mode reads and writes: the standard ones, or those a test or a fuzz
// target gives it.
struct Streams {
  int in = 0;
  int out = 1;
  int err = 2;
};

// Text written to a descriptor through a buffer (none: each text at once). After the first
// failed write nothing more is written, and the failure is kept for the mode to report.
class Output {
 public:
  explicit Output(int fd, std::size_t bufferSize = std::size_t{1} << 16);
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void Write(std::string_view text);
  // Whether everything written so far has reached the descriptor.
  bool Flush();
  bool Failed() const { return failed_; }
  int Error() const { return error_; }  // the errno of the failed write

 private:
  bool WriteAll(std::string_view bytes);

  int fd_;
  std::size_t bufferSize_;
  std::string buffer_;
  bool failed_ = false;
  int error_ = 0;
};

// Lines read from a descriptor, with their line breaks. A line longer than the bound comes
// in pieces of the bound's size, the last one ending with its line break; the last bytes
// without a line break come as a line.
class LineInput {
 public:
  enum class Got { kLine, kPiece, kEnd, kFailed };

  LineInput(int fd, std::size_t maxLine);
  LineInput(const LineInput&) = delete;
  LineInput& operator=(const LineInput&) = delete;

  // The text stays valid until the next call.
  Got Next(std::string_view& text);
  // Whether the next Next reads, and so may wait for input: the time to flush the output.
  bool MustRead() const;
  int Error() const { return error_; }  // the errno of the failed read

 private:
  bool Fill();

  int fd_;
  std::size_t maxLine_;
  std::string buffer_;
  std::size_t begin_ = 0, end_ = 0;  // the bytes not yet handed out
  bool ended_ = false;
  bool inLongLine_ = false;  // the pieces handed out so far belong to a line not yet ended
  int error_ = 0;
};

// What a mode writes to: its output, its messages (standard error, unbuffered) and its input.
struct Console {
  explicit Console(const Streams& streams)
      : in(streams.in), out(streams.out), err(streams.err, 0) {}

  // Flushes the output and returns the mode's exit code, 2 when the output could not be
  // written, which is said on standard error.
  int Finish(int exitCode);

  int in;
  Output out;
  Output err;
};

}  // namespace qvr
