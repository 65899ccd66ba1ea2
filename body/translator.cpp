#include "body/translator.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "body/codelayout.h"
#include "scanner/lanes.h"
#include "scanner/linebreaks.h"
#include "scanner/search.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "scanner/tagwalk.h"
#include "scanner/vocabulary.h"

namespace qvr {

namespace {

constexpr auto npos = std::string_view::npos;

// The markup line goes inside a string literal, where an apostrophe is written twice. Lines
// are short, so they are tested a block at a time in place rather than searched.
void AppendQuoted(TextSink& out, std::string_view piece) {
  using namespace lanes;
  std::size_t from = 0;  // what is not appended yet
  const auto quote = [&](std::size_t at) {
    out.append(piece.substr(from, at + 1 - from)).push_back('\'');
    from = at + 1;
  };
  std::size_t i = 0;
  for (; i + kLanes <= piece.size(); i += kLanes) {
    const Bytes hits = Equal(Load(piece.data() + i), '\'');
    if (!AnySet(hits)) continue;
    ForEachSetLane(hits, [&](std::size_t lane) {
      quote(i + lane);
      return false;
    });
  }
  for (; i < piece.size(); ++i) {
    if (piece[i] == '\'') quote(i);
  }
  out.append(piece.substr(from));
}

}  // namespace

// A line that is only a marker switches the state, a blank line writes nothing, a markup
// line becomes a write statement and a code line is copied. A line comes in pieces where
// declarations were cut out of it.
LineKind LineKinds::Of(std::span<const std::string_view> pieces) {
  if (pieces.size() == 1) return Of(pieces[0]);
  // The line trimmed, as the first and last pieces and offsets that hold something.
  std::size_t first = 0, last = pieces.size();
  std::size_t from = 0, to = 0;
  std::size_t size = 0;
  for (; first < pieces.size(); ++first) {
    const std::string_view p = pieces[first];
    from = 0;
    while (from < p.size() && static_cast<unsigned char>(p[from]) <= ' ') ++from;
    if (from < p.size()) break;
  }
  if (first == pieces.size()) return LineKind::kBlank;  // also the lines the layout leaves
  while (last-- > first) {
    const std::string_view p = pieces[last];
    to = p.size();
    while (to > (last == first ? from : 0) && static_cast<unsigned char>(p[to - 1]) <= ' ') --to;
    if (to > (last == first ? from : 0)) break;
  }
  if (first == last) {
    size = to - from;
  } else {
    size = pieces[first].size() - from + to;
    for (std::size_t k = first + 1; k < last; ++k) size += pieces[k].size();
  }
  if (size == 2) {
    char marker[2];
    std::size_t m = 0;
    for (std::size_t k = first; k <= last; ++k) {
      const std::string_view p = pieces[k];
      for (std::size_t c = k == first ? from : 0; c < (k == last ? to : p.size()); ++c) {
        marker[m++] = p[c];
      }
    }
    if (const LineKind kind = MarkerKind(std::string_view(marker, 2)); kind != LineKind::kCode) {
      return kind;
    }
  }
  return inCode_ ? LineKind::kCode : LineKind::kMarkup;
}

LineKind LineKinds::Of(std::string_view line) {
  const std::string_view trimmed = TrimView(line);
  if (trimmed.empty()) return LineKind::kBlank;
  if (const LineKind kind = MarkerKind(trimmed); kind != LineKind::kCode) return kind;
  return inCode_ ? LineKind::kCode : LineKind::kMarkup;
}

// kCode for a line that is no marker.
LineKind LineKinds::MarkerKind(std::string_view trimmed) {
  if (trimmed == kCodeBlockOpen) {
    inCode_ = true;
    return LineKind::kOpen;
  }
  if (trimmed == kCodeBlockClose) {
    inCode_ = false;
    return LineKind::kClose;
  }
  return LineKind::kCode;
}

namespace {

// The line pass of the translation: each line as its kind says.
class LinePass {
  // A markup line's write statement around it; the close ends the unit's line.
  static constexpr std::string_view kWriteOpen = " Outputstream.write('";
  static constexpr std::string_view kWriteClose = "');\r\n";

 public:
  explicit LinePass(TextSink& out) : out_(out) {}

  void Line(std::span<const std::string_view> pieces, bool /*bodyBreak*/) {
    if (pieces.size() == 1) {
      Line(pieces[0], false);
      return;
    }
    const LineKind kind = kinds_.Of(pieces);
    if (kind == LineKind::kCode) {
      for (const std::string_view p : pieces) out_.append(p);
      out_.append(CRLF);
    } else if (kind == LineKind::kMarkup) {
      out_.append(kWriteOpen);
      for (const std::string_view p : pieces) AppendQuoted(out_, p);
      out_.append(kWriteClose);
    }
  }

