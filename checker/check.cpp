#include "checker/check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "body/codelayout.h"
#include "body/varblock.h"
#include "checker/attributes.h"
#include "checker/bodies.h"
#include "checker/codeblocks.h"
#include "checker/elements.h"
#include "checker/members.h"
#include "checker/pascal.h"
#include "checker/positions.h"
#include "checker/tags.h"
#include "checker/typeconst.h"
#include "checker/unitnames.h"
#include "checker/varelements.h"
#include "scanner/linebreaks.h"
#include "scanner/placelist.h"
#include "scanner/search.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "sections/signature.h"

namespace qvr {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// The entries of one of a component's lists that the text holds whole, placed in the
// template, walked by offsets that only grow: whether an offset lies inside one of them.
class ListedTags {
 public:
  void Reset(const TemplateModel& model, std::string_view text, const EntrySpans& spans) {
    model_ = &model;
    text_ = text;
    spans_ = &spans;
    started_ = false;
    end_ = 0;
    current_.reset();
  }
  bool Holds(std::size_t offset) {
    for (;;) {
      if (current_ && offset < current_->end) return offset >= current_->begin;
      if (!started_) {
        // Most components' lists are empty; a walk through one is begun when first asked.
        if (spans_ == nullptr || spans_->empty()) return false;
        next_ = spans_->begin();
        stop_ = spans_->end();
        started_ = true;
      }
      if (next_ == stop_) return false;
      const Span s = *next_;
      ++next_;
      const bool whole = s.begin >= end_;
      end_ = s.end;
      if (whole) current_ = model_->RangeOf(text_.substr(s.begin, s.end - s.begin));
    }
  }

 private:
  const TemplateModel* model_ = nullptr;
  std::string_view text_;
  const EntrySpans* spans_ = nullptr;
  EntrySpans::Iterator next_, stop_;
  bool started_ = false;
  std::size_t end_ = 0;
  std::optional<Range> current_;
};

// A class of the unit while the walk is in it: its view, the pairing of its METHOD and VAR
// elements, and what its lists take, for the marks that stand in it.
struct ComponentWalk {
  ComponentView view;
  ElementScope methods;
  ElementScope ownVars, methodVars;
  std::size_t method = MethodPlaces::kNone;  // the method whose VAR elements methodVars pairs
  VarElements vars;
  std::vector<std::size_t> otherCase;  // METHOD elements taken from a tag in another case
  ListedTags events, subcomponents;

