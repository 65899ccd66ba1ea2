// What the builders read from a template, found in one walk of its text: its components, its
// TYPE and CONST elements, its WEBCOMPONENT tags and where its first COMPONENT tag stands; and
// per component, in one walk of the component, what a section of the unit needs of it. Every
// place is an offset into the text walked (the loaded, normalised template, or a component
// within it), so each piece a builder copies can be traced to where it stands.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "scanner/placelist.h"
#include "scanner/tagscanner.h"
#include "scanner/tagwalk.h"
#include "scanner/vocabulary.h"

namespace qvr {

struct TemplateIndex {
  EntryList components;      // the COMPONENT elements
  EntryList types, consts;   // the TYPE and CONST elements
  EntryList subcomponents;   // the WEBCOMPONENT tags, anywhere in the template
  std::size_t componentTag;  // the first "<COMPONENT" in exact case, npos without one
};
TemplateIndex IndexTemplate(std::string_view text);

// The entries of a list as texts, in order, for a range-for.
class EntryTexts {
 public:
  EntryTexts(std::string_view text, const EntryList& list) : text_(text), list_(&list) {}

  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    // Reads the spans in order, so that each entry's whole or joined form is known from the
    // end of the one before.
    Iterator(const EntryTexts* texts, EntrySpans::Iterator at) : texts_(texts), at_(at) {}
    std::string_view operator*() const {
      const Span s = *at_;
      if (s.begin >= end_ || texts_->list_->joined.empty()) {
        return texts_->text_.substr(s.begin, s.end - s.begin);
      }
      return texts_->list_->JoinedText(at_.Index());
    }
    Iterator& operator++() {
      end_ = (*at_).end;
      ++at_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    const EntryTexts* texts_;
    EntrySpans::Iterator at_;
    std::size_t end_ = 0;  // of the entry before
  };

  Iterator begin() const { return {this, list_->spans.begin()}; }
  Iterator end() const { return {this, list_->spans.end()}; }
  std::size_t size() const { return list_->size(); }
  bool empty() const { return list_->empty(); }
  std::vector<std::string_view> Views() const { return {begin(), end()}; }
  // each(entry) for every entry in order; where no entry was joined, with no test of each.
  template <typename Each>
  void ForEach(Each each) const {
    if (!list_->empty()) ForEachOfSome(each);  // most lists of a component are empty
  }

 private:
  template <typename Each>
  void ForEachOfSome(Each&& each) const {
    if (list_->joined.empty()) {
      list_->spans.ForEach([&](Span s) { each(text_.substr(s.begin, s.end - s.begin)); });
      return;
    }
    for (const std::string_view entry : *this) each(entry);
  }

