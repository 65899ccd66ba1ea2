#include "body/translator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "body/codelayout.h"
#include "scanner/lanes.h"
#include "scanner/linebreaks.h"
#include "scanner/search.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "scanner/tagwalk.h"
#include "scanner/templateindex.h"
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

// AppendQuoted written straight into room for twice the piece and a block more: a block
// without an apostrophe is stored whole; the last few characters of a piece of a block or more
// go as its last block, stored over what the block before wrote when that one held none.
// A code line into w: a short one as two words that overlap rather than by a call, as most
// code lines are short.
void CopyLine(char* w, std::string_view line) {
  const char* p = line.data();
  const std::size_t n = line.size();
  const auto words = [&](auto word) {
    constexpr std::size_t kWord = sizeof word;
    std::memcpy(&word, p, kWord);
    decltype(word) tail;
    std::memcpy(&tail, p + n - kWord, kWord);
    std::memcpy(w, &word, kWord);
    std::memcpy(w + n - kWord, &tail, kWord);
  };
  if (n > 16) {
    std::memcpy(w, p, n);
  } else if (n >= 8) {
    words(std::uint64_t{});
  } else if (n >= 4) {
    words(std::uint32_t{});
  } else {
    for (std::size_t k = 0; k < n; ++k) w[k] = p[k];
  }
}

char* CopyQuoted(char* w, std::string_view piece) {
  using namespace lanes;
  const char* p = piece.data();
  std::size_t n = piece.size();
  const auto byChar = [&](std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
      const char c = p[k];
      *w++ = c;
      if (c == '\'') *w++ = '\'';
    }
  };
  if (n < kLanes) {
    // A short piece as two words that overlap, stored as they are where neither holds an
    // apostrophe.
    const auto words = [&](auto word) {
      constexpr std::size_t kWord = sizeof word;
      decltype(word) tail;
      std::memcpy(&word, p, kWord);
      std::memcpy(&tail, p + n - kWord, kWord);
      constexpr auto kOnes = static_cast<decltype(word)>(~decltype(word){0} / 0xFF);
      const auto quotes = [&](decltype(word) x) {
        const auto y = static_cast<decltype(word)>(x ^ (kOnes * '\''));
        return static_cast<decltype(word)>((y - kOnes) & ~y & (kOnes << 7)) != 0;
      };
      if (quotes(word) || quotes(tail)) return false;
      std::memcpy(w, &word, kWord);
      std::memcpy(w + n - kWord, &tail, kWord);
      w += n;
      return true;
    };
    if (n >= 4 && (n >= 8 ? words(std::uint64_t{}) : words(std::uint32_t{}))) return w;
    byChar(n);
    return w;
  }
  bool plain = false;  // the block before went out as it was
  for (; n >= kLanes; p += kLanes, n -= kLanes) {
    const Bytes v = Load(p);
    const std::uint32_t quotes = Mask(Equal(v, '\''));
    plain = quotes == 0;
    if (plain) {
      std::memcpy(w, p, kLanes);
      w += kLanes;
    } else {
      // Stored a block at a time from a padded copy, each store kept up to the next
      // apostrophe: what a store writes past that is overwritten by the next one, and stays
      // within the room (a block past the line's doubled size).
      char block[2 * kLanes] = {};
      std::memcpy(block, p, kLanes);
      std::size_t from = 0;
      for (std::uint32_t q = quotes; q != 0; q &= q - 1) {
        const auto k = static_cast<std::size_t>(std::countr_zero(q));
        std::memcpy(w, block + from, kLanes);
        w += k + 1 - from;
        *w++ = '\'';
        from = k + 1;
      }
      std::memcpy(w, block + from, kLanes);
      w += kLanes - from;
    }
  }
  if (n == 0) return w;
  const std::size_t back = kLanes - n;
  if (plain && !AnySet(Equal(Load(p - back), '\''))) {
    std::memcpy(w - back, p - back, kLanes);
    return w + n;
  }
  byChar(n);
  return w;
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