  void Read(const TemplateModel& model, std::string_view text, bool main) {
    ReadComponent(model, text, main, view);
    methods = ElementScope();
    ownVars = ElementScope();
    methodVars = ElementScope();
    method = MethodPlaces::kNone;
    vars = VarElements();
    otherCase.clear();
    view.index.methods.spans.ForEach([&](Span s) {
      if (!text.substr(s.begin).starts_with(kMethodTag.marker)) {
        otherCase.push_back(model.OffsetOf(text.data() + s.begin));
      }
    });
    std::sort(otherCase.begin(), otherCase.end());
    events.Reset(model, text, view.index.events.spans);
    subcomponents.Reset(model, text, view.index.subcomponents.spans);
  }
};

// A method with a RETURN and no body: its result is never set, so what it gives is undefined.
void EmptyFunction(const TemplateModel& model, std::string_view element, Findings& findings) {
  const Signature signature = ReadSignature(element, kMethodTag.name);
  if (!IsFunction(signature) || signature.name.empty()) return;
  findings.Warning(Check::kEmptyFunction, model.RangeOf(signature.name),
                   [](const Values& v) {
                     return "method " + Quoted(v.Text(0)) +
                            " has a RETURN but no body, so its result is never set and what it "
                            "gives is undefined; write its body, setting result";
                   },
                   {signature.name});
}

void LoneBracket(Range at, Findings& findings) {
  findings.Warning(Check::kLoneBracket, at, [](const Values&) {
    return std::string(
        "a lone bracket beside a template tag: the generator cuts the tag out and writes the "
        "bracket into the page; remove it");
  });
}

// The variables Execute takes from a method's VAR element: the component's first VAR element,
// which Execute's var section is made of, when it stands in a method.
BorrowedNames BorrowedBy(const TemplateModel& model, const ComponentView& c) {
  BorrowedNames borrowed;
  const std::string_view content = c.index.varContent;
  if (content.empty()) return borrowed;
  const std::size_t at = model.OffsetOf(content);
  if (!c.methods.Holds(at)) return borrowed;
  ForEachDeclaration(TrimView(content), [&](std::string_view, std::string_view written) {
    const std::size_t colon = written.find(':');
    ForEachWord(written.substr(0, colon), [&](std::string_view name) {
      if (borrowed.names.size() < 64) borrowed.names.push_back(name);
    });
  });
  return borrowed;
}

// Where a code block never closed at the end of method i goes on in its component's text: the
// component's body is laid out in code from the method's "<%" up to the next "%>" of the text,
// so a "<%" of the component's own body before that is written into the page as markup. Its
// template offset, or -1 for none. The methods are asked in order, and ahead keeps the
// component's searches from one to the next, so that many such methods read its text once.
struct DamageSearches {
  SearchAhead close, ownOpen;
};
std::size_t ComponentDamage(const TemplateModel& model, const ComponentView& c, std::size_t i,
                            DamageSearches& ahead) {
  const std::string_view text = c.text;
  const std::string_view element = c.methods.Element(i);
  const auto from = static_cast<std::size_t>(element.data() + element.size() - text.data());
  const std::size_t close =
      ahead.close.From(from, [&](std::size_t f) { return Find(text, kCodeBlockClose, f); });
  // The first "<%" of the component's own body: the methods after it hold the others.
  const std::size_t open = ahead.ownOpen.From(from, [&](std::size_t f) {
    for (std::size_t o = Find(text, kCodeBlockOpen, f); o != npos;
         o = Find(text, kCodeBlockOpen, o + 2)) {
      if (!c.methods.Holds(model.OffsetOf(text.data() + o))) return o;
    }
    return npos;
  });
  return open != npos && open < close ? model.OffsetOf(text.data() + open) : npos;
}

// The places of kBodyTexts in the trimmed content, taken from the component's walk; null when
// the walk did not collect them, or they were taken already (they are rebased in place).
const BodyPlaces* BodyPlacesOf(ComponentView& c) {
  thread_local BodyPlaces places;
  if (!c.index.bodyTextsFound || c.index.bodyTexts.places.size() != kBodyTexts.size()) {
    return nullptr;
  }
  places = RebasedBodyPlaces(c.index, TrimView(c.content));
  return &places;
}

// The stretches of a body without its blank ends that its sub-component calls stand in: the
// tags of a list that lie in the body, those that touch or hold each other (a tag the loop
// joined across earlier ones holds them) as one. Kept as differences, a few bytes a run; the
// last runs are remembered with where they begin in the list, so that a joined tag can take
// back the runs it holds (it begins fewer characters before the kept text's end than its
// marker has, so it holds few; a deeper one reads the list again).
class SubcomponentRuns {
 public:
  const SpanList& In(std::string_view body, std::string_view of, const EntryList& tags) {
    runs_.clear();
    recent_.clear();
    const std::string_view t = TrimView(body);
    const auto from = static_cast<std::size_t>(t.data() - of.data());
    tags.spans.ForEach([&](Span s) {
      if (s.begin >= from && s.end <= from + t.size()) Add({s.begin - from, s.end - from});
    });
    return runs_;
  }

 private:
  void Add(Span run) {
    while (!runs_.empty()) {
      if (recent_.empty()) Remember();
      if (recent_.back().span.begin < run.begin) break;
      runs_.Truncate(recent_.back().mark);
      recent_.pop_back();
    }
    if (!runs_.empty() && run.begin <= recent_.back().span.end) {
      Recent& last = recent_.back();
      last.span.end = std::max(last.span.end, run.end);
      runs_.Truncate(last.mark);
      runs_.push_back(last.span);
      return;
    }
    if (recent_.size() >= kRecent) recent_.erase(recent_.begin(), recent_.end() - kRecent / 2);
    recent_.push_back({runs_.Marked(), run});
    runs_.push_back(run);
  }

  // The runs read again with their places in the list, when the remembered ones are taken.
  [[gnu::noinline]] void Remember() {
    std::vector<Span> all;
    for (SpanList::Reader r(runs_); !r.Done(); r.Next()) all.push_back(r.Span());
    runs_.clear();
    recent_.clear();
    for (const Span s : all) {
      recent_.push_back({runs_.Marked(), s});
      runs_.push_back(s);
    }
  }

