// A template as the generator splits it: its component elements, the text outside them that
// makes the implicit main component, and the way back from any of their characters to its
// place in the template.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "scanner/tagscanner.h"
#include "scanner/templateindex.h"

namespace qvr {

// One class of the unit: a COMPONENT element as the list loop finds it, or the outside text.
struct ComponentText {
  std::string_view text;  // the element, or the outside text for the main component
  bool main = false;
};

// Views into text, or into outside; OffsetOf places both. Neither copied nor moved, since
// the components view its strings.
struct TemplateModel {
  std::string text;                       // as the generator loads it
  TemplateIndex index;                    // the generator's walk of it
  std::vector<Span> spans;                // of every COMPONENT element the list loop takes
  std::vector<ComponentText> components;  // the written ones whole in text, then the main one
  std::string outside;                    // text without the spans

  explicit TemplateModel(std::string loaded);
  TemplateModel(const TemplateModel&) = delete;
  TemplateModel& operator=(const TemplateModel&) = delete;

  // Where the character at p, inside text or outside, stands in text.
  std::size_t OffsetOf(const char* p) const;
  std::size_t OffsetOf(std::string_view inside) const { return OffsetOf(inside.data()); }
  // Whether p points into outside.
  bool IsOutside(const char* p) const;

 private:
  struct Piece {
    std::size_t at;      // in outside
    std::size_t offset;  // in text
  };
  std::vector<Piece> pieces_;
};

// The entries of a list loop that text holds whole, as views into it: every one but those the
// loop joined across earlier ones (which begin before the end of the entry before them; the
// loop's ends only grow).
std::vector<std::string_view> WholeEntries(std::string_view text, const std::vector<Span>& spans);

// The spans that are not inside an earlier one, in order: the list loop's entries that the
// text holds whole, or that hold the earlier ones they were joined across.
std::vector<Span> OutermostSpans(const std::vector<Span>& spans);

}  // namespace qvr
