#include "scanner/tagscanner.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "scanner/strings.h"

namespace qvr {

namespace {

constexpr auto npos = std::string_view::npos;

// Built by appending: GCC 12 warns falsely on "<" + std::string under -O2.
std::string Marker(std::string_view name) { return std::string("<").append(name); }
std::string FoldedMarker(std::string_view name) { return std::string("<").append(UpperCase(name)); }
std::string ClosingTag(std::string_view name) {
  return std::string("</").append(UpperCase(name)).append(">");
}

// 0-based index of the ">" ending the tag that starts at p, or npos.
std::size_t TagEndFrom(std::string_view text, std::size_t p) {
  bool quoted = false;
  for (std::size_t i = p + 1; i < text.size(); ++i) {
    if (text[i] == '"') {
      quoted = !quoted;
    } else if (!quoted && text[i] == '>') {
      return i;
    }
  }
  return npos;
}

// The part of the list loop's working text in front of the last extraction. It is made of
// pieces of the original only (appended, or cut back at its end), so it is held as views into
// the original and copied once, if at all, when the loop is done.
class Kept {
 public:
  std::size_t size() const { return size_; }
  void Append(std::string_view piece) {
    if (piece.empty()) return;
    pieces_.push_back(piece);
    size_ += piece.size();
  }
  void Truncate(std::size_t newSize) {
    while (size_ > newSize) {
      std::string_view& last = pieces_.back();
      const std::size_t cut = std::min(last.size(), size_ - newSize);
      last.remove_suffix(cut);
      size_ -= cut;
      if (last.empty()) pieces_.pop_back();
    }
  }
  template <typename Piece>
  void ForEachPiece(Piece piece) const {
    for (const std::string_view p : pieces_) piece(p);
  }
  // Where kept's character at index lies in the text its pieces view.
  std::size_t OffsetIn(std::string_view text, std::size_t index) const {
    std::size_t k = pieces_.size();
    std::size_t start = size_;
    while (k > 0 && start > index) start -= pieces_[--k].size();
    return static_cast<std::size_t>(pieces_[k].data() - text.data()) + (index - start);
  }
  // Appends the characters from position from to the end to out.
  void AppendFrom(std::size_t from, std::string& out) const {
    std::size_t k = pieces_.size();
    std::size_t start = size_;
    while (k > 0 && start > from) start -= pieces_[--k].size();
    for (std::size_t offset = from - start; k < pieces_.size(); ++k, offset = 0) {
      out.append(pieces_[k].substr(offset));
    }
  }

 private:
  std::vector<std::string_view> pieces_;
  std::size_t size_ = 0;
};

// The list loop's working text, kept + text[q..]: the part in front of the last extraction
// (kept) and the untouched rest of the original. kept never holds a whole marker, so a marker
// can only start in kept's last characters and run across the seam. Searching the seam and
// then the original from q gives the same positions as searching the joined working text,
// without ever building it.
struct Working {
  Kept kept;
  std::string_view text;
  std::size_t q = 0;
  std::string seam;

  // kept's last characters (fewer than span) followed by the original's next ones.
  const std::string& Seam(std::size_t span, std::size_t ahead) {
    seam.clear();
    kept.AppendFrom(kept.size() - Tail(span), seam);
    seam.append(text.substr(q, ahead));
    return seam;
  }
  std::size_t Tail(std::size_t span) const { return std::min(kept.size(), span - 1); }

  // What the loop leaves of the text, written over the string the original views: every piece
  // lies at or after the place it moves to, so moving them in order overwrites nothing unread.
  void CompactInto(std::string& original) const {
    std::size_t to = 0;
    const auto move = [&](std::string_view piece) {
      const auto from = static_cast<std::size_t>(piece.data() - original.data());
      if (from != to) std::memmove(original.data() + to, piece.data(), piece.size());
      to += piece.size();
    };
    kept.ForEachPiece(move);
    move(text.substr(q));
    original.resize(to);
  }