  struct Recent {
    SpanList::Mark mark;  // the list before the run
    Span span;
  };
  static constexpr std::size_t kRecent = 128;
  SpanList runs_;
  std::vector<Recent> recent_;
};

// The checks of one class that need no marks: its names, its tags, its bodies.
void CheckComponent(const TemplateModel& model, ComponentView& c, Declarations& unit,
                    Findings& findings) {
  // What the member checks read of the tags, in the order the checks below ask for them.
  thread_local MemberTagsRead tagsRead;  // room kept from one class to the next
  CheckComponentMembers(model, c, unit, findings, &tagsRead);
  struct Next {
    const std::vector<TagRead>& list;
    std::size_t at = 0;
    const TagRead* Of(std::string_view text) {
      if (at == list.size() || list[at].text.data() != text.data() ||
          list[at].text.size() != text.size()) {
        return nullptr;
      }
      return &list[at++];
    }
  };
  Next subcomponentRead{tagsRead.subcomponents}, eventRead{tagsRead.events},
      methodRead{tagsRead.methods};
  if (!c.main) CheckElementTag(model, c.text, Tag::kComponent, findings);
  const std::string_view text = c.text;
  ForEachWholeEntry(text, c.index.events.spans, [&](std::string_view e) {
    CheckSelfClosingTag(model, e, Tag::kEvent, findings, eventRead.Of(e));
  });
  ForEachWholeEntry(text, c.index.subcomponents.spans, [&](std::string_view w) {
    CheckSelfClosingTag(model, w, Tag::kWebComponent, findings, subcomponentRead.Of(w));
  });
  // The sub-components run in a body: the tags of the list that lie in it, as runs of it.
  thread_local SubcomponentRuns runs;
  const auto runsIn = [&](std::string_view body, std::string_view of, const EntryList& tags) {
    return runs.In(body, of, tags);
  };
  const auto endOf = [&](std::string_view body, std::string_view closing, std::string_view note) {
    return BodyEnd{RangeAt(model.OffsetOf(body.data() + body.size()), closing.size()), note, {}};
  };
  if (!c.content.empty()) {
    const std::size_t use = CheckBody(
        model, c.content, runsIn(c.content, text, c.index.subcomponents),
        c.main ? BodyEnd{}
               : endOf(c.content, kComponentTag.closing, "the COMPONENT element ends here"),
        &c.methods, BorrowedBy(model, c), findings, c.main && model.PlaceCount() > 0,
        BodyPlacesOf(c));
    if (use != static_cast<std::size_t>(-1)) c.borrowedUse = use;
  }
  thread_local MethodIndex method;
  DamageSearches damage;
  const std::string_view closing = kMethodTag.closing;
  for (std::size_t i = 0; i < c.methods.Count(); ++i) {
    if (!c.methods.Whole(i)) continue;
    const std::string_view element = c.methods.Element(i);
    CheckElementTag(model, element, Tag::kMethod, findings, methodRead.Of(element));
    // A "<" typed twice before the closing tag (the body walk tells of those around it).
    if (element.size() > closing.size() && element[element.size() - closing.size() - 1] == '<') {
      LoneBracket(RangeAt(c.methods.Place(i).end - closing.size() - 1, 1), findings);
    }
    IndexMethod(element, method);
    if (TrimView(method.body).empty()) {
      EmptyFunction(model, element, findings);
      continue;
    }
    BodyEnd end = endOf(method.body, closing, "the METHOD element ends here");
    end.componentDamage = [&model, &c, i, &damage] { return ComponentDamage(model, c, i, damage); };
    CheckBody(model, method.body, runsIn(method.body, element, method.subcomponents), end, nullptr,
              {}, findings);
  }
}

// One walk over the template's tag marks, in order, with the classes they stand in: each
// written component is read when the walk reaches it and dropped when it leaves it; the
// implicit main component is read first and checked last, as the unit declares it last.
class TemplateWalk {
 public:
  TemplateWalk(const TemplateModel& model, Findings& findings, std::vector<std::size_t> otherCase)
      : model_(model), text_(model.Text()), findings_(findings), otherCase_(std::move(otherCase)) {
    for (std::size_t i = 0; i < model.PlaceCount(); ++i) {
      const ComponentPlace place = model.PlaceAt(i);
      if (place.entry != ComponentPlace::kJoined &&
          !text_.substr(place.span.begin).starts_with(kComponentTag.marker)) {
        otherCase_.push_back(place.span.begin);
      }
    }
    std::sort(otherCase_.begin(), otherCase_.end());
  }

