// The text of a document the editor has open, as the editor has it: kept from the whole text it
// sends on opening and changed by each range edit after, with the start of every line, so that
// the protocol's positions (line, character) are turned into byte offsets and back.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/encodings.h"

namespace qvr {

// A place as the protocol gives it: 0-based line, character in the agreed units.
struct TextPosition {
  std::size_t line = 0, character = 0;
  bool operator==(const TextPosition&) const = default;
};

class Document {
 public:
  explicit Document(std::string text);

  std::string_view Text() const { return text_; }
  // Lines end at LF, CR LF or a lone CR, as the checker and the protocol count them; a text
  // that ends with a line break has an empty last line.
  std::size_t LineCount() const { return starts_.size(); }
  std::size_t LineStart(std::size_t line) const { return starts_[line]; }
  const std::vector<std::size_t>& LineStarts() const { return starts_; }
  // The line's text without its line break.
  std::string_view Line(std::size_t line) const;

  // The offset of a position, clamped: a character past the end of its line is the line's
  // end, a line past the last one the end of the text.
  std::size_t OffsetOf(TextPosition p, PositionEncoding encoding) const;
  // The same for an edit, which may not lie past the text's last line: nothing then.
  std::optional<std::size_t> EditOffsetOf(TextPosition p, PositionEncoding encoding) const;
  // The position of an offset (at most the text's size).
  TextPosition PositionOf(std::size_t offset, PositionEncoding encoding) const;
  // The line that holds offset.
  std::size_t LineOf(std::size_t offset) const;

  // Replaces the bytes [begin, end) with text; only the lines the edit touches are counted
  // again, the starts after it are moved.
  void Replace(std::size_t begin, std::size_t end, std::string_view text);
  // The whole text replaced.
  void Reset(std::string text);

 private:
  bool StartsLine(std::size_t at) const;

  std::string text_;
  std::vector<std::size_t> starts_;  // of every line, the first at 0
};

}  // namespace qvr
