// A template as the generator splits it: its component elements, the text outside them that
// makes the implicit main component, and the way back from any of their characters to its
// place in the template. Everything here is the generator's own walk of the template
// (IndexTemplate, ForEachOutsidePiece, HasMainComponent), read in place: nothing is copied but
// an outside text in pieces, as the generator copies it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "checker/findings.h"
#include "scanner/tagscanner.h"
#include "scanner/templateindex.h"

namespace qvr {

// The template's text as loaded, which the findings' ranges and values view: it goes with the
// findings when the checks are done.
struct CheckedText {
  std::string path;  // as given, which gives the unit's name
  std::string text;  // as the generator loads it
  std::string main;  // the outside text, where the components cut it into pieces
};

// Where a component the list loop takes stands, in order: the entry when the template holds it
// whole, kJoined for the stretch of entries the loop joined across each other (damaged
// templates), which the generator reads into no class that can be placed.
struct ComponentPlace {
  Span span;
  std::size_t entry;
  static constexpr std::size_t kJoined = static_cast<std::size_t>(-1);
};

class TemplateModel {
 public:
  TemplateModel(std::string_view path, std::string loaded);
  TemplateModel(const TemplateModel&) = delete;
  TemplateModel& operator=(const TemplateModel&) = delete;

  std::string_view Path() const { return texts_->path; }
  std::string_view Text() const { return texts_->text; }
  const TemplateIndex& Index() const { return index_; }

  // The stretches the components cover, in order, which the outside text leaves out.
  std::size_t PlaceCount() const {
    return index_.components.joined.empty() ? index_.components.size() : joined_.size();
  }
  ComponentPlace PlaceAt(std::size_t i) const {
    if (index_.components.joined.empty()) return {index_.components.spans[i], i};
    return joined_[i];
  }

  // The outside text, when it makes the implicit main component; a view into the template
  // where it is one piece of it.
  bool HasMain() const { return hasMain_; }
  std::string_view Main() const { return main_; }

  // Where the character at p, inside the template or the main component's text, stands in the
  // template; and the range of a view into either.
  std::size_t OffsetOf(const char* p) const;
  std::size_t OffsetOf(std::string_view inside) const { return OffsetOf(inside.data()); }
  Range RangeOf(std::string_view inside) const;

  // Whether the uses clause names the unit of FILE value file (a sub-component's, in any case),
  // so that a tag whose FILE is lost costs the clause nothing.
  bool NamesUnitOf(std::string_view file) const;
  // Once the uses clause and the sub-components' classes are checked, the template's list of
  // sub-component tags is asked for nothing but NamesUnitOf: a template of millions of them
  // gives it up then (keeping what NamesUnitOf needs), so that it is not held beside the
  // component's own list while the component is walked.
  void DropSubcomponents();

  // The texts, for the findings, once the checks are done.
  std::unique_ptr<CheckedText> TakeTexts() && { return std::move(texts_); }

 private:
  // files_, read from the sub-component tags once, when first asked for.
  void KnowFiles() const;

  struct Piece {
    std::size_t at;      // in the main component's copy
    std::size_t offset;  // in the template
  };
  std::unique_ptr<CheckedText> texts_;
  TemplateIndex index_;
  std::vector<ComponentPlace> joined_;  // the places, where the loop joined entries
  bool hasMain_ = false;
  std::string_view main_;
  std::vector<Piece> pieces_;               // of the copy
  mutable std::vector<std::string> files_;  // the FILE values the clause names, upper case
  mutable bool filesKnown_ = false;
};

// Calls each(view) for every entry of a list loop over text that text holds whole, in order:
// every one but those the loop joined across earlier ones (which begin before the end of the
// entry before them; the loop's ends only grow).
template <typename Each>
void ForEachWholeEntry(std::string_view text, const EntrySpans& spans, Each each) {
  std::size_t end = 0;
  spans.ForEach([&](Span s) {
    if (s.begin >= end) each(text.substr(s.begin, s.end - s.begin));
    end = s.end;
  });
}

}  // namespace qvr