  void Run() {
    if (model_.HasMain()) main_.Read(model_, model_.Main(), true);
    TagScan scan(text_);
    std::optional<TagMark> previous;
    for (TagMark m{}; scan.Next(m);) {
      // A mark's checks want to know the next one.
      if (previous && TellsAlone(*previous)) MarkAlone(*previous, &m);
      AdvanceTo(m.offset);
      if (m.tag == Tag::kVar && !m.closing && EmptyVarAt(m.offset)) {
        if (const std::size_t last = PairEmptyVars(m.offset); last != npos) {
          // The closing tag of the last, as the scan would have told it.
          previous = TagMark{
              last, last + kVarTag.closing.size() - 1, Tag::kVar, Spelling::kExact, true, true};
          scan.ResumeAfter(last);
          continue;
        }
      }
      Pair(m);
      previous = m;
    }
    if (previous && TellsAlone(*previous)) MarkAlone(*previous, nullptr);
    AdvanceTo(npos);
    if (model_.HasMain()) {
      Leave(main_, TemplateEnd());
      CheckComponent(model_, main_.view, unit_, findings_);
    }
    for (ElementScope& scope : templateScopes_) scope.Finish(text_, TemplateEnd(), findings_);
  }

 private:
  // Reads and checks every component that begins before offset, and leaves the one the walk
  // is in once offset is past it.
  void AdvanceTo(std::size_t offset) {
    // Most marks neither leave the component they stand in nor reach the next one.
    if (offset < leaveAt_ && offset < nextAt_) return;
    for (;;) {
      if (in_ && place_.span.end <= offset) {
        if (place_.entry != ComponentPlace::kJoined) {
          Leave(written_, {place_.span.end - kComponentTag.closing.size(), Tag::kComponent, false,
                           &closingTags_});
        }
        in_ = false;
        leaveAt_ = npos;
      }
      if (next_ == model_.PlaceCount()) {
        nextAt_ = npos;
        return;
      }
      nextAt_ = model_.PlaceAt(next_).span.begin;
      if (nextAt_ > offset) return;
      place_ = model_.PlaceAt(next_++);
      in_ = true;
      leaveAt_ = place_.span.end;
      if (place_.entry == ComponentPlace::kJoined) continue;
      written_.Read(model_, text_.substr(place_.span.begin, place_.span.end - place_.span.begin),
                    false);
      LoneBrackets(place_.span, kComponentTag.closing.size());
      CheckComponent(model_, written_.view, unit_, findings_);
    }
  }

  ScopeEnd TemplateEnd() const { return {text_.size(), Tag::kComponent, true}; }

  // A "<" typed twice before an element or its closing tag, or a ">" after it, which the page
  // gets as text; closing is the size of its closing tag.
  void LoneBrackets(const Span& element, std::size_t closing) {
    const auto tell = [&](std::size_t at) { LoneBracket(RangeAt(at, 1), findings_); };
    if (element.begin > 0 && text_[element.begin - 1] == '<') tell(element.begin - 1);
    const std::size_t close = element.end - closing;
    if (close > element.begin && text_[close - 1] == '<') tell(close - 1);
    if (element.end < text_.size() && text_[element.end] == '>') tell(element.end);
  }

  // Where the body of the method the VAR elements are paired in ends.
  ScopeEnd MethodEnd(const ComponentWalk& c) {
    if (c.method >= c.view.methods.Count()) return TemplateEnd();
    return {c.view.methods.Place(c.method).end - kMethodTag.closing.size(), Tag::kMethod, false,
            &closingTags_};
  }

  // end is where the component ends.
  void Leave(ComponentWalk& c, const ScopeEnd& end) {
    c.methodVars.Finish(text_, MethodEnd(c), findings_);
    c.ownVars.Finish(text_, end, findings_);
    c.methods.Finish(text_, end, findings_);
    c.vars.Finish(c.view.borrowedUse, findings_);
  }

  // The class a mark stands in; nullptr inside components the loop joined across others, and
  // outside the components when the text there makes no class.
  ComponentWalk* ClassAt() {
    if (in_) return place_.entry == ComponentPlace::kJoined ? nullptr : &written_;
    return model_.HasMain() ? &main_ : nullptr;
  }

  // The pairing of element tags, in the scope the generator searches.
  void Pair(const TagMark& m) {
    // VAR elements come by the million in a body of them: told first.
    if (m.tag == Tag::kVar) {
      if (ComponentWalk* c = ClassAt()) PairVar(*c, m);
      return;
    }
    switch (m.tag) {
      case Tag::kComponent:
        templateScopes_[0].Mark(text_, m, findings_);
        return;
      case Tag::kType:
        templateScopes_[1].Mark(text_, m, findings_);
        return;
      case Tag::kConst:
        templateScopes_[2].Mark(text_, m, findings_);
        return;
      case Tag::kMethod:
        if (ComponentWalk* c = ClassAt()) c->methods.Mark(text_, m, findings_);
        return;
      default:
        return;
    }
  }