 public:
 private:
  std::string_view text_;
  const EntryList* list_;
};

// The text outside the components, what the list loop leaves of the template, piece by piece
// in order: piece(view) for each stretch between them.
template <typename Piece>
void ForEachOutsidePiece(std::string_view text, const EntryList& components, Piece piece);
// The stretches outside when the loop joined an entry across earlier ones (rare): the
// template less the union of the entries.
std::vector<Span> OutsideSpans(std::size_t size, const EntryList& components);
// Whether the text outside makes the implicit main component: it holds more than spaces and
// line breaks (CR LF pairs, also those that deleting a pair joins).
bool HasMainComponent(std::string_view text, const EntryList& components);

// The parts of one component a section of the unit reads: the interface its EVENT and
// WEBCOMPONENT tags, METHOD elements and first VAR element, the implementation its
// WEBCOMPONENT tags, METHOD elements, first VAR element and content.
// The texts a body's translation finds the places of (the declarations it deletes, and every
// "<%" for the layout), in the order of BodyPlaces. A VAR element's end is looked for from its
// marker instead: the VAR elements are taken first, from the whole body, and each mostly ends
// a few characters on, so a search there costs less than collecting every one in the walk.
inline constexpr std::array<CollectQuery, 9> kBodyTexts = {{{kVarTag.marker, true},
                                                            {kEventTag.marker, false},
                                                            {kMethodTag.marker, true},
                                                            {kMethodTag.closing, true},
                                                            {kTypeTag.marker, true},
                                                            {kTypeTag.closing, true},
                                                            {kConstTag.marker, true},
                                                            {kConstTag.closing, true},
                                                            {kCodeBlockOpen, false}}};
// Their places in a body, as CollectTags gives them, read from where they were kept.
using BodyPlaces = std::array<PlaceView, kBodyTexts.size()>;

struct ComponentIndex {
  std::string_view text;  // the component text: offsets below are into it
  EntryList events, subcomponents, methods;
  std::string_view varContent;  // of the first VAR element, as ElementContentView gives it
  std::string_view content;     // between the opening tag and the first "</COMPONENT>"
  // kUnit, kUnitWhole: the places of kBodyTexts in text.
  Collected bodyTexts;
  bool bodyTextsFound = false;  // bodyTexts are this text's
  // From KeptIndexes: the places of kBodyTexts in TrimView(content), when the body is
  // translated in place (no sub-component); null otherwise.
  const BodyPlaces* bodyPlaces = nullptr;
};
// kUnit: the interface's parts, the content and the body's places, for KeptIndexes: for a
// component without sub-components, whose body is translated in place (with them, the body
// is a copy with the calls placed, whose places differ). kUnitWhole: the same without the
// content, for a component the list loop took whole, whose content its ends give
// (WholeComponentContent).
enum class Section { kInterface, kImplementation, kUnit, kUnitWhole };
ComponentIndex IndexComponent(std::string_view componentText, Section section);
// The same into index, whose lists keep their room from one component to the next.
void IndexComponent(std::string_view componentText, Section section, ComponentIndex& index);
// The places of kBodyTexts in body (TrimView of the content, a view into index.text), from
// those kUnit or kUnitWhole collected in the component's text. Each stands in body whole, as
// no text looked for goes on in a blank or a "<". The lists are rebased in place, so this is
// asked once a walk: bodyTextsFound is false after it.
BodyPlaces RebasedBodyPlaces(ComponentIndex& index, std::string_view body);

// What the implementation reads of each component, kept from its walk for the interface so
// that it is walked once: the places of its WEBCOMPONENT tags and METHOD elements and of its
// first VAR element's content, a few bytes a component besides them. A component the loop
// joined, a list with joined entries or a component too large for the offsets kept is walked
// again instead.
//
// Given kUnit's index, it also keeps the content of a component that is not whole (the main
// component) and, for a body translated in place, the places of kBodyTexts in it, so the body
// is not walked again: a byte a component besides the places, which cost a byte or two each.
class KeptIndexes {
 public:
  explicit KeptIndexes(std::size_t components) { records_.reserve(components); }
  // Keeps what index (the interface's, or kUnit's) gives; whole when the text is one entry of
  // the list loop as it stands in the template, whose only closing tag is its last.
  // The body's places of a large body are taken from index, not copied.
  void Keep(ComponentIndex& index, bool whole);
  // The implementation's index of the i-th component kept, whose text is text; asked for
  // each component in turn.
  void Implementation(std::size_t i, std::string_view text, ComponentIndex& into);

 private:
  struct Record {
    std::uint32_t subcomponentsEnd, methodsEnd;  // in the lists below
    std::uint32_t varFrom, varTo;  // the VAR content, in the component; kWalkAgain: walk it
  };
  static constexpr std::uint32_t kWalkAgain = UINT32_MAX;
  // What a kept record's part of the stream holds after its first byte.
  static constexpr std::uint8_t kContent = 1;      // the content's place and size
  static constexpr std::uint8_t kPlaces = 2;       // the body's places (BodyPlaces' lists)
  static constexpr std::uint8_t kTaken = 4;        // the same, kept where the walk put them
  static constexpr std::uint8_t kNoPlaces = 8;     // a body without any (most are so)
  static constexpr std::size_t kTakeFrom = 16384;  // bytes of places: fewer are copied
  std::vector<Span> subcomponents_, methods_;
  std::vector<Record> records_;
  std::vector<std::uint8_t> stream_;  // per kept record: its byte, then what it says
  const std::uint8_t* read_ = nullptr;
  BodyPlaces places_;
  // Places taken from the walk, and their views, read in turn.
  std::vector<Collected> taken_;
  std::vector<BodyPlaces> takenViews_;
  std::size_t takenRead_ = 0;
};

// What the implementation translates of a component the list loop took whole (one entry of it
// as it stands in the template, whose only closing tag is its last): the text between its
// opening tag and the first "</COMPONENT>", as IndexComponent gives it.
std::string_view WholeComponentContent(std::string_view text);
// The same of the implicit main component, the outside text dressed as a COMPONENT element:
// from its start to the first "</COMPONENT>" it holds, or all of it.
std::string_view MainComponentContent(std::string_view outside);

// A METHOD element's parts: its WEBCOMPONENT tags, first VAR element and body.
struct MethodIndex {
  std::string_view text;
  EntryList subcomponents;
  std::string_view varContent;
  std::string_view body;  // between the opening tag and the first "</METHOD>"
};
void IndexMethod(std::string_view element, MethodIndex& index);

template <typename Piece>
void ForEachOutsidePiece(std::string_view text, const EntryList& components, Piece piece) {
  if (components.joined.empty()) {
    std::size_t from = 0;
    components.spans.ForEach([&](Span s) {
      piece(text.substr(from, s.begin - from));
      from = s.end;
    });
    piece(text.substr(from));
    return;
  }
  for (const Span& g : OutsideSpans(text.size(), components)) {
    piece(text.substr(g.begin, g.end - g.begin));
  }
}

}  // namespace qvr
