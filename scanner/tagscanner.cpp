#include "scanner/tagscanner.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "scanner/lanes.h"
#include "scanner/search.h"
#include "scanner/strings.h"
#include "scanner/vocabulary.h"

namespace qvr {

namespace {

constexpr auto npos = std::string_view::npos;

// Built by appending: GCC 12 warns falsely on "<" + std::string under -O2.
std::string Marker(std::string_view name) { return std::string("<").append(name); }
std::string FoldedMarker(std::string_view name) { return std::string("<").append(UpperCase(name)); }
std::string ClosingTag(std::string_view name) {
  return std::string("</").append(UpperCase(name)).append(">");
}

// Index of the ">" ending the tag whose "<" is at p, or npos.
std::size_t TagEndFrom(std::string_view text, std::size_t p) {
  using namespace lanes;
  bool quoted = false;
  std::size_t i = p + 1;
  // A block at a time, stopping only at its quotes and ">".
  for (; i + kLanes <= text.size(); i += kLanes) {
    const Bytes v = Load(text.data() + i);
    const Bytes special = Equal(v, '"') | Equal(v, '>');
    if (!AnySet(special)) continue;
    std::size_t end = npos;
    ForEachSetLane(special, [&](std::size_t lane) {
      if (text[i + lane] == '"') {
        quoted = !quoted;
        return false;
      }
      if (quoted) return false;
      end = i + lane;
      return true;
    });
    if (end != npos) return end;
  }
  for (; i < text.size(); ++i) {
    if (text[i] == '"') {
      quoted = !quoted;
    } else if (!quoted && text[i] == '>') {
      return i;
    }
  }
  return npos;
}

// Where the first "<" + name (case counts) starts. The tags and elements the builders read
// begin with their own marker, so that case is answered without a search.
std::size_t MarkerAt(std::string_view text, std::string_view name) {
  if (text.size() > name.size() && text[0] == '<' && text.substr(1, name.size()) == name) return 0;
  return Find(text, Marker(name));
}

}  // namespace

std::size_t TagEndAt(std::string_view text, std::size_t lt) { return TagEndFrom(text, lt); }

std::size_t OpeningTagEnd(std::string_view text, std::string_view name) {
  const std::size_t p = MarkerAt(text, name);
  return p == npos ? npos : TagEndFrom(text, p);
}

std::string_view OpeningTag(std::string_view text, std::string_view tagName) {
  const std::size_t p = MarkerAt(text, tagName);
  if (p == npos) return {};
  const std::size_t e = TagEndFrom(text, p);
  if (e == npos) return {};
  return text.substr(p, e - p + 1);
}

namespace {

// The value whose "=" stands at eq: the character after it is passed over, the value runs to
// the next double quote; "" without one, but where the value would begin, so that the lines
// made from it can still be placed at the attribute.
std::string_view ValueAfter(std::string_view head, std::size_t eq) {
  const std::size_t from = std::min(eq + 2, head.size());
  const std::size_t close = head.find('"', from);
  if (close == npos) return head.substr(from, 0);
  return head.substr(from, close - from);
}

bool NameBefore(std::string_view head, std::size_t eq, std::string_view name) {
  return eq >= name.size() && EqualsFolded(head.substr(eq - name.size(), name.size()), name);
}

// Each "=" of a tag, in order, until at(eq) says to stop: a block of the tag at a time, as
// the tags are short and a search per sign costs more than the signs.
template <typename At>
void ForEachEquals(std::string_view tag, At at) {
  using namespace lanes;
  std::size_t i = 0;
  for (; i + kLanes <= tag.size(); i += kLanes) {
    if (ForEachSetLane(Equal(Load(tag.data() + i), '='),
                       [&](std::size_t lane) { return at(i + lane); })) {
      return;
    }
  }
  for (; i < tag.size(); ++i) {
    if (tag[i] == '=' && at(i)) return;
  }
}

}  // namespace

// The first "NAME=" in any case is the first "=" that the name stands before.
std::string_view AttributeView(std::string_view openingTag, std::string_view attrName) {
  std::string_view value;
  ForEachEquals(openingTag, [&](std::size_t eq) {
    if (!NameBefore(openingTag, eq, attrName)) return false;
    value = ValueAfter(openingTag, eq);
    return true;
  });
  return value;
}

void ReadAttributes(std::string_view openingTag, std::span<const std::string_view> names,
                    std::span<std::string_view> values) {
  std::size_t left = names.size();
  std::uint32_t found = 0;
  for (std::size_t k = 0; k < values.size(); ++k) values[k] = {};
  if (left == 0) return;
  ForEachEquals(openingTag, [&](std::size_t eq) {
    for (std::size_t k = 0; k < names.size(); ++k) {
      if ((found >> k & 1) != 0 || !NameBefore(openingTag, eq, names[k])) continue;
      values[k] = ValueAfter(openingTag, eq);
      found |= std::uint32_t{1} << k;
      --left;
    }
    return left == 0;
  });
}

void ReadAttributesOfTag(std::string_view text, std::string_view tagName,
                         std::span<const std::string_view> names,
                         std::span<std::string_view> values) {
  const std::string_view tag = OpeningTag(text, tagName);
  ReadAttributes(tag, names, values);
  if (!tag.empty()) return;
  const std::size_t p = MarkerAt(text, tagName);
  if (p == npos) return;
  const std::string_view head = text.substr(p, text.find_first_of("<\r\n", p + 1) - p);
  for (std::size_t eq = head.find('='); eq != npos; eq = head.find('=', eq + 1)) {
    for (std::size_t k = 0; k < names.size() && k < values.size(); ++k) {
      if (values[k].data() == nullptr && NameBefore(head, eq, names[k]))
        values[k] = head.substr(std::min(eq + 2, head.size()), 0);
    }
  }
}

std::string_view ElementContentView(std::string_view text, std::string_view name) {
  const std::size_t e = OpeningTagEnd(text, name);
  if (e == npos) return {};
  const std::size_t k = Find(text, ClosingTag(name));  // anywhere, also before the tag
  if (k == npos || k < e) return {};
  return text.substr(e + 1, k - e - 1);
}

namespace {

// The list loop in one pass.
//
// The loop as the rule states it (LiteralListLoop in testing/references.h, which the
// randomised test beside this file and the fuzz target fuzz_tags compare this with) deletes
// each entry from a working text and searches that again from its start. Here the working text
// is never built: it is the kept text (what stands in front of the last extraction, as pieces
// of the original) followed by the untouched rest of the original. Searches go on from where
// the last extraction ended. The one case that needs care is a marker that a deletion joins
// across the seam ("<VA" kept, "R>..." untouched): the kept text never holds a whole marker,
// so such a marker starts in its last characters, and the seam (those characters and as many
// of the untouched ones) is searched for it first.

// The kept text: pieces of the original, appended in order or cut back at the end, held as
// views and copied only when the loop is done.
class KeptText {
 public:
  std::size_t size() const { return size_; }