  void Line(std::string_view line, bool /*bodyBreak*/) {
    const LineKind kind = kinds_.Of(line);
    if (kind == LineKind::kCode) {
      out_.append(line).append(CRLF);
    } else if (kind == LineKind::kMarkup) {
      out_.append(kWriteOpen);
      AppendQuoted(out_, line);
      out_.append(kWriteClose);
    }
  }

 private:
  TextSink& out_;
  LineKinds kinds_;
};

// The declarations a body loses, as they live elsewhere in the unit, in the order they go.
constexpr std::array<TagWords, 5> kDeclarationTags = {kVarTag, kEventTag, kMethodTag, kTypeTag,
                                                      kConstTag};

// Each list taken from what the earlier removals left.
void RemoveDeclarations(std::string& text) {
  for (const TagWords& tag : kDeclarationTags) {
    if (tag.closing.empty()) {
      DeleteEmptyTags(text, tag.name);
    } else {
      DeleteElements(text, tag.name);
    }
  }
}

// The rule lays the body out, deletes the declarations from the laid-out text one kind after
// the other, each list taken from what the earlier deletions left, and walks the lines. This
// is the rule computed as it reads, on a copy of the body; the walk below avoids the copy.
void TranslateLiterally(TextSink& out, std::string_view body) {
  std::string text = LayoutCodeBlocks(body);
  RemoveDeclarations(text);
  // The deletions move the text about: its lines are traced only to where the body begins.
  TracedCopy trace(out.Trace());
  trace.MadeFrom(0, text.size(), body.data());
  trace.Place(text);
  LinePass pass(out);
  ForEachLine(text, [&](std::string_view line) { pass.Line(line, false); });
}

// The declarations the rule deletes, found in the body without laying it out or copying it.
//
// The layout only puts line breaks in, and never inside a marker or a closing tag (they begin
// with "<", before which, and after the "%" of "<%", the breaks go; the markup cut never falls
// inside a tag it has seen open), so each kind's list loop on the laid-out text takes what it
// would take on the body itself, provided that three things hold, which are checked:
// - no deletion joins text into a new marker, closing tag or "/>" (of its own kind, which the
//   list loop would find next, or of a later kind, which the later list would find). Such a
//   piece of text would hold both characters next to the place of the deletion; so it is
//   enough that one of them is no character of any of them (a line break, a blank, ...) or
//   that the deletion is at an end of the body;
// - the markup cut falls inside no "/>" that ends an EVENT tag: it can only fall there after
//   a ">" (or a code block) within the tag, so the tag holds neither;
// - the body has offsets that fit (it always has).
// Then each kind's loop runs over the places of its markers and ends in the body, passing
// over those that lie in what an earlier kind deleted, and the deletions are the union of all.
class Declarations {
 public:
  // False when one of the conditions fails: then the rule must be followed literally.
  // foldedVars, when given, gets where each VAR element begins whose marker is not in upper
  // case. At most one place is kept for every bytesPerPlace bytes of t; a body denser in
  // markers is left to the rule.
  bool Find(std::string_view t, std::vector<std::size_t>* foldedVars = nullptr,
            std::size_t bytesPerPlace = 8) {
    t_ = t;
    deleted_.clear();
    // With them, every "<%", for the layout.
    static constexpr std::array<CollectQuery, 10> kTexts = {{{kVarTag.marker, true},
                                                             {kVarTag.closing, true},
                                                             {kEventTag.marker, false},
                                                             {kMethodTag.marker, true},
                                                             {kMethodTag.closing, true},
                                                             {kTypeTag.marker, true},
                                                             {kTypeTag.closing, true},
                                                             {kConstTag.marker, true},
                                                             {kConstTag.closing, true},
                                                             {kCodeBlockOpen, false}}};
    // Nothing is deleted while no marker stands in exact case (a deletion alone could join
    // one, and there is none). Places take room: a body dense in markers is left to the rule.
    static const WalkPlan kPlan({}, {}, kTexts);
    Collected& found = found_;
    found.limit = t.size() / bytesPerPlace + 64;
    CollectTags(t, kPlan, found);
    if (found.overflowed) return false;
    for (std::size_t& open : found.places[9]) open /= 2;
    const auto anyExact = [](const std::vector<std::size_t>& places) {
      return std::any_of(places.begin(), places.end(), [](std::size_t p) { return p % 2 == 1; });
    };
    if (!anyExact(found.places[0]) && found.places[2].empty() && !anyExact(found.places[3]) &&
        !anyExact(found.places[5]) && !anyExact(found.places[7])) {
      return true;
    }
    safe_ = true;
    stopWhenUnsafe_ = true;
    foldedVars_ = foldedVars;
    const auto element = [&](std::size_t starts, std::size_t ends, const TagWords& tag) {
      CollectedPlaces places(*this, found.places[starts]);
      CollectedEnds closing(*this, found.places[ends], tag.closing.size());
      const bool taken = Kind(places, tag.marker.size(), tag.closing.size(), true, closing);
      foldedVars_ = nullptr;  // the VAR elements come first
      return taken;
    };
    const auto events = [&] {
      CollectedPlaces places(*this, found.places[2]);
      return Kind(places, kEventTag.marker.size(), kEmptyTagEnd.size(), false, EventEnds(*this));
    };
    return element(0, 1, kVarTag) && events() && element(3, 4, kMethodTag) &&
           element(5, 6, kTypeTag) && element(7, 8, kConstTag);
  }