  // Whether an empty VAR element "<VAR></VAR>" begins at offset, far enough from the end that
  // the scan tells both its tags written right without looking further.
  static constexpr std::string_view kEmptyVar = "<VAR></VAR>";
  static constexpr std::size_t kEmptyVarClose = kVarTag.marker.size() + 1;  // its "</"
  bool EmptyVarAt(std::size_t offset) const {
    // The scan reads eight bytes past the name's start of a closing tag: ten from its "<".
    if (text_.size() - offset < kEmptyVarClose + 10) return false;
    std::uint64_t head, tail, wantHead, wantTail;
    std::memcpy(&head, text_.data() + offset, sizeof head);
    std::memcpy(&tail, text_.data() + offset + kEmptyVar.size() - sizeof tail, sizeof tail);
    std::memcpy(&wantHead, kEmptyVar.data(), sizeof wantHead);
    std::memcpy(&wantTail, kEmptyVar.data() + kEmptyVar.size() - sizeof tail, sizeof wantTail);
    return head == wantHead && tail == wantTail;
  }

  // A run of empty VAR elements in a component's own body, the first at offset, each paired
  // and told as PairVar tells its two marks, without the scan, the walk's or the pairing's
  // general steps: a body of them comes by the million. The "<" of the last one's closing
  // tag; npos where the first is not in such a body, for the marks' walk to tell.
  std::size_t PairEmptyVars(std::size_t offset) {
    ComponentWalk* c = ClassAt();
    if (c == nullptr || c->methods.IsOpen() || !c->ownVars.PairsAtOnce()) return npos;
    // Neither tag may reach where the walk leaves its component or reads the next.
    const std::size_t stop = std::min(leaveAt_, nextAt_);
    std::size_t last = npos;
    for (std::size_t at = offset;;) {
      const std::size_t close = at + kEmptyVarClose;
      if (close >= stop || c->view.methods.BodyAt(at) != MethodPlaces::kOwn ||
          c->view.methods.BodyAt(close) != MethodPlaces::kOwn) {
        break;
      }
      c->vars.Closed(model_, c->ownVars.PairWritten(at, kVarTag.name.size()), MethodPlaces::kOwn,
                     {}, findings_);
      last = close;
      at = tagscan::NextTagStart(text_, at + kEmptyVar.size());
      if (at == npos || !EmptyVarAt(at)) break;
    }
    return last;
  }

  void PairVar(ComponentWalk& c, const TagMark& m) {
    const std::size_t body = c.view.methods.BodyAt(m.offset);
    if (body == MethodPlaces::kNone) return;
    // A bare "<VAR>" has nothing to tell of its tag.
    if (!m.closing && m.spelling == Spelling::kExact &&
        (m.nameEnd == text_.size() || text_[m.nameEnd] != '>')) {
      CheckElementTag(model_, text_.substr(m.offset), Tag::kVar, findings_);
    }
    if (body == MethodPlaces::kOwn) {
      // A VAR element after a METHOD that is never closed is the method's as written, which
      // the report of that method tells.
      if (c.methods.IsOpen()) return;
      if (const std::optional<ElementPlace> var = c.ownVars.Mark(text_, m, findings_)) {
        c.vars.Closed(model_, *var, body, {}, findings_);
      }
      return;
    }
    if (body != c.method) {
      c.methodVars.Finish(text_, MethodEnd(c), findings_);
      c.methodVars = ElementScope();
      c.method = body;
    }
    if (const std::optional<ElementPlace> var = c.methodVars.Mark(text_, m, findings_)) {
      const std::string_view element = c.view.methods.Element(body);
      c.vars.Closed(model_, *var, body,
                    AttributeView(OpeningTag(element, kMethodTag.name), kNameAttribute), findings_);
    }
  }

  bool TakenInOtherCase(const ComponentWalk* c, std::size_t offset) const {
    return std::binary_search(otherCase_.begin(), otherCase_.end(), offset) ||
           (c != nullptr && std::binary_search(c->otherCase.begin(), c->otherCase.end(), offset));
  }

  // Whether a "/>" follows offset, which a self-closing tag's list takes it to.
  bool SelfClosedAfter(std::size_t offset) {
    if (!lastSelfClose_) lastSelfClose_ = FindLast(text_, kEmptyTagEnd);
    return *lastSelfClose_ != npos && *lastSelfClose_ > offset;
  }

  // Whether the list loops take an element of this tag from a closing tag after offset.
  bool ClosedAfter(Tag tag, std::size_t offset) {
    if (!lastClosing_) lastClosing_ = LastFoldedClosings(text_);
    const std::size_t last = (*lastClosing_)[static_cast<std::size_t>(tag)];
    return last != npos && last > offset;
  }

