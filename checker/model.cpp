/*
 * Splits a loaded template into the stretches its components cover and the text outside them, and
 * maps characters of either back to template offsets. The constructor does the splitting; outside
 * text in several pieces is joined in a copy, with a record of each piece's start for OffsetOf to
 * search. NamesUnitOf searches a sorted list built on first use from the sub-component tags, so
 * DropSubcomponents builds it before clearing them.
 */
#include "checker/model.h"

#include <algorithm>
#include <functional>

#include "scanner/strings.h"
#include "sections/uses.h"

namespace qvr {

TemplateModel::TemplateModel(std::string_view path, std::string loaded)
    : texts_(std::make_unique<CheckedText>(CheckedText{std::string(path), std::move(loaded), {}})) {
  const std::string_view text = texts_->text;
  index_ = IndexTemplate(text);
  const EntryList& components = index_.components;
  if (!components.joined.empty()) {
    // The stretches between the generator's outside pieces; each is an entry the template
    // holds whole, or a stretch of entries joined across each other.
    const std::vector<Span> outside = OutsideSpans(text.size(), components);
    std::size_t entry = 0, end = 0;
    for (std::size_t i = 0; i + 1 < outside.size(); ++i) {
      const Span covered{outside[i].end, outside[i + 1].begin};
      std::size_t whole = ComponentPlace::kJoined;
      for (; entry < components.spans.size() && components.spans[entry].begin < covered.end;
           ++entry) {
        const Span& s = components.spans[entry];
        // Equal bounds are not enough: with entries {5, 29} and {0, 48}, the second fills the
        // stretch but begins before 29, so the place stays kJoined.
        if (s == covered && s.begin >= end) whole = entry;
        end = s.end;
      }
      joined_.push_back({covered, whole});
    }
  }

  hasMain_ = HasMainComponent(text, components);
  if (!hasMain_) return;
  // One piece is read where it stands; pieces are copied into one text, as the generator does.
  std::size_t pieces = 0, size = 0;
  ForEachOutsidePiece(text, components, [&](std::string_view piece) {
    if (piece.empty()) return;
    ++pieces;
    size += piece.size();
    main_ = piece;
  });
  if (pieces <= 1) return;
  std::string& copy = texts_->main;
  copy.reserve(size);
  ForEachOutsidePiece(text, components, [&](std::string_view piece) {
    if (piece.empty()) return;
    // Recorded before the append, while the copy's size is still this piece's start.
    pieces_.push_back({copy.size(), static_cast<std::size_t>(piece.data() - text.data())});
    copy.append(piece);
  });
  // Set only now, as the first walk left main_ on the last piece alone.
  main_ = copy;
}

void TemplateModel::KnowFiles() const {
  if (filesKnown_) return;
  filesKnown_ = true;
  for (const NamedUnit& u : NamedUnits({Text(), index_.subcomponents})) {
    files_.push_back(UpperCase(u.file));
  }
  std::sort(files_.begin(), files_.end());
}

bool TemplateModel::NamesUnitOf(std::string_view file) const {
  KnowFiles();
  return std::binary_search(files_.begin(), files_.end(), UpperCase(file));
}

void TemplateModel::DropSubcomponents() {
  // A list of a few thousand tags costs less to keep than to read for NamesUnitOf.
  constexpr std::size_t kKeptUpTo = 65536;
  if (index_.subcomponents.spans.size() <= kKeptUpTo) return;
  KnowFiles();
  index_.subcomponents = EntryList();
}

std::size_t TemplateModel::OffsetOf(const char* p) const {
  const std::string& copy = texts_->main;
  // Unlike the built-in operator, this orders pointers into different buffers.
  const std::less_equal<const char*> le;
  if (copy.empty() || !le(copy.data(), p) || !le(p, copy.data() + copy.size())) {
    return static_cast<std::size_t>(p - texts_->text.data());
  }
  const auto at = static_cast<std::size_t>(p - copy.data());
  // Finds the first piece starting after at; the one before holds it. With pieces {0, 0}, {1, 25},
  // {2, 50}, at 1 gives 25.
  const auto piece = std::upper_bound(pieces_.begin(), pieces_.end(), at,
                                      [](std::size_t a, const Piece& q) { return a < q.at; });
  return std::prev(piece)->offset + (at - std::prev(piece)->at);
}

Range TemplateModel::RangeOf(std::string_view inside) const {
  const std::size_t begin = OffsetOf(inside.data());
  if (inside.empty()) return {begin, begin};
  // Measured from the last character, since one past it may already belong to the next piece:
  // there, "b" ends at 26, not 50.
  return {begin, OffsetOf(inside.data() + inside.size() - 1) + 1};
}

}  // namespace qvr