  // What the loop leaves of the text.
  std::string Rest() const {
    std::string rest;
    rest.reserve(kept.size() + text.size() - q);
    kept.AppendFrom(0, rest);
    rest.append(text.substr(q));
    return rest;
  }
};

// Where the next extraction starts: inside kept (across the seam) or in the original.
struct Start {
  bool inKept;
  std::size_t at;  // index into kept or into text
};

// What a list loop hands back: the entries (as strings or as views), what it leaves of the
// text as a new string, or that written over the string the text views; each only when asked.
struct LoopOutput {
  TagTexts* entries = nullptr;
  ExtractionViews* views = nullptr;
  std::vector<Span>* spans = nullptr;
  std::string* rest = nullptr;
  std::string* inPlace = nullptr;
};

// Takes the extraction that starts at `start` and ends at the first `end` pattern after it
// (searched with find) out of the working text; false when no end follows. Since tag names
// hold no "<" or "/", the end pattern cannot begin inside the marker, so it always lies in the
// original from q on, even when the extraction starts in kept.
template <typename Find>
bool TakeExtraction(Working& w, Start start, std::string_view end, Find find,
                    const LoopOutput& out) {
  const std::size_t kt = find(w.text, end, start.inKept ? w.q : start.at);
  if (kt == npos) return false;
  const std::size_t stop = kt + end.size();
  if (out.spans != nullptr) {
    out.spans->push_back({start.inKept ? w.kept.OffsetIn(w.text, start.at) : start.at, stop});
  }
  if (start.inKept) {
    if (out.entries != nullptr || out.views != nullptr) {
      std::string x;
      w.kept.AppendFrom(start.at, x);
      x.append(w.text.substr(w.q, stop - w.q));
      if (out.views != nullptr) {
        out.views->joined.push_back(std::move(x));
        out.views->entries.push_back(out.views->joined.back());
      } else {
        out.entries->push_back(std::move(x));
      }
    }
    w.kept.Truncate(start.at);
  } else {
    const std::string_view x = w.text.substr(start.at, stop - start.at);
    if (out.entries != nullptr) out.entries->emplace_back(x);
    if (out.views != nullptr) out.views->entries.push_back(x);
    w.kept.Append(w.text.substr(w.q, start.at - w.q));
  }
  w.q = stop;
  return true;
}

std::size_t FindExact(std::string_view hay, std::string_view pat, std::size_t from) {
  return Find(hay, pat, from);
}

// Finds the exact-case marker in the original from q, remembering the hit: a later search
// from a larger q can reuse it as long as the hit is not behind q.
struct MarkerCache {
  std::string_view marker;
  std::optional<std::size_t> hit;
  std::size_t From(std::string_view text, std::size_t q) {
    if (!hit || (*hit != npos && *hit < q)) hit = Find(text, marker, q);
    return *hit;
  }
  // The first marker in any case from some q on lies at f: when there is none, or that one is
  // in exact case, it is also the first exact one, and the search for it is not needed.
  void SawFolded(std::string_view text, std::size_t f) {
    if (f == npos || text.substr(f, marker.size()) == marker) hit = f;
  }
};

// Where the first "<" + name (case counts) starts. The tags and elements the builders read
// begin with their own marker, so that case is answered without a search.
std::size_t MarkerAt(std::string_view text, std::string_view name) {
  if (text.size() > name.size() && text[0] == '<' && text.substr(1, name.size()) == name) return 0;
  return Find(text, Marker(name));
}

}  // namespace

std::int64_t FindTagEnd(std::string_view text, std::string_view name) {
  const std::size_t p = MarkerAt(text, name);
  if (p == npos) return 0;
  const std::size_t e = TagEndFrom(text, p);
  return e == npos ? 0 : static_cast<std::int64_t>(e) + 1;
}

std::string_view OpeningTag(std::string_view text, std::string_view tagName) {
  const std::size_t p = MarkerAt(text, tagName);
  if (p == npos) return {};
  const std::size_t e = TagEndFrom(text, p);
  if (e == npos) return {};
  return text.substr(p, e - p + 1);
}

std::string_view AttributeView(std::string_view openingTag, std::string_view attrName) {
  const std::string_view head = openingTag;
  const std::size_t q = FindFolded(head, UpperCase(attrName).append("="));
  if (q == npos) return {};
  const std::size_t from = q + attrName.size() + 2;  // the character after "=" is passed over
  if (from >= head.size()) return {};
  const std::size_t close = head.find('"', from);
  if (close == npos) return {};
  return head.substr(from, close - from);
}

std::string AttributeOf(std::string_view openingTag, std::string_view attrName) {
  return std::string(AttributeView(openingTag, attrName));
}

std::string GetAttribute(std::string_view text, std::string_view tagName,
                         std::string_view attrName) {
  return AttributeOf(OpeningTag(text, tagName), attrName);
}

std::string_view ElementContentView(std::string_view text, std::string_view name) {
  const std::int64_t e = FindTagEnd(text, name);
  if (e == 0) return {};
  const std::int64_t k = Pos(ClosingTag(name), text);
  return CopyView(text, e + 1, k - 1 - e);
}

std::string GetElementContent(std::string_view text, std::string_view name) {
  return std::string(ElementContentView(text, name));
}

std::string GetElement(std::string_view text, std::string_view name) {
  const std::size_t p = FindFolded(text, FoldedMarker(name));
  if (p == npos) return {};
  const std::size_t k = FindFolded(text, ClosingTag(name), p);
  if (k == npos) return {};
  return std::string(text.substr(p, k - p + name.size() + 3));
}

std::string GetEmptyTag(std::string_view text, std::string_view name) {
  const std::size_t p = Find(text, Marker(name));
  if (p == npos) return {};
  const std::size_t s = Find(text, "/>", p);
  if (s == npos) return {};
  return std::string(text.substr(p, s - p + 2));
}

namespace {

void Finish(const Working& w, const LoopOutput& out) {
  if (out.rest != nullptr) *out.rest = w.Rest();
  if (out.inPlace != nullptr) w.CompactInto(*out.inPlace);
}

// The list loops.
void ElementLoop(std::string_view text, std::string_view name, const LoopOutput& out) {
  const std::string marker = Marker(name);
  const std::string folded = FoldedMarker(name);
  const std::string closing = ClosingTag(name);
  const std::size_t m = marker.size();
  Working w{{}, text, 0, {}};
  MarkerCache exact{marker, {}};
  for (;;) {
    // The element starts at the first marker in any case, which may lie before the first one
    // in exact case.
    const std::string& seam = w.Seam(m, m - 1);
    const std::size_t s = FindFolded(seam, folded);
    Start start;
    if (s != npos && s < w.Tail(m)) {
      start = {true, w.kept.size() - w.Tail(m) + s};
    } else {
      start = {false, FindFolded(text, folded, w.q)};
      exact.SawFolded(text, start.at);
    }
    // Loop test: the exact-case marker anywhere in the working text.
    if (seam.find(marker) == npos && exact.From(text, w.q) == npos) break;
    if (!TakeExtraction(w, start, closing, FindFolded, out)) break;
  }
  Finish(w, out);
}

void EmptyTagLoop(std::string_view text, std::string_view name, const LoopOutput& out) {
  const std::string marker = Marker(name);
  const std::size_t m = marker.size();
  Working w{{}, text, 0, {}};
  MarkerCache exact{marker, {}};
  for (;;) {
    const std::string& seam = w.Seam(m, m - 1);
    const std::size_t s = seam.find(marker);
    Start start;
    if (s != npos && s < w.Tail(m)) {
      start = {true, w.kept.size() - w.Tail(m) + s};
    } else {
      const std::size_t p = exact.From(text, w.q);
      if (p == npos) break;
      start = {false, p};
    }
    if (!TakeExtraction(w, start, "/>", FindExact, out)) break;
  }
  Finish(w, out);
}

}  // namespace

Extraction ExtractElements(std::string_view text, std::string_view name) {
  Extraction out;
  ElementLoop(text, name, {&out.entries, nullptr, nullptr, &out.rest, nullptr});
  return out;
}

Extraction ExtractEmptyTags(std::string_view text, std::string_view name) {
  Extraction out;
  EmptyTagLoop(text, name, {&out.entries, nullptr, nullptr, &out.rest, nullptr});
  return out;
}

TagTexts ListElements(std::string_view text, std::string_view name) {
  TagTexts entries;
  ElementLoop(text, name, {&entries, nullptr, nullptr, nullptr, nullptr});
  return entries;
}

TagTexts ListEmptyTags(std::string_view text, std::string_view name) {
  TagTexts entries;
  EmptyTagLoop(text, name, {&entries, nullptr, nullptr, nullptr, nullptr});
  return entries;
}

std::vector<Span> ListElementSpans(std::string_view text, std::string_view name) {
  std::vector<Span> spans;
  ElementLoop(text, name, {nullptr, nullptr, &spans, nullptr, nullptr});
  return spans;
}

std::vector<Span> ListEmptyTagSpans(std::string_view text, std::string_view name) {
  std::vector<Span> spans;
  EmptyTagLoop(text, name, {nullptr, nullptr, &spans, nullptr, nullptr});
  return spans;
}

ExtractionViews ExtractElementViews(std::string_view text, std::string_view name) {
  ExtractionViews out;
  ElementLoop(text, name, {nullptr, &out, nullptr, &out.rest, nullptr});
  return out;
}

void DeleteElements(std::string& text, std::string_view name) {
  ElementLoop(text, name, {nullptr, nullptr, nullptr, nullptr, &text});
}

void DeleteEmptyTags(std::string& text, std::string_view name) {
  EmptyTagLoop(text, name, {nullptr, nullptr, nullptr, nullptr, &text});
}

}  // namespace qvr