  // The same deletions with every marker, closing tag and "/>" found by a search as the loops
  // need it, so no place is collected and a body dense in markers takes no room; the kinds
  // are all taken even where a condition fails, which the result says (false). foldedVars,
  // when given, gets where each VAR element begins whose marker is not in upper case.
  bool FindBySearch(std::string_view t, std::vector<std::size_t>* foldedVars) {
    t_ = t;
    deleted_.clear();
    safe_ = true;
    stopWhenUnsafe_ = false;
    foldedVars_ = foldedVars;
    const auto element = [&](const TagWords& tag) {
      SearchedPlaces places(*this, tag.marker, true);
      SearchedEnds ends(*this, tag.closing);
      Kind(places, tag.marker.size(), tag.closing.size(), true, ends);
      foldedVars_ = nullptr;  // the VAR elements come first
    };
    element(kVarTag);
    SearchedPlaces events(*this, kEventTag.marker, false);
    Kind(events, kEventTag.marker.size(), kEmptyTagEnd.size(), false, EventEnds(*this));
    element(kMethodTag);
    element(kTypeTag);
    element(kConstTag);
    return safe_;
  }

  const std::vector<Span>& Deleted() const { return deleted_; }
  // Every "<%" of the body, in order, where Find collected them.
  const std::vector<std::size_t>& Opens() const { return found_.places[9]; }

 private:
  // Whether the text at [at, at + size) survives the earlier kinds' deletions; asked in
  // increasing order of at through the cursor.
  bool Alive(std::size_t at, std::size_t size, std::size_t& cursor) const {
    while (cursor < deleted_.size() && deleted_[cursor].end <= at) ++cursor;
    return cursor == deleted_.size() || deleted_[cursor].begin >= at + size;
  }

  // The same asked in any order: the deletion [at, at + size) overlaps, or nullptr.
  const Span* DeletionOver(std::size_t at, std::size_t size) const {
    const auto after = std::upper_bound(deleted_.begin(), deleted_.end(), at,
                                        [](std::size_t a, const Span& d) { return a < d.end; });
    return after != deleted_.end() && after->begin < at + size ? &*after : nullptr;
  }

  // A kind's markers from its collected places (each 2 * place, + 1 in exact case): the last
  // one in exact case that the earlier kinds left, and the first they left from a place on.
  class CollectedPlaces {
   public:
    CollectedPlaces(const Declarations& d, const std::vector<std::size_t>& places)
        : d_(d), places_(places) {}
    std::size_t LastExact(std::size_t markerSize) const {
      std::size_t lastExact = npos, cursor = 0;
      for (const std::size_t s : places_) {
        if (s % 2 == 1 && d_.Alive(s / 2, markerSize, cursor)) lastExact = s / 2;
      }
      return lastExact;
    }
    std::size_t First(std::size_t from, std::size_t markerSize) {
      for (; i_ < places_.size(); ++i_) {
        const std::size_t s = places_[i_] / 2;
        if (s >= from && d_.Alive(s, markerSize, cursor_)) return s;
      }
      return npos;
    }

   private:
    const Declarations& d_;
    const std::vector<std::size_t>& places_;
    std::size_t i_ = 0, cursor_ = 0;
  };