  // The last "</NAME>" in any case of each tag name, found from the back.
  static std::array<std::size_t, kTagNames.size()> LastFoldedClosings(std::string_view text) {
    std::array<std::size_t, kTagNames.size()> last;
    last.fill(npos);
    std::size_t left = kTagNames.size();
    for (std::size_t end = text.size(); left > 0;) {
      const std::size_t at = FindLast(text.substr(0, end), "</");
      if (at == npos) break;
      end = at;
      for (std::size_t t = 0; t < kTagNames.size(); ++t) {
        const std::string_view name = kTagNames[t];
        if (last[t] != npos || text.size() - at < name.size() + 3 ||
            !EqualsFolded(text.substr(at + 2, name.size()), name) ||
            text[at + 2 + name.size()] != '>') {
          continue;
        }
        last[t] = at;
        --left;
      }
    }
    return last;
  }

  // Whether a name that runs on past a tag's is that tag as meant, which the generator reads
  // as it was meant: one letter more ("<VARR>", "<EVENTT"), or an attribute's name written
  // on to it ("<EVENTNAME="); and it is used as the tag is, with the tag's attributes, or
  // closed by the element's closing tag that the next mark is.
  bool RunsOnAsMeant(const TagMark& m, const TagMark* nextMark, std::size_t next) const {
    const std::string_view name = TagName(m.tag);
    const std::string_view tail =
        text_.substr(m.offset + 1 + name.size(), m.nameEnd - m.offset - 1 - name.size());
    const bool attributeOn =
        m.nameEnd < text_.size() && text_[m.nameEnd] == '=' &&
        std::any_of(WordsOf(m.tag).attributes.begin(), WordsOf(m.tag).attributes.end(),
                    [&](std::string_view a) { return a == tail; });
    if (tail.size() != 1 && !attributeOn) return false;
    // Its own ">" lost, the tag takes in the markup after it: not as meant.
    const std::size_t end = TagEndAt(text_, m.offset);
    if (end == npos || SwallowedMarkup(text_.substr(m.offset, end - m.offset + 1), m.tag) != npos) {
      return false;
    }
    if (attributeOn || WritesAttributeInUpperCase(text_, m, next)) return true;
    return nextMark != nullptr && nextMark->tag == m.tag && nextMark->closing &&
           nextMark->closedAtOnce && nextMark->spelling == Spelling::kExact;
  }

  // Whether the next mark closes the element a tag without attributes opens (TYPE, CONST,
  // VAR), in any case: "<Const>...</Const>".
  static bool ClosedNext(const TagMark& m, const TagMark* nextMark) {
    if (nextMark == nullptr || !WordsOf(m.tag).attributes.empty() || IsSelfClosing(m.tag))
      return false;
    return nextMark->tag == m.tag && IsFoldedClosing(*nextMark);
  }

  // Whether a VAR tag in another case, which markup has as HTML's <var>, holds declarations
  // ("i: Integer") up to its closing tag: meant as the template's VAR element.
  bool DeclaresInOtherCase(const TagMark& m, const TagMark* nextMark) const {
    if (!ClosedNext(m, nextMark) || m.nameEnd >= text_.size() || text_[m.nameEnd] != '>') {
      return false;
    }
    // HTML's own, all in lower case.
    if (text_.compare(m.offset, 4, "<var") == 0 &&
        text_.compare(nextMark->offset, 6, "</var>") == 0) {
      return false;
    }
    const std::string_view content =
        TrimView(text_.substr(m.nameEnd + 1, nextMark->offset - m.nameEnd - 1));
    std::size_t i = 0;
    for (;;) {
      if (i == content.size() || !IsIdentifierStart(content[i])) return false;
      while (i < content.size() && IsIdentifierChar(content[i])) ++i;
      while (i < content.size() && content[i] == ' ') ++i;
      if (i < content.size() && content[i] == ':') return true;
      if (i == content.size() || content[i] != ',') return false;
      ++i;
      while (i < content.size() && content[i] == ' ') ++i;
    }
  }

  // Whether a mark may say anything by itself: most marks are tags written as they should be,
  // for which nothing is made.
  static bool TellsAlone(const TagMark& m) {
    return !m.closing && (IsSelfClosing(m.tag) ||
                          (m.spelling != Spelling::kExact && m.spelling != Spelling::kSlip));
  }