  void Append(std::string_view piece) {
    if (piece.empty()) return;
    pieces_.push_back(piece);
    size_ += piece.size();
  }

  // Cuts the kept text back to its first newSize characters.
  void Truncate(std::size_t newSize) {
    while (size_ > newSize) {
      std::string_view& last = pieces_.back();
      const std::size_t cut = std::min(last.size(), size_ - newSize);
      last.remove_suffix(cut);
      size_ -= cut;
      if (last.empty()) pieces_.pop_back();
    }
  }

  // Appends the characters from index from to the end to out.
  void AppendFrom(std::size_t from, std::string& out) const {
    const Place place = PlaceOf(from);
    std::size_t offset = place.offset;
    for (std::size_t k = place.piece; k < pieces_.size(); ++k, offset = 0) {
      out.append(pieces_[k].substr(offset));
    }
  }

  // The character at index i, where it stands in the original.
  const char* CharAt(std::size_t i) const {
    const Place place = PlaceOf(i);
    return pieces_[place.piece].data() + place.offset;
  }

  template <typename Piece>
  void ForEachPiece(Piece piece) const {
    for (const std::string_view p : pieces_) piece(p);
  }

 private:
  struct Place {
    std::size_t piece;
    std::size_t offset;
  };
  // The piece that holds index i and i's offset in it (i == size() is one past the last
  // piece). Searched from the end: the loop asks for its last few characters.
  Place PlaceOf(std::size_t i) const {
    std::size_t k = pieces_.size();
    std::size_t start = size_;
    while (k > 0 && start > i) start -= pieces_[--k].size();
    return {k, i - start};
  }