  // The same found by searching the body: in any case for an element, in exact case for an
  // EVENT tag.
  class SearchedPlaces {
   public:
    SearchedPlaces(const Declarations& d, std::string_view marker, bool folded)
        : d_(d), marker_(marker), upper_(marker), folded_(folded) {}
    std::size_t LastExact(std::size_t markerSize) const {
      const std::string_view t = d_.t_;
      if (qvr::Find(t, marker_) == npos) return npos;  // a body without one is not read twice
      std::size_t before = t.size();
      for (;;) {
        const std::size_t at = FindLast(t.substr(0, before), marker_);
        if (at == npos) return npos;
        const Span* deletion = d_.DeletionOver(at, markerSize);
        if (deletion == nullptr) return at;
        before = deletion->begin;  // the markers from there to at overlap it too
      }
    }
    std::size_t First(std::size_t from, std::size_t markerSize) {
      for (;;) {
        const std::size_t at =
            folded_ ? FindFolded(d_.t_, upper_, from) : qvr::Find(d_.t_, marker_, from);
        if (at == npos || d_.Alive(at, markerSize, cursor_)) return at;
        from = std::max(at + 1, d_.deleted_[cursor_].end);
      }
    }

   private:
    const Declarations& d_;
    std::string_view marker_, upper_;
    bool folded_;
    std::size_t cursor_ = 0;
  };

  // An element kind's closing tags, the first at or after s that the earlier kinds left.
  class CollectedEnds {
   public:
    CollectedEnds(const Declarations& d, const std::vector<std::size_t>& ends, std::size_t size)
        : d_(d), ends_(ends), size_(size) {}
    std::size_t operator()(std::size_t s) {
      while (e_ < ends_.size() && (ends_[e_] / 2 < s || !d_.Alive(ends_[e_] / 2, size_, cursor_))) {
        ++e_;
      }
      return e_ == ends_.size() ? npos : ends_[e_] / 2;
    }

   private:
    const Declarations& d_;
    const std::vector<std::size_t>& ends_;
    std::size_t size_;
    std::size_t e_ = 0, cursor_ = 0;
  };

  class SearchedEnds {
   public:
    SearchedEnds(const Declarations& d, std::string_view closing) : d_(d), closing_(closing) {}
    std::size_t operator()(std::size_t s) {
      // The starts only grow: the end found last stays the answer while it is not before s.
      if (found_ != npos && found_ >= s) return found_;
      if (exhausted_) return npos;
      for (std::size_t from = std::max(s, next_);;) {
        const std::size_t at = FindFolded(d_.t_, closing_, from);
        if (at == npos) {
          exhausted_ = true;
          return found_ = npos;
        }
        if (d_.Alive(at, closing_.size(), cursor_)) {
          next_ = at + 1;
          return found_ = at;
        }
        from = std::max(at + 1, d_.deleted_[cursor_].end);
      }
    }

   private:
    const Declarations& d_;
    std::string_view closing_;
    std::size_t found_ = npos, next_ = 0, cursor_ = 0;
    bool exhausted_ = false;
  };

  // The EVENT tags' ends: each tag's the first "/>" after it that an earlier kind has not
  // deleted, found as it is needed.
  class EventEnds {
   public:
    explicit EventEnds(const Declarations& d) : d_(d) {}
    std::size_t operator()(std::size_t from) {
      for (;;) {
        const std::size_t at = qvr::Find(d_.t_, kEmptyTagEnd, from);
        if (at == npos || d_.Alive(at, kEmptyTagEnd.size(), cursor_)) return at;
        from = std::max(at + 1, d_.deleted_[cursor_].end);
      }
    }

   private:
    const Declarations& d_;
    std::size_t cursor_ = 0;
  };

  // One kind's list loop: its markers, their size and the size of an end, and nextEnd(s), the
  // first end at or after s that the earlier kinds left. Entries that touch are kept as one
  // stretch, as they are deleted alike.
  template <typename Places, typename NextEnd>
  bool Kind(Places& places, std::size_t markerSize, std::size_t endSize, bool element,
            NextEnd nextEnd) {
    std::vector<Span>& taken = taken_;
    taken.clear();
    if (places.First(0, markerSize) == npos) return true;  // no entry: the loop ends at once
    const std::size_t lastExact = places.LastExact(markerSize);
    for (std::size_t next = 0;;) {
      const std::size_t s = places.First(next, markerSize);
      if (s == npos || lastExact == npos || s > lastExact) break;  // the loop test fails
      const std::size_t end = nextEnd(s);
      if (end == npos) break;  // no end: the loop stops
      const Span entry{s, end + endSize};
      const std::size_t before = entry.end - kEmptyTagEnd.size() - s;  // a tag up to its "/>"
      if (!SafeSeam(entry) || (!element && (std::memchr(t_.data() + s, '>', before) != nullptr ||
                                            std::memchr(t_.data() + s, '%', before) != nullptr))) {
        safe_ = false;
        if (stopWhenUnsafe_) return false;
      }
      if (foldedVars_ != nullptr && t_.compare(s, markerSize, kVarTag.marker) != 0) {
        foldedVars_->push_back(s);
      }
      if (!taken.empty() && taken.back().end == entry.begin) {
        taken.back().end = entry.end;
      } else {
        taken.push_back(entry);
      }
      next = entry.end;
    }
    Merge(taken);
    return true;
  }

