#include "body/subcomponentcalls.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "body/codelayout.h"
#include "scanner/search.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "scanner/vocabulary.h"
#include "sections/subcomponents.h"

namespace qvr {

namespace {

// A stretch of the body copied into the placed text, told to the trace when there is one.
void AppendCopied(std::string& out, std::string_view piece, TracedCopy* trace) {
  if (trace != nullptr) trace->Copied(out.size(), piece);
  out.append(piece);
}

constexpr std::string_view kTagMarker = kWebComponentTag.marker;
constexpr std::string_view kTagEnd = kEmptyTagEnd;

// Two independent polynomial hashes below 2^32, so every product fits in 64 bits. Built by
// prepending characters, which lets all candidates that end at one "/>" be hashed in one
// backward pass.
struct PrependHash {
  static constexpr std::uint64_t kMod1 = 4294967291u;
  static constexpr std::uint64_t kMod2 = 4294967279u;
  static constexpr std::uint64_t kBase1 = 1000003u;
  static constexpr std::uint64_t kBase2 = 2654435761u % kMod2;
  std::uint64_t h1 = 0, h2 = 0;
  std::uint64_t p1 = 1, p2 = 1;  // base powers for the current length

  void Prepend(char c) {
    const auto v = static_cast<std::uint64_t>(static_cast<unsigned char>(c)) + 1;
    h1 = (h1 + v * p1) % kMod1;
    h2 = (h2 + v * p2) % kMod2;
    p1 = p1 * kBase1 % kMod1;
    p2 = p2 * kBase2 % kMod2;
  }
  std::uint64_t Key() const { return h1 << 32 | h2; }
};

std::uint64_t HashOf(std::string_view s) {
  PrependHash h;
  for (std::size_t i = s.size(); i-- > 0;) h.Prepend(s[i]);
  return h.Key();
}

// The distinct tag texts with the statement each one runs. A lone candidate is looked up by
// its text; the candidates of markers that share one "/>" are nested suffixes of one span, so
// they are looked up by hash, which is made for the table on first need.
struct TagTable {
  struct Tag {
    std::string_view text;
    std::string statement;
  };
  std::vector<Tag> tags;  // sorted by text
  std::unordered_multimap<std::uint64_t, std::size_t> byHash;

  explicit TagTable(const std::vector<std::string_view>& list) {
    std::vector<std::string_view> texts;
    texts.reserve(list.size());
    for (const std::string_view t : list) {
      // A tag can only be found where it begins with the marker and runs to the first "/>";
      // the scanner's tags always have that shape.
      if (!t.starts_with(kTagMarker) || t.find(kTagEnd) != t.size() - kTagEnd.size()) continue;
      texts.push_back(t);
    }
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    tags.reserve(texts.size());
    for (const std::string_view t : texts) tags.push_back({t, BuildSubcomponentExecute(t)});
  }

  const Tag* FindText(std::string_view candidate) const {
    const auto it = std::lower_bound(tags.begin(), tags.end(), candidate,
                                     [](const Tag& t, std::string_view c) { return t.text < c; });
    return it != tags.end() && it->text == candidate ? &*it : nullptr;
  }

  const Tag* FindHashed(std::string_view candidate, std::uint64_t key) {
    if (byHash.empty()) {
      for (std::size_t i = 0; i < tags.size(); ++i) byHash.emplace(HashOf(tags[i].text), i);
    }
    const auto [from, to] = byHash.equal_range(key);
    for (auto it = from; it != to; ++it) {
      if (tags[it->second].text == candidate) return &tags[it->second];
    }
    return nullptr;
  }
};

// The markers that share the next "/>": their positions and, when there are several, the
// hashes of their candidates (marker through that "/>").
struct MarkerGroup {
  std::size_t end = 0;  // one past the "/>"
  std::vector<std::size_t> starts;
  std::vector<std::uint64_t> keys;
  std::size_t next = 0;  // first marker of the group not yet reached

  void Build(std::string_view text, std::size_t first, std::size_t close) {
    end = close + kTagEnd.size();
    starts.clear();
    keys.clear();
    next = 0;
    for (std::size_t p = first; p < close; p = Find(text, kTagMarker, p + 1)) starts.push_back(p);
    if (starts.size() == 1) return;
    keys.resize(starts.size());
    PrependHash h;
    std::size_t k = starts.size();
    for (std::size_t i = end; i-- > first;) {
      h.Prepend(text[i]);
      if (k > 0 && i == starts[k - 1]) keys[--k] = h.Key();
    }
  }