  std::vector<std::string_view> pieces_;
  std::size_t size_ = 0;
};

// The search for the exact-case marker in the untouched original, remembering its hit: a later
// search from further on reuses the hit as long as it is not behind the new start.
class ExactMarkerSearch {
 public:
  explicit ExactMarkerSearch(std::string_view marker) : marker_(marker) {}

  std::size_t From(std::string_view original, std::size_t from) {
    if (!hit_ || (*hit_ != npos && *hit_ < from)) hit_ = Find(original, marker_, from);
    return *hit_;
  }

  // The first marker in any case from some place on is at folded: when there is none, or that
  // one is in exact case, it is also the first exact one, and no search for it is needed.
  void SawFolded(std::string_view original, std::size_t folded) {
    if (folded == npos || original.substr(folded, marker_.size()) == marker_) hit_ = folded;
  }

 private:
  std::string_view marker_;
  std::optional<std::size_t> hit_;
};

// Where the next extraction starts.
struct Start {
  bool inKept;     // a marker joined across the seam
  std::size_t at;  // index into the kept text, or into the original
};

// One entry as the loop takes it out of the working text.
struct TakenEntry {
  std::string_view text;  // into the original; a joined entry into the loop's copy of it,
                          // which the next step overwrites
  std::size_t at;         // where its first character stands in the original
  std::size_t stop;       // one past where its last character stands
  bool joined;            // made of kept pieces and the untouched original
};

class ListLoop {
 public:
  ListLoop(std::string_view original, std::string_view name, TagForm form)
      : original_(original),
        form_(form),
        marker_(Marker(name)),
        foldedMarker_(FoldedMarker(name)),
        end_(form == TagForm::kElement ? ClosingTag(name) : std::string(kEmptyTagEnd)),
        exact_(marker_) {}

  // Takes the next entry out of the working text; nothing once the loop ends.
  std::optional<TakenEntry> Next() {
    const std::string& seam = Seam();
    const std::optional<Start> start = FindStart(seam);
    if (!start) return std::nullopt;
    // The loop test: an exact-case marker anywhere in the working text. A self-closing tag
    // starts at one; an element may start at a marker in another case.
    if (form_ == TagForm::kElement && seam.find(marker_) == npos &&
        exact_.From(original_, untouched_) == npos) {
      return std::nullopt;
    }
    return Take(*start);
  }

  // What the loop leaves of the text, written over the string the original views: every piece
  // lies at or after the place it moves to, so moving them in order overwrites nothing unread.
  void WriteRestOver(std::string& original) const {
    std::size_t to = 0;
    const auto move = [&](std::string_view piece) {
      const auto from = static_cast<std::size_t>(piece.data() - original.data());
      if (from != to) std::memmove(original.data() + to, piece.data(), piece.size());
      to += piece.size();
    };
    kept_.ForEachPiece(move);
    move(original_.substr(untouched_));
    original.resize(to);
  }

 private:
  // Fewer kept characters than a marker has: where a joined marker can start.
  std::size_t KeptTail() const { return std::min(kept_.size(), marker_.size() - 1); }

