#include "lsp/documents.h"

#include <algorithm>

#include "checker/positions.h"

namespace qvr {

Document::Document(std::string text) { Reset(std::move(text)); }

void Document::Reset(std::string text) {
  text_ = std::move(text);
  // The checker's rule, so that its positions and the document's agree.
  starts_ = qvr::LineStarts(text_);
}

// A line begins after an LF, and after a CR that no LF follows.
bool Document::StartsLine(std::size_t at) const {
  const char before = text_[at - 1];
  return before == '\n' || (before == '\r' && (at == text_.size() || text_[at] != '\n'));
}

std::string_view Document::Line(std::size_t line) const {
  const std::size_t begin = starts_[line];
  std::size_t end = line + 1 < starts_.size() ? starts_[line + 1] : text_.size();
  if (end > begin && text_[end - 1] == '\n') --end;
  if (end > begin && text_[end - 1] == '\r') --end;
  return std::string_view(text_).substr(begin, end - begin);
}

std::size_t Document::OffsetOf(TextPosition p, PositionEncoding encoding) const {
  if (p.line >= starts_.size()) return text_.size();
  return starts_[p.line] + BytesOf(Line(p.line), p.character, encoding);
}

std::optional<std::size_t> Document::EditOffsetOf(TextPosition p, PositionEncoding encoding) const {
  if (p.line >= starts_.size()) return std::nullopt;
  return OffsetOf(p, encoding);
}

std::size_t Document::LineOf(std::size_t offset) const {
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
  return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

TextPosition Document::PositionOf(std::size_t offset, PositionEncoding encoding) const {
  offset = std::min(offset, text_.size());
  const std::size_t line = LineOf(offset);
  return {line, UnitsOf(Line(line), offset - starts_[line], encoding)};
}

void Document::Replace(std::size_t begin, std::size_t end, std::string_view text) {
  end = std::max(begin, std::min(end, text_.size()));
  text_.replace(begin, end - begin, text);
  // Whether a line begins at a place depends on the byte before it and the byte at it, so the
  // starts in [begin, begin + text.size()] are found again; those after move with the text.
  const std::size_t newEnd = begin + text.size();
  const auto first =
      std::lower_bound(starts_.begin(), starts_.end(), std::max<std::size_t>(begin, 1));
  const auto last = std::upper_bound(first, starts_.end(), end);
  std::vector<std::size_t> found;
  for (std::size_t at = std::max<std::size_t>(begin, 1); at <= newEnd; ++at) {
    if (StartsLine(at)) found.push_back(at);
  }
  const std::ptrdiff_t shift =
      static_cast<std::ptrdiff_t>(text.size()) - static_cast<std::ptrdiff_t>(end - begin);
  for (auto s = last; s != starts_.end(); ++s) {
    *s = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(*s) + shift);
  }
  const auto at = starts_.erase(first, last);
  starts_.insert(at, found.begin(), found.end());
}

}  // namespace qvr