// A line of two characters, or empty, or one with blanks at an end.
LineKind LineKinds::OfShort(std::string_view line) {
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

  void Line(std::span<const std::string_view> pieces) {
    if (pieces.size() == 1) {
      Line(pieces[0]);
      return;
    }
    const LineKind kind = kinds_.Of(pieces);
    if (kind != LineKind::kCode && kind != LineKind::kMarkup) return;
    if (kind == LineKind::kCode) {
      for (const std::string_view p : pieces) out_.append(p);
      out_.append(CRLF);
    } else {
      out_.append(kWriteOpen);
      for (const std::string_view p : pieces) AppendQuoted(out_, p);
      out_.append(kWriteClose);
    }
  }

  // A line that is only "<%" or "%>": it writes nothing.
  void Marker(std::string_view, LineKind kind) { kinds_.Marker(kind); }

  // A line inside a code block, neither blank nor a marker, of at most eight characters at p,
  // which has eight after it: stored as a word.
  void CodeWord(const char* p, std::size_t size) {
    if (char* w = out_.Room(sizeof(std::uint64_t) + CRLF.size())) {
      std::memcpy(w, p, sizeof(std::uint64_t));
      std::memcpy(w + size, CRLF.data(), CRLF.size());
      out_.Took(w + size + CRLF.size());
      return;
    }
    out_.append(std::string_view(p, size)).append(CRLF);
  }

  void Line(std::string_view line) {
    const LineKind kind = kinds_.Of(line);
    if (kind == LineKind::kCode) {
      if (char* w = out_.Room(line.size() + CRLF.size())) {
        CopyLine(w, line);
        std::memcpy(w + line.size(), CRLF.data(), CRLF.size());
        out_.Took(w + line.size() + CRLF.size());
        return;
      }
      out_.append(line).append(CRLF);
    } else if (kind == LineKind::kMarkup) {
      // Most lines are short: written in place, in one piece with the statement around them.
      if (char* w =
              out_.Room(kWriteOpen.size() + 2 * line.size() + kWriteClose.size() + lanes::kLanes)) {
        std::memcpy(w, kWriteOpen.data(), kWriteOpen.size());
        w = CopyQuoted(w + kWriteOpen.size(), line);
        std::memcpy(w, kWriteClose.data(), kWriteClose.size());
        out_.Took(w + kWriteClose.size());
        return;
      }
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
  ForEachLine(text, [&](std::string_view line) { pass.Line(line); });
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
  // False when one of the conditions fails: then the rule must be followed literally. With
  // goOn, every kind is taken all the same (the stretches the body itself gives), and the
  // result still says whether the conditions held; foldedVars, when given, gets where each VAR
  // element begins whose marker is not in upper case. With joinTouching, entries that touch
  // are one stretch in Deleted() where the body holds no "<%": the layout then puts no break
  // between them, so for the lines they are one deletion (QVRCheck tells each one apart).
  bool Find(std::string_view t, bool goOn = false, std::vector<std::size_t>* foldedVars = nullptr,
            bool joinTouching = false) {
    // The places are kept a byte or two each, so a body dense in markers costs no more room
    // than its text.
    static const WalkPlan kPlan({}, {}, kBodyTexts);
    CollectTags(t, kPlan, found_);
    BodyPlaces places;
    for (std::size_t k = 0; k < places.size(); ++k) places[k] = PlaceView(found_.places[k]);
    return Find(t, places, goOn, foldedVars, joinTouching);
  }
  // The same from the places of kBodyTexts in t, found before.
  bool Find(std::string_view t, const BodyPlaces& found, bool goOn = false,
            std::vector<std::size_t>* foldedVars = nullptr, bool joinTouching = false) {
    t_ = t;
    deleted_.clear();
    safe_ = true;
    goOn_ = goOn;
    foldedVars_ = foldedVars;
    opens_ = found[8];
    join_ = joinTouching && opens_.empty();
    // Nothing is deleted while no marker stands in exact case (a deletion alone could join
    // one, and there is none).
    const auto anyExact = [](PlaceView places) {
      return std::any_of(places.begin(), places.end(), [](std::size_t p) { return p % 2 == 1; });
    };
    if (!anyExact(found[0]) && found[1].empty() && !anyExact(found[2]) && !anyExact(found[4]) &&
        !anyExact(found[6])) {
      return true;
    }
    const bool vars = Vars(found[0]);
    foldedVars_ = nullptr;  // the VAR elements come first
    return vars && Events(found[1]) && Element(found[2], found[3], kMethodTag) &&
           Element(found[4], found[5], kTypeTag) && Element(found[6], found[7], kConstTag) && safe_;
  }

  const SpanList& Deleted() const { return deleted_; }
  // Every "<%" of the body, in order, each as 2 * place + 1: of the last Find that collected
  // them itself, and of the last Find.
  const PlaceList& Opens() const { return found_.places[8]; }
  PlaceView OpensView() const { return opens_; }

 private:
  // Whether the text at [at, at + size) survives the earlier kinds' deletions; asked in
  // increasing order of at through the reader.
  static bool Alive(std::size_t at, std::size_t size, SpanList::Reader& deleted) {
    while (!deleted.Done() && deleted.Span().end <= at) deleted.Next();
    return deleted.Done() || deleted.Span().begin >= at + size;
  }

  // An element kind's list loop over the places of its markers and closing tags (each 2 *
  // place, + 1 in exact case), which it takes from a marker in any case while one in exact
  // case follows.
  bool Element(PlaceView starts, PlaceView ends, const TagWords& tag) {
    PlaceList::Iterator e = ends.begin();
    SpanList::Reader deleted(deleted_);
    const std::size_t endSize = tag.closing.size();
    return Kind<true>(starts, tag.marker.size(), endSize, [&](std::size_t s) {
      while (e != ends.end() && (*e / 2 < s || !Alive(*e / 2, endSize, deleted))) ++e;
      return e == ends.end() ? npos : *e / 2;
    });
  }

  // The VAR elements' list loop, the first kind, from the whole body: each ends at the first
  // closing tag after its marker.
  bool Vars(PlaceView starts) {
    return Kind<true>(starts, kVarTag.marker.size(), kVarTag.closing.size(),
                      [&](std::size_t s) { return NearClosingTag(s, kVarTag.closing); });
  }

  // A name of at most eight characters (upper case) to compare, in any case, as one word.
  struct FoldedWord {
    std::uint64_t want = 0, fold = 0, keep = 0;  // lower case; 0x20 in each letter; its bytes
    explicit FoldedWord(std::string_view name) {
      for (std::size_t k = 0; k < name.size(); ++k) {
        const bool letter = name[k] >= 'A' && name[k] <= 'Z';
        const auto c = static_cast<unsigned char>(letter ? name[k] + 32 : name[k]);
        // Little-endian: the first character is the lowest byte, as memcpy loads it.
        want |= std::uint64_t{c} << (8 * k);
        fold |= std::uint64_t{letter ? 0x20u : 0u} << (8 * k);
        keep |= std::uint64_t{0xFF} << (8 * k);
      }
    }
    // Whether it stands at p, which has eight characters after it.
    bool At(const char* p) const {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      return ((word | fold) & keep) == want;
    }
  };

  // The first closing tag (upper case; in any case) at or after from: mostly within the first
  // two blocks, which are tested in place before a search.
  std::size_t NearClosingTag(std::size_t from, std::string_view closing) const {
    using namespace lanes;
    const std::string_view name = closing.substr(2);  // after "</"
    // Compared as a word where eight characters follow, on a machine that loads it so.
    const bool words = std::endian::native == std::endian::little && name.size() <= 8;
    const FoldedWord word(words ? name : std::string_view());
    for (int block = 0; block < 2 && from + kLanes + 1 <= t_.size(); ++block, from += kLanes) {
      const char* at = t_.data() + from;
      // The lanes walked here, not through ForEachSetLane, whose lambda the compiler does not
      // fold as well into this loop run once for every VAR element.
      for (std::uint32_t hits = Mask(Equal(Load(at), '<') & Equal(Load(at + 1), '/')); hits != 0;
           hits &= hits - 1) {
        const std::size_t p = from + static_cast<std::size_t>(std::countr_zero(hits));
        if (words && p + 2 + 8 <= t_.size()) {
          if (word.At(t_.data() + p + 2)) return p;
        } else if (EqualsFolded(t_.substr(p + 2, name.size()), name)) {
          return p;
        }
      }
    }
    return FindFolded(t_, closing, from);
  }

  // The EVENT tags' list loop: each from its marker to the first "/>" after it that an earlier
  // kind has not deleted, found as it is needed.
  bool Events(PlaceView starts) {
    SpanList::Reader deleted(deleted_);
    return Kind<false>(starts, kEventTag.marker.size(), kEmptyTagEnd.size(), [&](std::size_t from) {
      for (;;) {
        const std::size_t at = NearEmptyTagEnd(from);
        if (at == npos || Alive(at, kEmptyTagEnd.size(), deleted)) return at;
        from = std::max(at + 1, deleted.Span().end);
      }
    });
  }

  // The first "/>" at or after from: a tag's is mostly within its first two blocks, which are
  // tested in place before a search.
  std::size_t NearEmptyTagEnd(std::size_t from) const {
    using namespace lanes;
    for (int block = 0; block < 2 && from + kLanes + 1 <= t_.size(); ++block, from += kLanes) {
      const char* at = t_.data() + from;
      const std::size_t lane =
          FirstSetLane(Equal(Load(at), kEmptyTagEnd[0]) & Equal(Load(at + 1), kEmptyTagEnd[1]));
      if (lane != kLanes) return from + lane;
    }
    return qvr::Find(t_, kEmptyTagEnd, from);
  }

  // One kind's list loop: the places of its markers, their size and the size of an end, and
  // nextEnd(s), the first end at or after s that the earlier kinds left.
  //
  // The loop test (an entry is taken while a marker in exact case that the earlier kinds left
  // stands at or after it) is judged in the same pass over the markers: an entry past the last
  // exact marker seen so far is taken on trust, and what stood before the first such entry is
  // gone back to if no exact marker follows. A condition that fails on trust counts once one
  // does.
  // kElement: a kind of elements, whose markers stand in any case; an EVENT tag's is in exact
  // case alone, so no entry of its is taken on trust.
  template <bool kElement, typename NextEnd>
  bool Kind(PlaceView starts, std::size_t markerSize, std::size_t endSize, NextEnd nextEnd) {
    SpanList& taken = taken_;
    taken.clear();
    SpanList::Reader deleted(deleted_);
    // EVENT tags seldom touch (a line each): only elements are joined, which keeps one place
    // that pushes an entry in the EVENT loop.
    const bool join = kElement && join_;
    std::size_t lastExact = npos;
    std::size_t next = 0;
    Span chain{npos, npos};  // entries that touch one another, seen as one deletion
    bool taking = true;      // no entry has gone without an end
    struct Trust {
      bool open = false;
      SpanList::Mark taken;
      std::size_t folded = 0;
      Span chain{npos, npos};
      bool failed = false;  // a condition failed on trust
    } trust;
    // A failed condition: whether to go on.
    const auto fail = [&] {
      if (!trust.open) return Unsafe();
      trust.failed = true;
      return true;
    };
    for (const std::size_t s2 : starts) {
      const std::size_t s = s2 / 2;
      if (!Alive(s, markerSize, deleted)) continue;
      if (s2 % 2 == 1) {
        lastExact = s;  // every entry so far, and one at s, passes the loop test
        if (trust.open) {
          trust.open = false;
          if (trust.failed && !Unsafe()) return false;
        }
      }
      if (!taking || s < next) continue;
      const std::size_t end = nextEnd(s);
      if (end == npos) {  // no end: the loop stops
        taking = false;
        continue;
      }
      if (kElement && (lastExact == npos || s > lastExact) && !trust.open) {
        trust = {true, taken.Marked(), foldedVars_ != nullptr ? foldedVars_->size() : 0, chain,
                 false};
      }
      const Span entry{s, end + endSize};
      const std::size_t before = entry.end - kEmptyTagEnd.size() - s;  // a tag up to its "/>"
      if (!kElement && (std::memchr(t_.data() + s, '>', before) != nullptr ||
                        std::memchr(t_.data() + s, '%', before) != nullptr)) {
        if (!fail()) return false;
      }
      if (chain.end == entry.begin) {
        chain.end = entry.end;
      } else {
        if (chain.begin != npos && !SafeSeam(chain) && !fail()) return false;
        if (join && chain.begin != npos) taken.push_back(chain);
        chain = entry;
      }
      if (foldedVars_ != nullptr && s2 % 2 == 0) foldedVars_->push_back(s);
      if (!join) taken.push_back(entry);
      next = entry.end;
    }
    if (trust.open) {  // no exact marker after them: the loop ended before these entries
      taken.Truncate(trust.taken);
      if (foldedVars_ != nullptr) foldedVars_->resize(trust.folded);
      chain = trust.chain;
    }
    if (chain.begin != npos && !SafeSeam(chain) && !Unsafe()) return false;
    if (join && chain.begin != npos) taken.push_back(chain);
    Merge(taken);
    return true;
  }

  // A condition failed: whether to go on all the same.
  bool Unsafe() {
    safe_ = false;
    return goOn_;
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

  // Entries of a kind that touch are deleted left to right: while the next one stands, the text
  // before the first meets a "<", which only begins what a deletion could join, so only the
  // characters around the whole run can join anything.
  bool SafeSeam(Span run) const {
    return run.begin == 0 || run.end == t_.size() || !InPieces(t_[run.begin - 1]) ||
           !InPieces(t_[run.end]);
  }

  // The deletions so far and this kind's, as one sorted list of stretches that do not
  // overlap. Stretches that only touch stay apart: the layout may have put a line break
  // between them, which deleting both leaves standing.
  void Merge(SpanList& taken) {
    if (taken.empty()) return;
    if (deleted_.empty()) {
      deleted_.swap(taken);
      return;
    }
    SpanList& merged = merged_;
    merged.clear();
    SpanList::Reader a(deleted_), b(taken);
    Span current{npos, npos};
    while (!a.Done() || !b.Done()) {
      SpanList::Reader& from = b.Done() || (!a.Done() && a.Span().begin < b.Span().begin) ? a : b;
      const Span next = from.Span();
      from.Next();
      if (current.begin != npos && next.begin < current.end) {
        current.end = std::max(current.end, next.end);
      } else {
        if (current.begin != npos) merged.push_back(current);
        current = next;
      }
    }
    merged.push_back(current);
    deleted_.swap(merged);
  }

  std::string_view t_;
  Collected found_;
  PlaceView opens_;
  SpanList deleted_;
  bool safe_ = true, goOn_ = false;
  bool join_ = false;  // entries that touch are taken as one stretch
  std::vector<std::size_t>* foldedVars_ = nullptr;
  SpanList taken_, merged_;  // room kept from one kind and one body to the next
};

// The laid-out body with the declarations cut out, split into lines for the line pass: the
// layout's stretches of the body less what is deleted, and a line ends at a line break of the
// body or one the layout put in (unless that stands inside a deletion). A NUL ends the text, as
// it ends the rule's line list.
template <typename Pass>
class BodyLines {
 public:
  BodyLines(std::string_view t, const SpanList& deleted, Pass& pass,
            std::vector<std::string_view>& line)
      : t_(t), deleted_(deleted), pass_(pass), line_(line) {
    line_.clear();
  }

  void Text(std::size_t from, std::size_t to) {
    while (from < to && !ended_) {
      while (!deleted_.Done() && deleted_.Span().end <= from) deleted_.Next();
      if (!deleted_.Done() && deleted_.Span().begin <= from) {
        from = deleted_.Span().end;
        continue;
      }
      const std::size_t stop = deleted_.Done() ? to : std::min(to, deleted_.Span().begin);
      Split(from, stop);
      from = stop;
    }
  }

  void Break(std::size_t at, std::string_view) {
    if (ended_) return;
    while (!deleted_.Done() && deleted_.Span().end < at) deleted_.Next();
    if (!deleted_.Done() && deleted_.Span().begin < at && at < deleted_.Span().end) return;
    EndLine();
  }

  void Finish() {
    if (!ended_) EndLine();
  }

 private:
  void Split(std::size_t from, std::size_t to) {
    while (from < to) {
      // Stretches come in text order, mostly shorter than a line: the next break found stays
      // good until it is passed, so the text is searched once.
      // Not looked for yet (npos) until a stretch needs it: a body cut out whole is never searched.
      if (nextBreak_ == npos || nextBreak_ < from) nextBreak_ = FindLineBreakOrNul(t_, from);
      const std::size_t brk = std::min(nextBreak_, to);
      if (brk > from) Add(from, brk);
      if (brk == to) return;
      EndLine();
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

  void EndLine() {
    if (pieceFrom_ == pieceTo_) return;
    const std::string_view last = t_.substr(pieceFrom_, pieceTo_ - pieceFrom_);
    pieceFrom_ = pieceTo_ = 0;
    if (line_.empty()) {
      pass_.Line(last);
      return;
    }
    line_.push_back(last);
    pass_.Line(line_);
    line_.clear();
  }

  std::string_view t_;
  SpanList::Reader deleted_;  // the deletions not yet passed
  Pass& pass_;
  std::vector<std::string_view>& line_;      // the stretches before the last one
  std::size_t pieceFrom_ = 0, pieceTo_ = 0;  // the last stretch of the current line
  // The first CR, LF or NUL at or after where it was last looked for; npos before that.
  std::size_t nextBreak_ = npos;
  bool ended_ = false;
};

// The layout's runs written as lines, each by the quickest way that gives what the rule gives:
// a run no deletion comes near, in a body without a NUL, goes from the body straight to the line
// pass, split at its line breaks and cut where the layout cuts it; any other goes through
// BodyLines as the stretches and breaks of the layout. A run begins where the layout puts a
// break, so BodyLines has no line pending when a run goes the quick way.
template <typename Pass>
class BodyRuns {
 public:
  BodyRuns(std::string_view t, const SpanList& deleted, BodyLines<Pass>& lines, Pass& pass)
      : t_(t), deleted_(deleted), lines_(lines), pass_(pass), stretches_{t, lines} {
    if (t.find('\0') == std::string_view::npos) {
      LoadDeletion();
    } else {
      nextBegin_ = 0;  // no run is clear: nextEnd_ stays past every place
    }
  }

  void Wrapped(std::size_t close, std::size_t from, std::size_t to) {
    if (!Clear(close != npos ? close : from, to)) {
      stretches_.Wrapped(close, from, to);
      pending_ = true;
      return;
    }
    EndPending(close != npos ? close : from);
    Cut(close, from, to);
  }
  void Open(std::size_t open, std::size_t size) {
    if (!Clear(open, open + size)) {
      stretches_.Open(open, size);
      pending_ = true;
      return;
    }
    EndPending(open);
    if (size == kCodeBlockOpen.size()) {
      pass_.Marker(t_.substr(open, size), LineKind::kOpen);
    } else {
      pass_.Line(t_.substr(open, size));  // the "<" of a "<%>"
    }
  }
  void Code(std::size_t from, std::size_t to) {
    if (!Clear(from, to)) {
      stretches_.Code(from, to);
      pending_ = true;
      return;
    }
    EndPending(from);
    Lines(from, to);
  }
  // A block right after the "%>" at close: the two markers switch the state, and a code of a
  // few characters, none a blank or a line break, is one code line. Not taken (false) where a
  // deletion is near.
  bool Block(std::size_t close, std::size_t open, std::size_t end) {
    const std::size_t code = open + kCodeBlockOpen.size();
    if (!Clear(close, end)) return false;
    EndPending(close);
    pass_.Marker(std::string_view(t_.data() + close, kCodeBlockClose.size()), LineKind::kClose);
    pass_.Marker(std::string_view(t_.data() + open, kCodeBlockOpen.size()), LineKind::kOpen);
    const std::size_t size = end - code;
    // A code of two characters may be a line of "<%" alone, a marker: the general step tells.
    if (size - 1 < 8 && size != kCodeBlockOpen.size()) {
      if (std::endian::native == std::endian::little && code + 8 <= t_.size()) {
        // The code's characters as one word, those past it set: none is a blank, a line break
        // or a NUL when no byte is below 0x21.
        std::uint64_t word;
        std::memcpy(&word, t_.data() + code, sizeof word);
        const std::uint64_t past = size == 8 ? 0 : ~std::uint64_t{0} << (8 * size);
        constexpr std::uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
        const std::uint64_t w = word | past;
        if (((w - kOnes * 0x21) & ~w & kHigh) == 0) {
          pass_.CodeWord(t_.data() + code, size);
          return true;
        }
      } else {
        bool plain = true;
        for (std::size_t p = code; p < end; ++p) {
          plain = plain && static_cast<unsigned char>(t_[p]) > ' ';
        }
        if (plain) {
          pass_.Line(std::string_view(t_.data() + code, size));
          return true;
        }
      }
    }
    Lines(code, end);
    return true;
  }
  void Last(std::size_t close, std::size_t from, std::size_t to) {
    if (!Clear(close != npos ? close : from, to)) {
      stretches_.Last(close, from, to);
      pending_ = true;
      return;
    }
    EndPending(close != npos ? close : from);
    if (close != npos) pass_.Marker(t_.substr(close, kCodeBlockClose.size()), LineKind::kClose);
    Lines(from, to);
  }

 private:
  // A run that went through BodyLines may leave its last line there, which the break before
  // the next run ends.
  void EndPending(std::size_t at) {
    if (!pending_) return;
    lines_.Break(at, {});
    pending_ = false;
  }

  // No deletion touches [a, b) or the places just around it; asked with a increasing. Three
  // runs a code block ask it, mostly of a body with no deletion near: two compares.
  bool Clear(std::size_t a, std::size_t b) {
    while (nextEnd_ < a) {
      deleted_.Next();
      LoadDeletion();
    }
    return nextBegin_ > b;
  }

  // The bounds of the deletion not yet passed; past every place when there is none.
  void LoadDeletion() {
    if (deleted_.Done()) {
      nextBegin_ = nextEnd_ = npos;
    } else {
      nextBegin_ = deleted_.Span().begin;
      nextEnd_ = deleted_.Span().end;
    }
  }

  void Line(std::size_t from, std::size_t to) { pass_.Line(t_.substr(from, to - from)); }

  // The lines of [from, to), at its line breaks.
  void Lines(std::size_t from, std::size_t to) {
    // A short run (a code block's one word) is looked at in place, in one pass; [from, to)
    // lies in the body, so its lines are views made without a bounds check.
    if (to - from <= 8) {
      std::size_t start = from;
      for (std::size_t p = from; p < to; ++p) {
        const char c = t_[p];
        if (c != '\r' && c != '\n' && c != '\0') continue;
        if (p > start) pass_.Line(std::string_view(t_.data() + start, p - start));
        start = p + 1;
      }
      if (to > start) pass_.Line(std::string_view(t_.data() + start, to - start));
      return;
    }
    const std::string_view run = t_.substr(0, to);
    while (from < to) {
      // A short run is looked at in place rather than searched.
      std::size_t brk = from;
      if (to - from <= 8) {
        while (brk < to && t_[brk] != '\r' && t_[brk] != '\n' && t_[brk] != '\0') ++brk;
      } else {
        brk = FindLineBreakOrNul(run, from);
      }
      if (brk > from) Line(from, brk);
      from = brk + 1;
    }
  }

  // The characters of [p, p + size) (size < 64) that are line breaks, and those that are "<" or
  // ">", as bits.
  struct Marks {
    std::uint64_t breaks = 0, tags = 0;
  };
  Marks MarksOf(std::size_t p, std::size_t size) const {
    using namespace lanes;
    constexpr std::size_t kBlocks = 3;
    char padded[kBlocks * kLanes] = {};
    const char* at = t_.data() + p;
    if (p + sizeof padded > t_.size()) {
      std::memcpy(padded, at, std::min(sizeof padded, t_.size() - p));
      at = padded;
    }
    Marks m;
    for (std::size_t b = 0; b < kBlocks && b * kLanes < size; ++b) {
      const Bytes v = Load(at + b * kLanes);
      m.breaks |= std::uint64_t{Mask(Equal(v, '\r') | Equal(v, '\n'))} << (b * kLanes);
      m.tags |= std::uint64_t{Mask(Equal(v, '<') | Equal(v, '>'))} << (b * kLanes);
    }
    const std::uint64_t keep = (std::uint64_t{1} << size) - 1;
    m.breaks &= keep;
    m.tags &= keep;
    return m;
  }

  // layout::WrapRun, as lines: cut every 39 characters (the breaks put in around a "%>" count
  // as two), where the last "<" or ">" before is no "<".
  void Cut(std::size_t close, std::size_t from, std::size_t to) {
    constexpr std::size_t kPeriod = 39;
    std::size_t used = 0;
    bool inTag = false;
    if (close != npos) {
      pass_.Marker(t_.substr(close, kCodeBlockClose.size()), LineKind::kClose);
      used = 2 + kCodeBlockClose.size() + 2;
    }
    std::size_t start = from;  // of the current line
    for (std::size_t p = from; p < to;) {
      const std::size_t e = std::min(to, p + (kPeriod - used));
      const Marks m = MarksOf(p, e - p);
      for (std::uint64_t b = m.breaks; b != 0; b &= b - 1) {
        const std::size_t k = p + static_cast<std::size_t>(std::countr_zero(b));
        if (k > start) Line(start, k);
        start = k + 1;
      }
      if (m.tags != 0)
        inTag = t_[p + 63 - static_cast<std::size_t>(std::countl_zero(m.tags))] == '<';
      used += e - p;
      p = e;
      if (used == kPeriod) {
        if (!inTag) {
          if (p > start) Line(start, p);
          start = p;
        }
        used = 0;
      }
    }
    if (to > start) Line(start, to);
  }

  std::string_view t_;
  SpanList::Reader deleted_;
  std::size_t nextBegin_ = npos, nextEnd_ = npos;  // the deletion not yet passed
  bool pending_ = false;                           // a run went through lines_ since the last break
  BodyLines<Pass>& lines_;
  Pass& pass_;
  layout::Stretches<BodyLines<Pass>> stretches_;
};

// The laid-out body's lines with deleted cut out, each given to pass; opens, when known, holds
// every "<%" of t (each as 2 * place + 1).
template <typename Pass>
void WalkBodyLines(std::string_view t, const SpanList& deleted, const PlaceView* opens, Pass& pass,
                   std::vector<std::string_view>& line) {
  BodyLines<Pass> lines(t, deleted, pass, line);
  BodyRuns<Pass> runs(t, deleted, lines, pass);
  if (opens != nullptr) {
    PlaceList::Iterator open = opens->begin();
    WalkRuns(t, runs, [&](std::size_t i) {
      while (open != opens->end() && *open / 2 < i) ++open;
      return open != opens->end() ? *open / 2 : t.size();
    });
  } else {
    WalkRuns(t, runs, [&](std::size_t i) { return layout::NextWindow(t, i, kCodeBlockOpen); });
  }
  lines.Finish();
}

// The line pass of QVRCheck: each line with its kind, as the translation's pass takes it.
class VisitingPass {
 public:
  explicit VisitingPass(const BodyLineVisit& visit) : visit_(visit) {}
  void Line(std::span<const std::string_view> pieces) { visit_(kinds_.Of(pieces), pieces); }
  void Line(std::string_view line) {
    visit_(kinds_.Of(line), std::span<const std::string_view>(&line, 1));
  }
  void Marker(std::string_view line, LineKind kind) {
    kinds_.Marker(kind);
    visit_(kind, std::span<const std::string_view>(&line, 1));
  }
  void CodeWord(const char* p, std::size_t size) {
    const std::string_view line(p, size);
    visit_(LineKind::kCode, std::span<const std::string_view>(&line, 1));
  }

 private:
  const BodyLineVisit& visit_;
  LineKinds kinds_;
};

// QVRCheck's, one for both forms of FindBodyDeletions, whose room is kept from one body to the
// next.
Declarations& CheckersDeclarations() {
  thread_local Declarations declarations;
  return declarations;
}

}  // namespace

void FindBodyDeletions(std::string_view t, BodyDeletions& out) {
  Declarations& declarations = CheckersDeclarations();
  out.foldedVars.clear();
  out.exact = declarations.Find(t, true, &out.foldedVars);
  out.deleted = declarations.Deleted();
  out.opens = &declarations.Opens();
}

void FindBodyDeletions(std::string_view t, const BodyPlaces& places, BodyDeletions& out,
                       bool joinTouching) {
  Declarations& declarations = CheckersDeclarations();
  out.foldedVars.clear();
  out.exact = declarations.Find(t, places, true, &out.foldedVars, joinTouching);
  out.deleted = declarations.Deleted();
  out.opens = nullptr;
}

void ForEachBodyLine(std::string_view t, const SpanList& deleted, PlaceView opens,
                     const BodyLineVisit& visit) {
  VisitingPass pass(visit);
  thread_local std::vector<std::string_view> line;
  WalkBodyLines(t, deleted, &opens, pass, line);
}

void ForEachBodyLine(std::string_view t, const SpanList& deleted, const PlaceList* opens,
                     const BodyLineVisit& visit) {
  VisitingPass pass(visit);
  thread_local std::vector<std::string_view> line;
  const PlaceView view = opens != nullptr ? PlaceView(*opens) : PlaceView();
  WalkBodyLines(t, deleted, opens != nullptr ? &view : nullptr, pass, line);
}

void AppendTranslatedBody(TextSink& out, std::string_view body, const BodyPlaces* places) {
  // What one body needs, kept for the next: bodies come by the thousand.
  struct Scratch {
    Declarations declarations;
    std::vector<std::string_view> line;
  };
  thread_local Scratch scratch;
  const std::string_view t = TrimView(body);
  Declarations& declarations = scratch.declarations;
  if (!(places != nullptr ? declarations.Find(t, *places, false, nullptr, true)
                          : declarations.Find(t, false, nullptr, true))) {
    TranslateLiterally(out, body);
    return;
  }
  LinePass pass(out);
  const PlaceView opens = declarations.OpensView();
  WalkBodyLines(t, declarations.Deleted(), &opens, pass, scratch.line);
}

}  // namespace qvr