  // The kept text's tail followed by as many untouched characters.
  const std::string& Seam() {
    seam_.clear();
    kept_.AppendFrom(kept_.size() - KeptTail(), seam_);
    seam_.append(original_.substr(untouched_, marker_.size() - 1));
    return seam_;
  }

  // An element starts at the first marker in any case, which may stand before the first one in
  // exact case; a self-closing tag at the first exact one.
  std::optional<Start> FindStart(const std::string& seam) {
    const bool folded = form_ == TagForm::kElement;
    const std::size_t inSeam = folded ? FindFolded(seam, foldedMarker_) : seam.find(marker_);
    if (inSeam != npos && inSeam < KeptTail()) {
      return Start{true, kept_.size() - KeptTail() + inSeam};
    }
    std::size_t at;
    if (folded) {
      at = FindFolded(original_, foldedMarker_, untouched_);
      exact_.SawFolded(original_, at);
    } else {
      at = exact_.From(original_, untouched_);
    }
    if (at == npos) return std::nullopt;
    return Start{false, at};
  }

  // Takes out the extraction from start through the first end after it; nothing when no end
  // follows. Tag names hold no "<" or "/", so the end cannot begin inside the marker: it lies
  // in the untouched original even when the extraction starts in the kept text.
  std::optional<TakenEntry> Take(Start start) {
    const std::size_t from = start.inKept ? untouched_ : start.at;
    const std::size_t endAt = form_ == TagForm::kElement ? FindFolded(original_, end_, from)
                                                         : Find(original_, end_, from);
    if (endAt == npos) return std::nullopt;
    const std::size_t stop = endAt + end_.size();
    TakenEntry entry;
    if (start.inKept) {
      joined_.clear();
      kept_.AppendFrom(start.at, joined_);
      joined_.append(original_.substr(untouched_, stop - untouched_));
      entry = {joined_, static_cast<std::size_t>(kept_.CharAt(start.at) - original_.data()), stop,
               true};
      kept_.Truncate(start.at);
    } else {
      entry = {original_.substr(start.at, stop - start.at), start.at, stop, false};
      kept_.Append(original_.substr(untouched_, start.at - untouched_));
    }
    untouched_ = stop;
    return entry;
  }

