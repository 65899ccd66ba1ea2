#include "checker/bodies.h"

#include <algorithm>

namespace qvr {

void MethodPlaces::Reset(const TemplateModel& model, std::string_view text,
                         const EntryList& methods) {
  model_ = &model;
  text_ = text;
  spans_ = &methods.spans;
  cursor_ = 0;
  whole_.clear();
  outer_.clear();
  joined_ = !methods.joined.empty();
  none_ = !joined_ && spans_->empty();
  if (!joined_) return;
  // A method the loop joined across earlier ones holds them and is read from no one stretch
  // of text; its place holds theirs.
  for (std::size_t i = 0; i < spans_->size(); ++i) {
    const Range place = Place(i);
    const std::size_t entry = Whole(i) ? i : kNone;
    if (entry != kNone) whole_.push_back({place, entry});
    while (!outer_.empty() && outer_.back().range.begin >= place.begin) outer_.pop_back();
    outer_.push_back({place, entry});
  }
}

bool MethodPlaces::Whole(std::size_t i) const {
  return i == 0 || (*spans_)[i].begin >= (*spans_)[i - 1].end;
}

std::string_view MethodPlaces::Element(std::size_t i) const {
  const Span s = (*spans_)[i];
  return text_.substr(s.begin, s.end - s.begin);
}

Range MethodPlaces::Place(std::size_t i) const { return model_->RangeOf(Element(i)); }

bool MethodPlaces::Holds(std::size_t offset) const {
  if (joined_) {
    const auto after =
        std::upper_bound(whole_.begin(), whole_.end(), offset,
                         [](std::size_t o, const Placed& p) { return o < p.range.begin; });
    return after != whole_.begin() && offset < std::prev(after)->range.end;
  }
  // Every entry whole, in order: the last that begins at or before offset.
  std::size_t lo = 0, hi = Count();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (Place(mid).begin <= offset) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo > 0 && offset < Place(lo - 1).end;
}

std::size_t MethodPlaces::PlacedBodyAt(std::size_t offset) {
  if (joined_) {
    while (cursor_ < outer_.size() && outer_[cursor_].range.end <= offset) ++cursor_;
    if (cursor_ == outer_.size() || outer_[cursor_].range.begin > offset) return kOwn;
    return outer_[cursor_].entry;
  }
  while (cursor_ < Count() && Place(cursor_).end <= offset) ++cursor_;
  if (cursor_ == Count() || Place(cursor_).begin > offset) return kOwn;
  return cursor_;
}

void ReadComponent(const TemplateModel& model, std::string_view text, bool main,
                   ComponentView& view) {
  view.text = text;
  view.main = main;
  // With the places of the body's texts, so that its deletions are found without a walk of
  // its own.
  IndexComponent(text, Section::kUnitWhole, view.index);
  view.content = main ? MainComponentContent(text) : WholeComponentContent(text);
  view.methods.Reset(model, text, view.index.methods);
  view.borrowedUse = MethodPlaces::kNone;
}

}  // namespace qvr