  // Whether the list of a self-closing tag (EVENT, WEBCOMPONENT) in the class c the walk is in
  // takes the tag at m; asked once for each such tag, in order.
  bool TakenByItsList(const TagMark& m, const ComponentWalk* c) {
    if (m.tag == Tag::kEvent) {
      return (model_.HasMain() && main_.events.Holds(m.offset)) ||
             (c == &written_ && written_.events.Holds(m.offset));
    }
    return (model_.HasMain() && main_.subcomponents.Holds(m.offset)) ||
           (c == &written_ && written_.subcomponents.Holds(m.offset));
  }

  // What a mark says by itself, once the list loops have told what they take; nextMark the mark
  // after it, if any. Asked only of the marks TellsAlone lets through.
  void MarkAlone(const TagMark& m, const TagMark* nextMark) {
    ComponentWalk* c = ClassAt();
    // An EVENT or WEBCOMPONENT tag written right that its list takes, as nearly every one is,
    // tells nothing: asked before anything is made for a message.
    const bool exactSelfClosing = m.spelling == Spelling::kExact && IsSelfClosing(m.tag);
    if (exactSelfClosing && TakenByItsList(m, c)) return;
    const std::size_t next = nextMark != nullptr ? nextMark->offset : text_.size();
    const Tag tag = m.tag;
    const Range range = RangeOf(text_, m);
    const std::string_view written = WrittenTag(text_, m);
    const Values values{TagName(tag), written, WordsOf(tag).marker};
    if (m.spelling == Spelling::kRunsOn) {
      const bool taken =
          IsSelfClosing(tag) ? SelfClosedAfter(m.offset) : ClosedAfter(tag, m.offset);
      if (!taken) return;
      if (RunsOnAsMeant(m, nextMark, next)) {
        findings_.Warning(
            Check::kTagPrefix, range,
            [](const Values& v) {
              return Quoted(v.Text(1)) + " is read as " +
                     (v.Text(0) == kEventTag.name ? "an " : "a ") + std::string(v.Text(0)) +
                     " tag, as it seems meant: tag names match as prefixes; write " +
                     Quoted(v.Text(2));
            },
            values);
        return;
      }
      // The tag's name with what follows it, its ">" lost ("<VARi: Integer").
      const std::size_t end = TagEndAt(text_, m.offset);
      const bool lost = end != npos && m.nameEnd < text_.size() && text_[m.nameEnd] != '>' &&
                        SwallowedMarkup(text_.substr(m.offset, end - m.offset + 1), tag) != npos;
      findings_.Error(
          Check::kTagPrefix, range,
          [](const Values& v) {
            const std::string read = Quoted(v.Text(1)) + " is read as " +
                                     (v.Text(0) == kEventTag.name ? "an " : "a ") +
                                     std::string(v.Text(0));
            if (v.Flag(3)) {
              return read + " tag that runs on into what follows: is its \">\" missing after " +
                     Quoted(v.Text(2)) + "?";
            }
            return read + " tag: tag names match as prefixes; write markup tags in lower case";
          },
          {TagName(tag), written, WordsOf(tag).marker, std::size_t{lost}});
    } else if (m.spelling == Spelling::kOtherCase &&
               (tag != Tag::kVar || DeclaresInOtherCase(m, nextMark))) {
      if (TakenInOtherCase(c, m.offset)) {
        findings_.Error(
            Check::kTagCase, range,
            [](const Values& v) {
              return Quoted(v.Text(1)) + " is taken for a " + std::string(v.Text(0)) +
                     " element only in part: the element is listed ignoring case, "
                     "but what it holds is read from upper-case tags only; write " +
                     Quoted(v.Text(2));
            },
            values);
      } else if (WritesAttributeInUpperCase(text_, m, next) || ClosedNext(m, nextMark)) {
        findings_.Error(
            Check::kTagCase, range,
            [](const Values& v) {
              return Quoted(v.Text(1)) +
                     " is no tag of the generator, which takes tag names in upper "
                     "case only, so it is written into the page with what it holds; write " +
                     Quoted(v.Text(2));
            },
            values);
      }
    } else if (m.spelling == Spelling::kSlip && IsSelfClosing(tag)) {
      UnknownTag(findings_, text_, m, WritesAttributeInUpperCase(text_, m, next));
    } else if (exactSelfClosing) {
      // Not taken by its list (told above).
      // At the ">" that should be "/>"; at the tag when it has none of its own before the markup
      // after it.
      const std::size_t gt = text_.substr(0, next).find('>', m.nameEnd);
      const bool own =
          gt != npos && text_.substr(m.nameEnd, gt - m.nameEnd).find_first_of("\r\n<") == npos;
      findings_.Error(
          Check::kSelfClosing, own ? RangeAt(gt, 1) : range,
          [](const Values& v) {
            return std::string(v.Text(0)) +
                   " tag does not end with \"/>\" and no \"/>\" follows, so the "
                   "generator takes it for no tag and writes it into the page; end "
                   "it with \"/>\"";
          },
          values);
    }
  }