  // Whether a character can be part of a marker, a closing tag or "/>" of the deleted kinds:
  // "<", ">", "/" or a letter of their names in either case.
  static bool InPieces(char c) {
    static constexpr std::array<bool, 256> kIn = [] {
      std::array<bool, 256> in{};
      for (const char p : std::string_view("<>/")) in[static_cast<unsigned char>(p)] = true;
      for (const TagWords& tag : kDeclarationTags) {
        for (const char letter : tag.name) {
          in[static_cast<unsigned char>(letter)] = true;
          in[static_cast<unsigned char>(letter - 'A' + 'a')] = true;
        }
      }
      return in;
    }();
    return kIn[static_cast<unsigned char>(c)];
  }

  bool SafeSeam(Span entry) const {
    return entry.begin == 0 || entry.end == t_.size() || !InPieces(t_[entry.begin - 1]) ||
           !InPieces(t_[entry.end]);
  }

  // The deletions so far and this kind's, as one sorted list of disjoint stretches.
  void Merge(std::vector<Span>& taken) {
    if (taken.empty()) return;
    if (deleted_.empty()) {
      deleted_.swap(taken);
      return;
    }
    std::vector<Span>& merged = merged_;
    merged.clear();
    merged.reserve(deleted_.size() + taken.size());
    std::size_t a = 0, b = 0;
    while (a < deleted_.size() || b < taken.size()) {
      const Span next =
          b == taken.size() || (a < deleted_.size() && deleted_[a].begin < taken[b].begin)
              ? deleted_[a++]
              : taken[b++];
      if (!merged.empty() && next.begin <= merged.back().end) {
        merged.back().end = std::max(merged.back().end, next.end);
      } else {
        merged.push_back(next);
      }
    }
    deleted_.swap(merged);
  }

  std::string_view t_;
  Collected found_;
  std::vector<Span> deleted_;
  bool safe_ = true, stopWhenUnsafe_ = true;
  std::vector<std::size_t>* foldedVars_ = nullptr;
  std::vector<Span> taken_, merged_;  // room kept from one kind and one body to the next
};

// The laid-out body with the declarations cut out, split into lines for the line pass: the
// layout's stretches of the body less what is deleted, and a line ends at a line break of the
// body or one the layout put in (unless that stands inside a deletion). A NUL ends the text, as
// it ends the rule's line list.
template <typename Pass>
class BodyLines {
 public:
  BodyLines(std::string_view t, const std::vector<Span>& deleted, Pass& pass,
            std::vector<std::string_view>& line)
      : t_(t), deleted_(deleted), pass_(pass), line_(line), nextBreak_(FindLineBreakOrNul(t, 0)) {
    line_.clear();
  }

  void Text(std::size_t from, std::size_t to) {
    while (from < to && !ended_) {
      while (cursor_ < deleted_.size() && deleted_[cursor_].end <= from) ++cursor_;
      if (cursor_ < deleted_.size() && deleted_[cursor_].begin <= from) {
        from = deleted_[cursor_].end;
        continue;
      }
      const std::size_t stop =
          cursor_ < deleted_.size() ? std::min(to, deleted_[cursor_].begin) : to;
      Split(from, stop);
      from = stop;
    }
  }

  void Break(std::size_t at, std::string_view) {
    if (ended_) return;
    while (cursor_ < deleted_.size() && deleted_[cursor_].end < at) ++cursor_;
    if (cursor_ < deleted_.size() && deleted_[cursor_].begin < at && at < deleted_[cursor_].end) {
      return;
    }
    EndLine(false);
  }

  void Finish() {
    if (!ended_) EndLine(false);
  }

