// Where the builders' text goes: into a string that collects all of it, or through a bounded
// buffer that is handed on each time it fills, so that a unit of any size costs no more memory
// than the buffer on its way to its file. One type for both, so every builder has one path.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "scanner/texttrace.h"

namespace qvr {

class TextSink {
 public:
  // Receives the buffered text, in order; it may throw, and the sink is then left as it is.
  using Drain = void (*)(void* target, std::string_view bytes);

  // How template values are appended: with every lone CR or LF made CR LF, as units are, or as
  // written (NormalizeLineBreaks of the whole text then gives the same unit: the fuzz target
  // and a test check it that way).
  enum class Values { kNormalized, kAsWritten };

  // Collects the whole text.
  explicit TextSink(Values values = Values::kNormalized);
  // Hands the text to drain whenever the buffer holds bufferSize bytes, and an append of that
  // size or more straight through.
  TextSink(std::size_t bufferSize, Drain drain, void* target);
  // Collects the whole text into trace, with where each piece comes from. The sink keeps no
  // room of its own, so every append takes the slow path and the fast one stays as it is.
  explicit TextSink(TextTrace& trace);
  TextSink(const TextSink&) = delete;
  TextSink& operator=(const TextSink&) = delete;

  // Most pieces are short and fit: they are copied with no more than a test, a short one as
  // two words that overlap rather than by a call.
  TextSink& append(std::string_view text) {
    const std::size_t n = text.size();
    if (n > static_cast<std::size_t>(end_ - next_)) return AppendOutOfRoom(text);
    const char* from = text.data();
    if (n > 16) {
      std::memcpy(next_, from, n);
    } else if (n >= 8) {
      Move<8>(from, n);
    } else if (n >= 4) {
      Move<4>(from, n);
    } else {
      for (std::size_t k = 0; k < n; ++k) next_[k] = from[k];
    }
    next_ += n;
    return *this;
  }
  TextSink& push_back(char c) { return append(std::string_view(&c, 1)); }
  // A value read from the template (or a path): a lone CR or LF in it becomes CR LF. In a
  // normalised template only a value that begins with the LF of a line break holds one (the
  // character passed over after "=" being its CR), and no value ends with a lone CR, so this
  // is what normalising the whole unit would make of it.
  // An empty value leaves no bytes to trace: with a trace, its place is recorded instead, so
  // that the line it stands on maps to where it was written.
  TextSink& AppendValue(std::string_view value) {
    if (value.empty()) return Place(value.data());
    for (const char c : value) {
      if (c == '\r' || c == '\n') return AppendBrokenValue(value);
    }
    return append(value);
  }

  // Room for up to size bytes at the end of the text, for a builder that writes a piece
  // itself and then says where it ends with Took; null when the sink traces (every piece must
  // be appended, so its origin is seen) or the piece could not fit its buffer: then append.
  char* Room(std::size_t size) {
    if (size <= static_cast<std::size_t>(end_ - next_)) return next_;
    return MakeRoom(size);
  }
  void Took(char* end) { next_ = end; }

  // Says that the text appended next is made from the template text at at, for the map of the
  // unit; nothing without a trace.
  TextSink& Place(const char* at) {
    if (trace_ != nullptr) trace_->RecordPlace(at);
    return *this;
  }
  // Hands on what the buffer holds (nothing when collecting).
  void Flush();
  // The text collected so far; only when collecting.
  std::string_view Text() const {
    return trace_ != nullptr ? std::string_view(trace_->Text())
                             : std::string_view(buffer_.data(), Used());
  }
  // The trace a builder tells about the copies it makes; null in the generator's own run.
  TextTrace* Trace() const { return trace_; }
  std::string Take();

 private:
  std::size_t Used() const { return static_cast<std::size_t>(next_ - begin_); }
  // n bytes (from word to 2 * word) to next_, as a word from each end.
  template <std::size_t word>
  void Move(const char* from, std::size_t n) {
    char head[word], tail[word];
    std::memcpy(head, from, word);
    std::memcpy(tail, from + n - word, word);
    std::memcpy(next_, head, word);
    std::memcpy(next_ + n - word, tail, word);
  }
  TextSink& AppendOutOfRoom(std::string_view text);
  char* MakeRoom(std::size_t size);
  TextSink& AppendBrokenValue(std::string_view value);

  std::string buffer_;  // collecting: its bytes up to next_ are the text; the rest is room
  // Handing on: the buffer, left uninitialised, so a small unit touches only the pages it
  // fills.
  std::unique_ptr<char[]> room_;
  char* begin_ = nullptr;  // of the buffer in use
  char* next_ = nullptr;
  char* end_ = nullptr;
  Drain drain_ = nullptr;
  void* target_ = nullptr;
  TextTrace* trace_ = nullptr;
  bool normalize_ = true;
};

}  // namespace qvr
