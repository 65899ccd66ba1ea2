// Where each piece of a built text comes from: the builders append views of the template (or
// of copies made from it), so a piece whose bytes lie in the template is a copy of it from
// that offset, and a piece in a registered copy is traced through the copy to the template.
// Only QVRCheck traces a unit; the generator's own sink records nothing.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qvr {

// A stretch of one line of the built text that comes from the template: from column on (0-based,
// in bytes), size bytes copied from the template at offset; size 0 when the line's text there
// is made from the template text at offset but is not a copy of it (a joined declaration, a
// statement made from a tag, a line of a body laid out on a copy).
struct Origin {
  std::size_t line;    // 0-based
  std::size_t column;  // 0-based
  std::size_t offset;  // in the template
  std::size_t size;
  bool operator==(const Origin&) const = default;
};

class TextTrace {
 public:
  explicit TextTrace(std::string_view source) : source_(source) {}
  TextTrace(const TextTrace&) = delete;
  TextTrace& operator=(const TextTrace&) = delete;

  // Appends piece to the text and records where its lines' bytes come from.
  void Record(std::string_view piece);
  // Records that the text appended next is made from the template text at at (or from the
  // copy it lies in), as an Origin of size 0: the place of an empty value, which leaves no
  // bytes to trace, or of the generator's text made from a value. Nothing when at lies in
  // neither.
  void RecordPlace(const char* at);

  // Says that the bytes of copy were made from from: copied byte for byte when copied (then
  // both have one size), else only made from the text at from's start. The copy must stay
  // where it is until Forget(copy).
  void NoteCopy(std::string_view copy, std::string_view from, bool copied);
  void Forget(std::string_view copy);

  const std::string& Text() const { return text_; }
  std::string TakeText() { return std::move(text_); }
  const std::vector<Origin>& Origins() const { return origins_; }

 private:
  struct Copied {
    std::size_t size;
    const char* from;
    bool copied;
  };
  // A stretch of a piece that comes from the template: at into the piece, from offset, size
  // bytes (0 when only made from the text there).
  struct Found {
    std::size_t at, offset, size;
  };
  // The stretches of [at, at + size) that come from the template, in order, each shifted by
  // shift, appended to found.
  void Resolve(const char* at, std::size_t size, std::size_t shift,
               std::vector<Found>& found) const;
  void Add(std::size_t column, std::size_t offset, std::size_t size);

  std::string_view source_;
  std::map<const char*, Copied> copies_;  // by the copy's first byte
  std::string text_;
  std::vector<Origin> origins_;
  std::vector<Found> found_;
  std::size_t line_ = 0, lineStart_ = 0;  // the current line and where in text_ it starts
};

// A copy that a builder makes of template text (or of another copy), told to the trace: while
// the copy is made, Copied and MadeFrom say where its stretches come from (nothing is kept
// without a trace); Place, once the copy is complete, registers them for as long as this lives.
class TracedCopy {
 public:
  explicit TracedCopy(TextTrace* trace) : trace_(trace) {}
  TracedCopy(const TracedCopy&) = delete;
  TracedCopy& operator=(const TracedCopy&) = delete;
  ~TracedCopy() {
    if (trace_ != nullptr && !copy_.empty()) trace_->Forget(copy_);
  }

  bool Tracing() const { return trace_ != nullptr; }
  // The copy's bytes from at are from, byte for byte.
  void Copied(std::size_t at, std::string_view from) {
    if (trace_ != nullptr && !from.empty()) notes_.push_back({at, from.size(), from.data(), true});
  }
  // The copy's size bytes from at are made from the text at from.
  void MadeFrom(std::size_t at, std::size_t size, const char* from) {
    if (trace_ != nullptr && size != 0) notes_.push_back({at, size, from, false});
  }
  void Place(std::string_view copy);

 private:
  struct Note {
    std::size_t at, size;
    const char* from;
    bool copied;
  };
  TextTrace* trace_;
  std::string_view copy_;
  std::vector<Note> notes_;
};

}  // namespace qvr