 private:
  void Split(std::size_t from, std::size_t to) {
    while (from < to) {
      // Stretches come in text order, mostly shorter than a line: the next break found stays
      // good until it is passed, so the text is searched once.
      if (nextBreak_ < from) nextBreak_ = FindLineBreakOrNul(t_, from);
      const std::size_t brk = std::min(nextBreak_, to);
      if (brk > from) Add(from, brk);
      if (brk == to) return;
      EndLine(true);
      if (t_[brk] == '\0') {
        ended_ = true;
        return;
      }
      from = brk + 1;
    }
  }

  // A piece of the current line; one that goes on where the last one stops joins it. Most
  // lines are one stretch of the body, held as it grows; the list holds those cut apart.
  void Add(std::size_t from, std::size_t to) {
    if (pieceFrom_ == pieceTo_) {
      pieceFrom_ = from;
    } else if (from != pieceTo_) {
      line_.push_back(t_.substr(pieceFrom_, pieceTo_ - pieceFrom_));
      pieceFrom_ = from;
    }
    pieceTo_ = to;
  }

  // bodyBreak: a line break of the body ends the line, not one the layout puts in.
  void EndLine(bool bodyBreak) {
    if (pieceFrom_ == pieceTo_) return;
    const std::string_view last = t_.substr(pieceFrom_, pieceTo_ - pieceFrom_);
    pieceFrom_ = pieceTo_ = 0;
    if (line_.empty()) {
      pass_.Line(last, bodyBreak);
      return;
    }
    line_.push_back(last);
    pass_.Line(std::span<const std::string_view>(line_), bodyBreak);
    line_.clear();
  }

  std::string_view t_;
  const std::vector<Span>& deleted_;
  Pass& pass_;
  std::vector<std::string_view>& line_;      // the stretches before the last one
  std::size_t pieceFrom_ = 0, pieceTo_ = 0;  // the last stretch of the current line
  std::size_t cursor_ = 0;
  std::size_t nextBreak_;  // the first CR, LF or NUL at or after where it was last looked for
  bool ended_ = false;
};

}  // namespace

void AppendTranslatedBody(TextSink& out, std::string_view body) {
  // What one body needs, kept for the next: bodies come by the thousand.
  struct Scratch {
    Declarations declarations;
    std::vector<std::string_view> line;
  };
  thread_local Scratch scratch;
  const std::string_view t = TrimView(body);
  Declarations& declarations = scratch.declarations;
  if (!declarations.Find(t)) {
    TranslateLiterally(out, body);
    return;
  }
  LinePass pass(out);
  BodyLines<LinePass> lines(t, declarations.Deleted(), pass, scratch.line);
  WalkLayout(t, lines, &declarations.Opens());
  lines.Finish();
}

namespace {

// The line pass of the checker: each line with its kind, as the translation's pass takes it.
class VisitingPass {
 public:
  explicit VisitingPass(const BodyLineVisit& visit) : visit_(visit) {}
  void Line(std::span<const std::string_view> pieces, bool bodyBreak) {
    visit_(kinds_.Of(pieces), pieces, bodyBreak);
  }
  void Line(std::string_view line, bool bodyBreak) {
    visit_(kinds_.Of(line), std::span<const std::string_view>(&line, 1), bodyBreak);
  }

 private:
  const BodyLineVisit& visit_;
  LineKinds kinds_;
};

}  // namespace

void FindBodyDeletions(std::string_view t, BodyDeletions& out) {
  thread_local Declarations declarations;
  out.foldedVars.clear();
  // The places collected in one walk where they fit, as the translation takes them; searched
  // for where they do not, or where the translator follows the rule literally.
  // A place costs eight bytes, and the room they take is kept for the next body: at most a
  // quarter of the body's size, and about 64 thousand places.
  if (declarations.Find(t, &out.foldedVars, std::max<std::size_t>(32, t.size() >> 16))) {
    out.exact = true;
    out.deleted = declarations.Deleted();
    out.opens = &declarations.Opens();
    return;
  }
  out.foldedVars.clear();
  out.exact = declarations.FindBySearch(t, &out.foldedVars);
  out.deleted = declarations.Deleted();
  out.opens = nullptr;
}

void ForEachBodyLine(std::string_view t, const std::vector<Span>& deleted,
                     const std::vector<std::size_t>* opens, const BodyLineVisit& visit) {
  VisitingPass pass(visit);
  thread_local std::vector<std::string_view> line;
  BodyLines<VisitingPass> lines(t, deleted, pass, line);
  WalkLayout(t, lines, opens);
  lines.Finish();
}

}  // namespace qvr