  std::string_view original_;
  TagForm form_;
  std::string marker_;        // "<" + name, the loop test's marker
  std::string foldedMarker_;  // "<" + NAME, searched ignoring case
  std::string end_;           // "</NAME>" (ignoring case) or "/>"
  KeptText kept_;
  std::size_t untouched_ = 0;  // the original from here on is the working text's end
  ExactMarkerSearch exact_;
  std::string seam_;
  std::string joined_;
};

void Delete(std::string& text, std::string_view name, TagForm form) {
  ListLoop loop(text, name, form);
  while (loop.Next()) {
  }
  loop.WriteRestOver(text);
}

}  // namespace

EntryList ListEntries(std::string_view text, std::string_view name, TagForm form) {
  ListLoop loop(text, name, form);
  EntryList out;
  while (const std::optional<TakenEntry> entry = loop.Next()) {
    if (entry->joined) out.joined.emplace_back(out.spans.size(), std::string(entry->text));
    out.spans.push_back({entry->at, entry->stop});
  }
  return out;
}

EntrySpans::EntrySpans(const EntrySpans& other)
    : blocks_(other.blocks_), wideSpans_(other.wideSpans_), size_(other.size_), wide_(other.wide_) {
  Refresh();
}

EntrySpans& EntrySpans::operator=(const EntrySpans& other) {
  if (this != &other) {
    blocks_ = other.blocks_;
    wideSpans_ = other.wideSpans_;
    size_ = other.size_;
    wide_ = other.wide_;
    Refresh();
  }
  return *this;
}

void EntrySpans::Refresh() {
  if (wide_ || blocks_.empty() || blocks_.back().longForm) {
    last_ = nullptr;
    left_ = 0;
    return;
  }
  Block& b = blocks_.back();
  last_ = &b.words;
  base_ = b.base;
  left_ = kBlock - b.words.size();
}

void EntrySpans::PushSlow(Span s) {
  if (wide_ || s.end > kNarrowMax) {
    PushWide(s);
    return;
  }
  if (blocks_.empty() || blocks_.back().Count() == kBlock) NewBlock();
  Block& b = blocks_.back();
  if (b.words.empty()) {
    b.base = s.begin;
    b.longForm = false;
  }
  if (!b.longForm) {
    if (s.begin >= b.base && s.begin - b.base <= 0xFFFF && s.end - s.begin <= 0xFFFF) {
      b.words.push_back(static_cast<std::uint32_t>((s.begin - b.base) << 16 | (s.end - s.begin)));
      ++size_;
      Refresh();
      return;
    }
    // A 4-byte entry ends up to twice 0xFFFF past the block's base: near 4 GB one may end
    // past what an 8-byte entry holds, so the list goes wide instead of cutting it.
    if (b.base > kNarrowMax - 2 * std::size_t{0xFFFF}) {
      PushWide(s);
      return;
    }
    Lengthen(b);
  }
  b.words.push_back(static_cast<std::uint32_t>(s.begin));
  b.words.push_back(static_cast<std::uint32_t>(s.end));
  ++size_;
  Refresh();
}

void EntrySpans::NewBlock() {
  blocks_.emplace_back();
  // Past the first block each is made at its size; the first grows as it fills.
  if (blocks_.size() > 1) blocks_.back().words.reserve(kBlock);
}

void EntrySpans::Lengthen(Block& b) {
  std::vector<std::uint32_t> words;
  words.reserve(blocks_.size() > 1 ? 2 * kBlock : 2 * b.words.size() + 2);
  for (const std::uint32_t w : b.words) {
    const std::size_t begin = b.base + (w >> 16);
    words.push_back(static_cast<std::uint32_t>(begin));
    words.push_back(static_cast<std::uint32_t>(begin + (w & 0xFFFF)));
  }
  b.words.swap(words);
  b.longForm = true;
}

void EntrySpans::PushWide(Span s) {
  if (!wide_) {
    wideSpans_.reserve(size_ + 1);
    for (std::size_t i = 0; i < size_; ++i) wideSpans_.push_back((*this)[i]);
    blocks_.clear();
    wide_ = true;
    Refresh();
  }
  wideSpans_.push_back(s);
  ++size_;
}

void EntrySpans::Truncate(std::size_t n) {
  if (n >= size_) return;
  size_ = n;
  if (wide_) {
    wideSpans_.resize(n);
    return;
  }
  blocks_.resize((n + kBlock - 1) >> kBlockBits);
  if (!blocks_.empty()) {
    Block& last = blocks_.back();
    const std::size_t count = n - ((blocks_.size() - 1) << kBlockBits);
    last.words.resize(last.longForm ? 2 * count : count);
  }
  Refresh();
}

void EntrySpans::ClearSome() {
  if (blocks_.size() > 1) blocks_.resize(1);
  if (!blocks_.empty()) blocks_.front().words.clear();
  wideSpans_.clear();
  wide_ = false;
  size_ = 0;
  Refresh();
}

bool EntrySpans::operator==(const EntrySpans& other) const {
  if (size_ != other.size_) return false;
  for (std::size_t i = 0; i < size_; ++i) {
    if ((*this)[i] != other[i]) return false;
  }
  return true;
}

std::string_view EntryList::JoinedText(std::size_t i) const {
  const auto it = std::lower_bound(joined.begin(), joined.end(), i,
                                   [](const std::pair<std::size_t, std::string>& j,
                                      std::size_t index) { return j.first < index; });
  return it->second;
}

void DeleteElements(std::string& text, std::string_view name) {
  Delete(text, name, TagForm::kElement);
}

void DeleteEmptyTags(std::string& text, std::string_view name) {
  Delete(text, name, TagForm::kEmptyTag);
}

}  // namespace qvr