  const TagTable::Tag* Lookup(TagTable& table, std::string_view candidate, std::size_t k) const {
    return starts.size() == 1 ? table.FindText(candidate) : table.FindHashed(candidate, keys[k]);
  }
};

// First p in [from, limit) where text holds the two characters of pair ("<%" or "%>"); limit
// when none. Both hold a "%", which markup seldom holds: the search goes from one "%" to the
// next. The pair may end one character past limit, and the search goes no further: the limit
// is the next tag marker, and searching on to the end for every marker could cost the text.
std::size_t NextPair(std::string_view text, std::size_t from, std::size_t limit,
                     std::string_view pair) {
  const bool opening = pair[0] == '<';
  const std::size_t stop = std::min(limit + 1, text.size());  // a "%" may stand up to here
  for (std::size_t j = opening ? from + 1 : from; j < stop; ++j) {
    const void* hit = std::memchr(text.data() + j, '%', stop - j);
    if (hit == nullptr) break;
    j = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    if (opening && text[j - 1] == '<') return j - 1;
    if (!opening && j + 1 < stop && text[j + 1] == '>') return j;
  }
  return limit;
}

}  // namespace

// The plain walk (LiteralPlaceSubcomponentCalls in testing/references.h, which the randomised
// test beside this file and the fuzz target fuzz_body compare this with) goes through the
// body one character at a time, keeping the block state as the layout does, and tries every
// listed tag at every place: places times tags. This walk jumps from one "<WEBCOMPONENT" marker
// to the next and only looks at the one text that can match there, for the listed tags all
// run from the marker to the first "/>" after it. That candidate is looked up in a table of
// the distinct tags. Why the hashing: when many markers stand before one "/>" (a run of
// unterminated tags), their candidates all run to that "/>", and comparing each one with the
// tags would cost the square of the run's length; they are suffixes of one span, so one
// backward pass over it hashes them all, and only a candidate whose hash matches a tag's is
// compared byte for byte.
std::string PlaceSubcomponentCalls(std::string_view text, const std::vector<std::string_view>& tags,
                                   TracedCopy* trace) {
  if (tags.empty()) return std::string(text);
  TagTable table(tags);
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  MarkerGroup group;
  std::size_t marker = Find(text, kTagMarker);
  std::size_t copied = 0;
  bool inCode = false;
  std::size_t i = 0;
  while (i < text.size()) {
    if (i == marker) {
      if (group.next >= group.starts.size()) {
        const std::size_t close = Find(text, kTagEnd, i);
        if (close == std::string_view::npos) break;  // no tag can end anywhere after this
        group.Build(text, i, close);
      }
      const std::size_t k = group.next++;
      const std::string_view candidate = text.substr(i, group.end - i);
      marker = group.next < group.starts.size() ? group.starts[group.next]
                                                : Find(text, kTagMarker, group.end);
      if (const TagTable::Tag* tag = group.Lookup(table, candidate, k)) {
        AppendCopied(out, text.substr(copied, i - copied), trace);
        out.append(inCode ? CRLF : kCodeBlockOpen);
        if (trace != nullptr) trace->MadeFrom(out.size(), tag->statement.size(), candidate.data());
        out.append(tag->statement).append(inCode ? CRLF : kCodeBlockClose);
        i = copied = group.end;
        group.next = group.starts.size();
        if (marker < i) marker = Find(text, kTagMarker, i);
        continue;
      }
    }
    if (i == marker) {
      ++i;  // "<" then "W": no block marker starts here
      continue;
    }
    // Up to the next tag marker only the block state can change: jump to where it does.
    const std::size_t limit = std::min(marker, text.size());
    const std::size_t flip = NextPair(text, i, limit, inCode ? kCodeBlockClose : kCodeBlockOpen);
    if (flip == limit) {
      i = limit;
    } else {
      inCode = !inCode;
      i = flip + 1;
    }
  }
  AppendCopied(out, text.substr(copied), trace);
  return out;
}

// The left-to-right walk meets a listed tag at the start of each entry and, between entries, no
// marker at all (the loop's next entry starts at the first marker after the one before, and
// markers inside an entry are passed over with it); so only the block state between entries
// is walked.
namespace {

// The walk of PlaceListedCalls; statement(out, k) appends the call of the k-th tag.
template <typename Statement>
std::string PlaceListed(std::string_view text, const EntrySpans& tags, TracedCopy* trace,
                        Statement statement) {
  std::string out;
  out.reserve(text.size() + tags.size() * 8);
  bool inCode = false;
  std::size_t from = 0;
  for (std::size_t k = 0; k < tags.size(); ++k) {
    const Span tag = tags[k];
    for (std::size_t i = from;;) {
      const std::size_t flip =
          NextPair(text, i, tag.begin, inCode ? kCodeBlockClose : kCodeBlockOpen);
      if (flip == tag.begin) break;
      inCode = !inCode;
      i = flip + 1;
    }
    AppendCopied(out, text.substr(from, tag.begin - from), trace);
    out.append(inCode ? CRLF : kCodeBlockOpen);
    const std::size_t made = out.size();
    statement(out, k);
    if (trace != nullptr) trace->MadeFrom(made, out.size() - made, text.data() + tag.begin);
    out.append(inCode ? CRLF : kCodeBlockClose);
    from = tag.end;
  }
  AppendCopied(out, text.substr(from), trace);
  return out;
}

}  // namespace

std::string PlaceListedCalls(std::string_view text, const EntrySpans& tags, TracedCopy* trace) {
  return PlaceListed(text, tags, trace, [&](std::string& out, std::size_t k) {
    AppendSubcomponentExecute(out, text.substr(tags[k].begin, tags[k].end - tags[k].begin));
  });
}

std::string PlaceListedCalls(std::string_view text, const EntrySpans& tags,
                             std::span<const SubcomponentNames> names, TracedCopy* trace) {
  return PlaceListed(text, tags, trace, [&](std::string& out, std::size_t k) {
    AppendSubcomponentExecute(out, names[k]);
  });
}

}  // namespace qvr
