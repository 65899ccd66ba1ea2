/*
 * Keeps begin_, next_ and end_ over a growing string, a fixed buffer or no room at all, and
 * handles the appends that the inline path has no room for. A trace takes such a piece itself, a
 * collecting sink grows, and a draining one flushes first. With a drain, the last bytes reach the
 * target only through Flush, as destroying the sink hands nothing on.
 */
#include "scanner/textsink.h"

#include <algorithm>

#include "scanner/strings.h"

namespace qvr {

TextSink::TextSink(Values values) : normalize_(values == Values::kNormalized) {
  buffer_.resize(256);
  begin_ = next_ = buffer_.data();
  end_ = next_ + buffer_.size();
}

TextSink::TextSink(std::size_t bufferSize, Drain drain, void* target)
    : drain_(drain), target_(target) {
  const std::size_t size = std::max<std::size_t>(bufferSize, 1);
  room_ = std::make_unique_for_overwrite<char[]>(size);
  begin_ = next_ = room_.get();
  end_ = next_ + size;
}

TextSink::TextSink(TextTrace& trace) : trace_(&trace) {
  buffer_.resize(1);
  begin_ = next_ = end_ = buffer_.data();
}

TextSink& TextSink::AppendOutOfRoom(std::string_view text) {
  if (trace_ != nullptr) {
    trace_->Record(text);
    return *this;
  }
  if (drain_ == nullptr) {  // collecting: the room doubles
    // Growing may move the bytes, so the offset is taken first and the pointers are set again.
    // With 250 of 256 bytes used, 1000 more give 1250 rather than 512, so the append below fits.
    const std::size_t used = Used();
    buffer_.resize(std::max(2 * buffer_.size(), used + text.size()));
    begin_ = buffer_.data();
    next_ = begin_ + used;
    end_ = buffer_.data() + buffer_.size();
    return append(text);
  }
  // Emptying the buffer first keeps the order when a large text goes past it.
  Flush();
  if (text.size() >= static_cast<std::size_t>(end_ - begin_)) {
    drain_(target_, text);
    return *this;
  }
  return append(text);
}

char* TextSink::MakeRoom(std::size_t size) {
  if (trace_ != nullptr) return nullptr;
  if (drain_ == nullptr) {
    const std::size_t used = Used();
    buffer_.resize(std::max(2 * buffer_.size(), used + size));
    begin_ = buffer_.data();
    next_ = begin_ + used;
    end_ = begin_ + buffer_.size();
    return next_;
  }
  // Tested before the flush, so a refused size leaves the buffered text as it was.
  if (size > static_cast<std::size_t>(end_ - begin_)) return nullptr;
  Flush();
  return next_;
}

TextSink& TextSink::AppendBrokenValue(std::string_view value) {
  if (!normalize_) return append(value);
  std::size_t from = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c != '\r' && c != '\n') continue;
    append(value.substr(from, i - from)).append(CRLF);
    // A CR and the LF after it are one line break; a lone one of either is made a pair.
    if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
    from = i + 1;
  }
  return append(value.substr(from));
}

void TextSink::Flush() {
  if (drain_ == nullptr || Used() == 0) return;
  drain_(target_, {begin_, Used()});
  next_ = begin_;
}

std::string TextSink::Take() {
  if (trace_ != nullptr) return trace_->TakeText();
  buffer_.resize(Used());
  begin_ = next_ = end_ = nullptr;
  return std::move(buffer_);
}

}  // namespace qvr
