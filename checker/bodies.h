// One class of the unit as the generator's walks read it: the component's lists from its walk
// for the interface, the content Execute translates, and each method element with its own
// walk; and which body of it a template offset lies in. Made for one component at a time, so
// a template of a million components costs no more than one of them.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "checker/findings.h"
#include "checker/model.h"
#include "scanner/templateindex.h"

namespace qvr {

struct MethodText {
  std::string_view element;  // the METHOD element, a view into its component's text
  Range place;               // in the template
};

struct ComponentView {
  std::string_view text;  // the element, or the main component's text
  bool main = false;
  ComponentIndex index;      // the walk for the interface: events, sub-components, methods, VAR
  std::string_view content;  // what Execute translates
  std::vector<MethodText> methods;  // the method elements the text holds whole, in order

  // The body a template offset lies in: the component's own (kOwn), a method's (its index in
  // methods), or kNone inside a method the loop joined across others.
  static constexpr std::size_t kOwn = static_cast<std::size_t>(-1);
  static constexpr std::size_t kNone = static_cast<std::size_t>(-2);
  // Asked at offsets that only grow.
  std::size_t BodyAt(std::size_t offset);

  struct MethodPlace {
    Range range;
    std::size_t method;  // kNone for one the loop joined across others
  };
  std::vector<MethodPlace> methodPlaces;  // in order, none inside another
  std::size_t cursor = 0;

  // Where Execute's code names a variable it takes from a method's VAR element; kNone for none.
  std::size_t borrowedUse = kNone;
};

// Reads the component whose text is text (a view into the model's texts) into view.
void ReadComponent(const TemplateModel& model, std::string_view text, bool main,
                   ComponentView& view);

}  // namespace qvr
