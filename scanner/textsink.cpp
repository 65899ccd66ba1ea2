#include "scanner/textsink.h"

#include "scanner/strings.h"

namespace qvr {

TextSink::TextSink(std::size_t bufferSize, Drain drain, void* target)
    : room_(bufferSize), capacity_(bufferSize), drain_(drain), target_(target) {
  buffer_.reserve(bufferSize);
}

TextSink& TextSink::AppendLarge(std::string_view text) {
  Flush();
  if (text.size() >= capacity_) {
    drain_(target_, text);
  } else {
    buffer_.append(text);
    room_ = capacity_ - text.size();
  }
  return *this;
}

TextSink& TextSink::AppendValue(std::string_view value) {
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
  if (drain_ == nullptr || buffer_.empty()) return;
  drain_(target_, buffer_);
  buffer_.clear();
  room_ = capacity_;
}

}  // namespace qvr
