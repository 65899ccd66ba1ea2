#include "checker/streams.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qvr {

// The buffer's room is taken once, so a write needs no memory: it also reports running out.
Output::Output(int fd, std::size_t bufferSize) : fd_(fd), bufferSize_(bufferSize) {
  buffer_.reserve(bufferSize_);
}

void Output::Write(std::string_view text) {
  if (failed_) return;
  if (buffer_.size() + text.size() <= bufferSize_) {
    buffer_.append(text);
    return;
  }
  if (!Flush()) return;
  if (text.size() < bufferSize_) {
    buffer_.append(text);
  } else {
    WriteAll(text);
  }
}

bool Output::Flush() {
  if (!failed_ && !buffer_.empty()) WriteAll(buffer_);
  buffer_.clear();
  return !failed_;
}

bool Output::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // A descriptor left non-blocking by whoever opened it: wait until it takes more.
      pollfd p{fd_, POLLOUT, 0};
      if (::poll(&p, 1, -1) >= 0 || errno == EINTR) continue;
    }
    if (n <= 0) {
      failed_ = true;
      error_ = n < 0 ? errno : EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The buffer grows to the bound only when a line needs it: most input is short lines.
LineInput::LineInput(int fd, std::size_t maxLine) : fd_(fd), maxLine_(maxLine) {
  buffer_.resize(std::min(maxLine_, std::size_t{1} << 16));
}

bool LineInput::MustRead() const {
  if (ended_ || error_ != 0) return false;
  return std::memchr(buffer_.data() + begin_, '\n', end_ - begin_) == nullptr &&
         end_ - begin_ < maxLine_;
}

// Reads more after what is held, moved to the front; false at the end or on a failure.
bool LineInput::Fill() {
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) buffer_.resize(std::min(maxLine_, 2 * buffer_.size()));
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (n > 0) {
      end_ += static_cast<std::size_t>(n);
      return true;
    }
    if (n == 0) {
      ended_ = true;
      return false;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, -1) >= 0 || errno == EINTR) continue;
    }
    error_ = errno;
    return false;
  }
}

LineInput::Got LineInput::Next(std::string_view& text) {
  for (;;) {
    const char* held = buffer_.data() + begin_;
    const std::size_t size = end_ - begin_;
    if (const void* brk = std::memchr(held, '\n', size)) {
      const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(brk) - held) + 1;
      text = {held, length};
      begin_ += length;
      const bool piece = inLongLine_;
      inLongLine_ = false;
      return piece ? Got::kPiece : Got::kLine;
    }
    if (size == maxLine_) {
      text = {held, size};
      begin_ = end_;
      inLongLine_ = true;
      return Got::kPiece;
    }
    if (ended_ || error_ != 0 || !Fill()) {
      if (end_ == begin_) {
        text = {};
        return error_ != 0 ? Got::kFailed : Got::kEnd;
      }
      // The last bytes, without a line break.
      text = {buffer_.data() + begin_, end_ - begin_};
      begin_ = end_;
      const bool piece = inLongLine_;
      inLongLine_ = false;
      return piece ? Got::kPiece : Got::kLine;
    }
  }
}

int Console::Finish(int exitCode) {
  if (out.Flush()) return exitCode;
  err.Write(std::string("QVRCheck: cannot write standard output: ") + std::strerror(out.Error()) +
            "\n");
  return 2;
}

}  // namespace qvr