  const TemplateModel& model_;
  std::string_view text_;
  Findings& findings_;
  std::vector<std::size_t> otherCase_;        // COMPONENT, TYPE and CONST elements in another case
  std::optional<std::size_t> lastSelfClose_;  // the last "/>", found when first asked
  std::optional<std::array<std::size_t, kTagNames.size()>> lastClosing_;
  std::array<ElementScope, 3> templateScopes_;  // COMPONENT, TYPE and CONST
  ClosingTagsAhead closingTags_;  // where the elements' closing tags stand, searched once
  Declarations unit_;
  ComponentWalk main_, written_;
  std::size_t next_ = 0;  // the next component place
  ComponentPlace place_{};
  bool in_ = false;  // in place_
  // Where the walk leaves place_ and reaches the next place (npos for never), and the marks
  // before both go on in the same class; 0 until the first mark.
  std::size_t leaveAt_ = npos, nextAt_ = 0;
};

}  // namespace

CheckResult CheckTemplate(std::string_view path, std::string bytes, const FilesBeside* beside,
                          std::size_t maxFindings) {
  Findings findings(maxFindings);
  const std::size_t size = bytes.size();
  const std::size_t loaded = NormalizedSize(bytes);
  CheckNulByte(bytes, loaded, findings);
  bytes.resize(std::max(size, loaded));
  NormalizeInPlace(bytes.data(), size, loaded);
  bytes.resize(loaded);
  TemplateModel model(path, std::move(bytes));
  CheckUnitName(model.Path(), findings);
  CheckUnitFileName(model.Path(), beside, findings);
  std::vector<std::size_t> otherCase;
  CheckTypeAndConst(model, otherCase, findings);
  CheckUses(model.Path(), model, beside, findings);
  model.DropSubcomponents();
  TemplateWalk(model, findings, std::move(otherCase)).Run();

  Findings::Kept kept = std::move(findings).Take();
  const std::string_view text = model.Text();
  for (Finding& f : kept.findings) {
    f.range.begin = OnItsLine(text, f.range.begin);
    for (std::size_t n = 0; n < f.noteCount; ++n) {
      f.notes[n].range.begin = OnItsLine(text, f.notes[n].range.begin);
    }
  }
  return {std::move(kept.findings), kept.errors, kept.warnings, std::move(model).TakeTexts()};
}

std::string FormatFindings(std::string_view path, const CheckResult& result) {
  std::vector<std::size_t> offsets;
  for (const Finding& f : result.findings) {
    offsets.push_back(f.range.begin);
    for (const Note& n : f.Notes()) offsets.push_back(n.range.begin);
  }
  std::sort(offsets.begin(), offsets.end());
  offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
  const std::vector<Position> positions = PositionsOf(result.text->text, offsets);
  const std::string where = Printable(path);
  std::string out;
  const auto place = [&](std::size_t offset) {
    const Position p = positions[static_cast<std::size_t>(
        std::lower_bound(offsets.begin(), offsets.end(), offset) - offsets.begin())];
    out.append(where).append(":").append(std::to_string(p.line));
    out.append(":").append(std::to_string(p.column)).append(": ");
  };
  for (const Finding& f : result.findings) {
    place(f.range.begin);
    out.append(f.severity == Severity::kError ? "error: " : "warning: ");
    out.append(Printable(f.Message())).append(" [").append(CheckName(f.check)).append("]\n");
    for (const Note& n : f.Notes()) {
      place(n.range.begin);
      out.append("note: ").append(Printable(f.NoteMessage(n))).append("\n");
    }
  }
  if (const std::size_t more = result.NotShown(); more > 0) {
    std::size_t errors = result.errors, warnings = result.warnings;
    for (const Finding& f : result.findings) --(f.severity == Severity::kError ? errors : warnings);
    const auto count = [](std::size_t n, std::string_view what) {
      return std::to_string(n) + " " + std::string(what) + (n == 1 ? "" : "s");
    };
    out.append(where).append(": ").append(count(more, "more finding")).append(" not shown (");
    out.append(count(errors, "error")).append(", ").append(count(warnings, "warning"));
    out.append("); --max-findings 0 shows all\n");
  }
  return out;
}

}  // namespace qvr
