// One class of the unit as the generator's walks read it: the component's lists from its walk
// for the interface, the content Execute translates, and its method elements; and which body
// of it a template offset lies in. Made for one component at a time, and without a copy of its
// lists, so a template of a million components or methods costs no more than their places.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "checker/findings.h"
#include "checker/model.h"
#include "scanner/templateindex.h"

namespace qvr {

// The METHOD list of a component text, entry by entry: which entries the text holds whole
// (every one but those the loop joined across earlier ones, which hold them), each element
// and its place in the template.
class MethodPlaces {
 public:
  void Reset(const TemplateModel& model, std::string_view text, const EntryList& methods);

  std::size_t Count() const { return spans_->size(); }
  bool Whole(std::size_t i) const;
  std::string_view Element(std::size_t i) const;
  Range Place(std::size_t i) const;

  // Whether a template offset lies in a method the text holds whole.
  bool Holds(std::size_t offset) const;

  // The body a template offset lies in: the component's own (kOwn), a method's (its entry), or
  // kNone inside a method the loop joined across others. Asked at offsets that only grow.
  static constexpr std::size_t kOwn = static_cast<std::size_t>(-1);
  static constexpr std::size_t kNone = static_cast<std::size_t>(-2);
  std::size_t BodyAt(std::size_t offset) { return none_ ? kOwn : PlacedBodyAt(offset); }

 private:
  std::size_t PlacedBodyAt(std::size_t offset);
  struct Placed {
    Range range;
    std::size_t entry;  // kNone for one the loop joined across others
  };
  const TemplateModel* model_ = nullptr;
  std::string_view text_;
  const EntrySpans* spans_ = nullptr;
  // Only where the loop joined entries: the whole ones, and the outermost places.
  std::vector<Placed> whole_, outer_;
  bool joined_ = false;
  bool none_ = true;  // no method at all: every offset is in the component's own body
  std::size_t cursor_ = 0;
};

struct ComponentView {
  std::string_view text;  // the element, or the main component's text
  bool main = false;
  ComponentIndex index;      // the walk for the interface: events, sub-components, methods, VAR
  std::string_view content;  // what Execute translates
  MethodPlaces methods;

  // Where Execute's code names a variable it takes from a method's VAR element; kNone for none.
  std::size_t borrowedUse = MethodPlaces::kNone;
};

// Reads the component whose text is text (a view into the model's texts) into view.
void ReadComponent(const TemplateModel& model, std::string_view text, bool main,
                   ComponentView& view);

}  // namespace qvr
