#include "scanner/templateindex.h"

#include <array>

#include "scanner/search.h"
#include "scanner/strings.h"
#include "scanner/tagwalk.h"
#include "scanner/vocabulary.h"

namespace qvr {

namespace {

constexpr auto npos = std::string_view::npos;

// The part of text between the ">" of the opening tag whose "<" stands at tag and the closing
// tag that stands at close, as ElementContentView gives it: empty when either is missing or
// the closing tag comes first.
std::string_view ContentBetween(std::string_view text, std::size_t tag, std::size_t close) {
  if (tag == npos || close == npos) return {};
  const std::size_t e = TagEndAt(text, tag);
  if (e == npos || close < e) return {};
  return text.substr(e + 1, close - e - 1);
}

}  // namespace

TemplateIndex IndexTemplate(std::string_view text) {
  static constexpr std::array<LoopQuery, 4> kLoops = {
      {{kComponentTag.name, TagForm::kElement},
       {kTypeTag.name, TagForm::kElement},
       {kConstTag.name, TagForm::kElement},
       {kWebComponentTag.name, TagForm::kEmptyTag}}};
  static constexpr std::array<std::string_view, 1> kFirsts = {kComponentTag.marker};
  static const WalkPlan kPlan(kLoops, kFirsts);
  TagWalk walk = WalkTags(text, kPlan);
  return {std::move(walk.loops[0]), std::move(walk.loops[1]), std::move(walk.loops[2]),
          std::move(walk.loops[3]), walk.firsts[0]};
}

std::vector<Span> OutsideSpans(std::size_t size, const EntryList& components) {
  std::vector<Span> covered;  // the union of the entries so far, in order
  for (const Span& s : components.spans) {
    while (!covered.empty() && covered.back().begin >= s.begin) covered.pop_back();
    if (!covered.empty() && covered.back().end > s.begin) {
      covered.back().end = s.end;
    } else {
      covered.push_back(s);
    }
  }
  std::vector<Span> outside;
  std::size_t from = 0;
  for (const Span& c : covered) {
    outside.push_back({from, c.begin});
    from = c.end;
  }
  outside.push_back({from, size});
  return outside;
}

// The rule deletes every CR LF pair, again and again as deleting one can join a CR and an LF,
// then every space, and asks whether anything is left. A pair can only go when its CR is still
// there, so only the CRs on top of what is kept matter: an LF takes one of them away, and
// anything else that is kept, a space over a CR included, stays.
bool HasMainComponent(std::string_view text, const EntryList& components) {
  std::size_t crs = 0;  // the CRs on top of the kept characters
  bool stays = false;   // a character that is no space is kept for good
  ForEachOutsidePiece(text, components, [&](std::string_view piece) {
    for (const char c : piece) {
      if (stays) return;
      if (c == '\r') {
        ++crs;
      } else if (c == '\n' && crs > 0) {
        --crs;
      } else if (c == ' ' && crs == 0) {
        // a space on its own is deleted in the end
      } else {
        stays = true;
      }
    }
  });
  return stays || crs > 0;
}

void IndexComponent(std::string_view componentText, Section section, ComponentIndex& index) {
  static constexpr std::array<LoopQuery, 3> kInterface = {
      {{kEventTag.name, TagForm::kEmptyTag},
       {kWebComponentTag.name, TagForm::kEmptyTag},
       {kMethodTag.name, TagForm::kElement}}};
  static constexpr std::array<LoopQuery, 2> kImplementation = {
      {{kWebComponentTag.name, TagForm::kEmptyTag}, {kMethodTag.name, TagForm::kElement}}};
  static constexpr std::array<std::string_view, 4> kFirsts = {
      kVarTag.marker, kVarTag.closing, kComponentTag.marker, kComponentTag.closing};
  static const WalkPlan kInterfacePlan(kInterface, std::span(kFirsts).first(2));
  static const WalkPlan kImplementationPlan(kImplementation, kFirsts);
  static const WalkPlan kUnitPlan(kInterface, kFirsts, kBodyTexts);
  static const WalkPlan kUnitWholePlan(kInterface, std::span(kFirsts).first(2), kBodyTexts);
  thread_local TagWalk walk;
  index.text = componentText;
  index.varContent = {};
  index.content = {};
  index.bodyPlaces = nullptr;
  index.bodyTextsFound = section == Section::kUnit || section == Section::kUnitWhole;
  if (section != Section::kImplementation) {
    const bool unit = section == Section::kUnit;
    const WalkPlan& plan = unit                             ? kUnitPlan
                           : section == Section::kUnitWhole ? kUnitWholePlan
                                                            : kInterfacePlan;
    WalkTags(componentText, plan, walk, index.bodyTextsFound ? &index.bodyTexts : nullptr);
    index.events.spans.swap(walk.loops[0].spans);
    index.events.joined.swap(walk.loops[0].joined);
    index.subcomponents.spans.swap(walk.loops[1].spans);
    index.subcomponents.joined.swap(walk.loops[1].joined);
    index.methods.spans.swap(walk.loops[2].spans);
    index.methods.joined.swap(walk.loops[2].joined);
    index.varContent = ContentBetween(componentText, walk.firsts[0], walk.firsts[1]);
    if (unit) index.content = ContentBetween(componentText, walk.firsts[2], walk.firsts[3]);
    return;
  }
  WalkTags(componentText, kImplementationPlan, walk);
  index.events.spans.clear();
  index.events.joined.clear();
  index.subcomponents.spans.swap(walk.loops[0].spans);
  index.subcomponents.joined.swap(walk.loops[0].joined);
  index.methods.spans.swap(walk.loops[1].spans);
  index.methods.joined.swap(walk.loops[1].joined);
  index.varContent = ContentBetween(componentText, walk.firsts[0], walk.firsts[1]);
  index.content = ContentBetween(componentText, walk.firsts[2], walk.firsts[3]);
}

ComponentIndex IndexComponent(std::string_view componentText, Section section) {
  ComponentIndex index;
  IndexComponent(componentText, section, index);
  return index;
}

void KeptIndexes::Keep(ComponentIndex& index, bool whole) {
  const std::size_t size = index.text.size();
  // Without kUnit's content, only a whole component's is known.
  const bool content = index.content.data() != nullptr;
  if ((!whole && !content) || !index.subcomponents.joined.empty() ||
      !index.methods.joined.empty() || size >= kWalkAgain || records_.size() >= kWalkAgain ||
      subcomponents_.size() + index.subcomponents.size() >= kWalkAgain ||
      methods_.size() + index.methods.size() >= kWalkAgain) {
    records_.push_back({static_cast<std::uint32_t>(subcomponents_.size()),
                        static_cast<std::uint32_t>(methods_.size()), kWalkAgain, kWalkAgain});
    return;
  }
  index.subcomponents.spans.AppendTo(subcomponents_);
  index.methods.spans.AppendTo(methods_);
  const auto from = static_cast<std::uint32_t>(index.varContent.data() - index.text.data());
  const bool var = !index.varContent.empty();
  records_.push_back({static_cast<std::uint32_t>(subcomponents_.size()),
                      static_cast<std::uint32_t>(methods_.size()), var ? from : 0,
                      var ? from + static_cast<std::uint32_t>(index.varContent.size()) : 0});
  const bool places = index.bodyTextsFound && index.subcomponents.empty() &&
                      index.bodyTexts.places.size() == kBodyTexts.size();
  std::size_t bytes = 0;
  if (places) {
    for (const PlaceList& list : index.bodyTexts.places) bytes += list.Bytes();
  }
  // Many places are not copied but taken, so that a body dense in them is not held twice.
  const bool take = places && bytes >= kTakeFrom;
  const bool none = places && bytes == 0;
  const std::uint8_t what = (whole ? 0 : kContent) | (take ? kTaken : 0) | (none ? kNoPlaces : 0) |
                            (places && !take && !none ? kPlaces : 0);
  stream_.push_back(what);
  if ((what & kContent) != 0) {
    placelist::Put(stream_, static_cast<std::size_t>(index.content.data() - index.text.data()));
    placelist::Put(stream_, index.content.size());
  }
  if (!places || none) return;
  // The translation's places are in the body without its blank ends. A whole component's
  // content is found from its ends (WholeComponentContent), as the implementation finds it.
  const std::string_view body = TrimView(whole ? WholeComponentContent(index.text) : index.content);
  if (take) {
    takenViews_.push_back(RebasedBodyPlaces(index, body));
    // The lists' bytes stay where they are when they move.
    taken_.push_back(std::move(index.bodyTexts));
    return;
  }
  const std::size_t lo = static_cast<std::size_t>(body.data() - index.text.data());
  const std::size_t hi = lo + body.size();
  for (const PlaceList& list : index.bodyTexts.places) list.AppendRangeTo(stream_, 2 * lo, 2 * hi);
}

BodyPlaces RebasedBodyPlaces(ComponentIndex& index, std::string_view body) {
  const auto lo = static_cast<std::size_t>(body.data() - index.text.data());
  const std::size_t hi = lo + body.size();
  BodyPlaces places;
  for (std::size_t k = 0; k < places.size(); ++k) {
    places[k] = index.bodyTexts.places[k].Rebase(2 * lo, 2 * hi);
  }
  index.bodyTextsFound = false;
  return places;
}

void KeptIndexes::Implementation(std::size_t i, std::string_view text, ComponentIndex& into) {
  const Record& r = records_[i];
  if (r.varFrom == kWalkAgain) {
    IndexComponent(text, Section::kImplementation, into);
    return;
  }
  if (read_ == nullptr) read_ = stream_.data();
  const std::uint32_t subsFrom = i == 0 ? 0 : records_[i - 1].subcomponentsEnd;
  const std::uint32_t methodsFrom = i == 0 ? 0 : records_[i - 1].methodsEnd;
  into.text = text;
  into.events = {};  // the interface's alone: its room goes
  into.subcomponents.spans.assign(subcomponents_.begin() + subsFrom,
                                  subcomponents_.begin() + r.subcomponentsEnd);
  into.subcomponents.joined.clear();
  into.methods.spans.assign(methods_.begin() + methodsFrom, methods_.begin() + r.methodsEnd);
  into.methods.joined.clear();
  into.varContent = text.substr(r.varFrom, r.varTo - r.varFrom);
  const std::uint8_t what = *read_++;
  if ((what & kContent) != 0) {
    const std::size_t from = placelist::Get(read_);
    into.content = text.substr(from, placelist::Get(read_));
  } else {
    into.content = WholeComponentContent(text);
  }
  into.bodyPlaces = nullptr;
  if ((what & kPlaces) != 0) {
    for (PlaceView& list : places_) list = PlaceView::Read(read_);
    into.bodyPlaces = &places_;
  } else if ((what & kTaken) != 0) {
    into.bodyPlaces = &takenViews_[takenRead_++];
  } else if ((what & kNoPlaces) != 0) {
    static const BodyPlaces kNone{};
    into.bodyPlaces = &kNone;
  }
}

std::string_view WholeComponentContent(std::string_view text) {
  // A whole entry's only closing tag is its last, so the first one in exact case is there or
  // nowhere; its first marker in exact case is at its start, or further in when it starts in
  // another case.
  constexpr std::string_view kClosing = kComponentTag.closing;
  const std::size_t tag =
      text.starts_with(kComponentTag.marker) ? 0 : Find(text, kComponentTag.marker);
  const std::size_t close = text.ends_with(kClosing) ? text.size() - kClosing.size() : npos;
  return ContentBetween(text, tag, close);
}

std::string_view MainComponentContent(std::string_view outside) {
  // The dressing's opening tag ends before the outside text and its closing tag after it, so
  // the content runs to the first closing tag the text holds itself.
  const std::size_t close = Find(outside, "</COMPONENT>");
  return outside.substr(0, close);
}

void IndexMethod(std::string_view element, MethodIndex& index) {
  static constexpr std::array<LoopQuery, 1> kLoops = {
      {{kWebComponentTag.name, TagForm::kEmptyTag}}};
  static constexpr std::array<std::string_view, 4> kFirsts = {
      kVarTag.marker, kVarTag.closing, kMethodTag.marker, kMethodTag.closing};
  static const WalkPlan kPlan(kLoops, kFirsts);
  thread_local TagWalk walk;
  WalkTags(element, kPlan, walk);
  index.text = element;
  index.subcomponents.spans.swap(walk.loops[0].spans);
  index.subcomponents.joined.swap(walk.loops[0].joined);
  index.varContent = ContentBetween(element, walk.firsts[0], walk.firsts[1]);
  index.body = ContentBetween(element, walk.firsts[2], walk.firsts[3]);
}

}  // namespace qvr
