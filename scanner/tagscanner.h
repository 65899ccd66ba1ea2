// Finds tags, elements, attributes and element content by plain substring search.
// Tag and attribute names are passed in upper case and hold no "<", "/" or ">"; every result is an
// exact substring of the text searched (list entries: of the working text the list loop leaves).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qvr {

// Index of the ">" ending the first opening tag "<" + name (case counts), the first ">" after
// the "<" outside double quotes; npos when there is no such tag or it never ends.
std::size_t OpeningTagEnd(std::string_view text, std::string_view name);
// The same for the tag whose "<" stands at lt.
std::size_t TagEndAt(std::string_view text, std::size_t lt);
// An attribute is read in two steps, so that several can be read of one tag: the first opening
// tag of tagName (from its "<" through its ">"; empty without one), and from that the value of
// attrName (any case), as a view into it; empty (and not necessarily inside openingTag) when
// the attribute or its closing quote is missing.
std::string_view OpeningTag(std::string_view text, std::string_view tagName);
std::string_view AttributeView(std::string_view openingTag, std::string_view attrName);
// Several attributes of one tag (names in upper case, at most 32) from one look at it: values[k]
// is AttributeView(openingTag, names[k]).
void ReadAttributes(std::string_view openingTag, std::span<const std::string_view> names,
                    std::span<std::string_view> values);
// ReadAttributes of the first opening tag of tagName in text. A tag that never ends (a quote
// left open) has no attributes, but each value is then an empty view where it would begin on
// the tag's line, up to the next "<": the place that the map of the unit puts the lines made
// from it at.
void ReadAttributesOfTag(std::string_view text, std::string_view tagName,
                         std::span<const std::string_view> names,
                         std::span<std::string_view> values);
// The part of text between the first opening tag of name and the first "</NAME>" anywhere in
// text; empty when either is missing or the closing tag comes first.
std::string_view ElementContentView(std::string_view text, std::string_view name);

// What the list loop takes out of the text: elements (from the first marker in any case
// through the closing tag, matched ignoring case) or self-closing tags (from the marker through
// the first "/>").
enum class TagForm { kElement, kEmptyTag };

// The list loop: while the working text holds "<" + name (case counts), take the first
// element (or self-closing tag) out of it; the loop stops at the first extraction that finds
// nothing. Its entries, in document order, lie in text as spans: from the 0-based offset of an
// entry's first character to one past its last. An entry the loop joined across earlier
// extractions spans those too, and begins before the end of the entry before it; every other
// entry is text.substr(begin, end - begin). The text the loop leaves is text without the spans.
struct Span {
  std::size_t begin;
  std::size_t end;
  bool operator==(const Span&) const = default;
};

// The spans of a list's entries, read as a vector of Span. A list can hold an entry for every
// eight bytes of a template, so they are kept small, in blocks of 2048 that are never moved:
// growing the list touches no more memory than it keeps, where a vector that doubles touches
// the old room and the new at once. A block whose entries begin within 64 KB of its first and
// are shorter than 64 KB (dense tags, the lists that grow large) keeps 4 bytes an entry; any
// other, 8 (32-bit offsets). A span past 4 GB, or one that would make a block of 4-byte entries
// near it take 8, turns the whole list to 16-byte ones. The first block grows as it fills, so a
// short list is small.
class EntrySpans {
 public:
  // Walks the list in order, keeping its place in the block it reads, so that each step
  // decodes the next entry with no look-up of its block.
  class Iterator {
   public:
    // Forward, so that a vector filled from a range is made at its size once.
    using iterator_category = std::forward_iterator_tag;
    using value_type = Span;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Span;

    Iterator() = default;
    Iterator(const EntrySpans* list, std::size_t i) : list_(list), i_(i) { Enter(); }
    // The end, which is never read.
    struct AtEnd {};
    Iterator(const EntrySpans* list, std::size_t i, AtEnd) : list_(list), i_(i) {}
    Span operator*() const {
      if (step_ == 1) {
        const std::size_t begin = base_ + (*at_ >> 16);
        return {begin, begin + (*at_ & 0xFFFF)};
      }
      if (step_ == 2) return {at_[0], at_[1]};
      return list_->wideSpans_[i_];
    }
    Iterator& operator++() {
      ++i_;
      at_ += step_;
      if (at_ == stop_) Enter();
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& other) const { return i_ == other.i_; }
    std::size_t Index() const { return i_; }

   private:
    // Takes up the block entry i_ lies in; past the end (or in a wide list) it keeps none.
    void Enter() {
      if (i_ >= list_->size_ || list_->wide_) {
        at_ = stop_ = nullptr;
        step_ = 0;
        return;
      }
      const Block& b = list_->blocks_[i_ >> kBlockBits];
      step_ = b.longForm ? 2 : 1;
      base_ = b.base;
      at_ = b.words.data() + step_ * (i_ & kBlockMask);
      stop_ = b.words.data() + b.words.size();
    }

    const EntrySpans* list_ = nullptr;
    std::size_t i_ = 0;
    const std::uint32_t* at_ = nullptr;
    const std::uint32_t* stop_ = nullptr;
    std::size_t base_ = 0;
    std::size_t step_ = 0;  // words an entry: 1 or 2, 0 when wide or past the end
  };
  using iterator = Iterator;
  using const_iterator = Iterator;
  using value_type = Span;

  EntrySpans() = default;
  EntrySpans(const EntrySpans& other);
  // A moved list takes the other's blocks, which stay where they are, so the other is left
  // with this one's (empty, for the constructor).
  EntrySpans(EntrySpans&& other) noexcept { swap(other); }
  EntrySpans& operator=(const EntrySpans& other);
  EntrySpans& operator=(EntrySpans&& other) noexcept {
    swap(other);
    return *this;
  }
  ~EntrySpans() = default;
  EntrySpans(std::initializer_list<Span> spans) {
    for (const Span s : spans) push_back(s);
  }
  template <typename It>
  void assign(It first, It last) {
    clear();
    for (; first != last; ++first) push_back(*first);
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Span operator[](std::size_t i) const {
    if (wide_) return wideSpans_[i];
    const Block& b = blocks_[i >> kBlockBits];
    const std::size_t k = i & kBlockMask;
    if (b.longForm) return {b.words[2 * k], b.words[2 * k + 1]};
    const std::uint32_t w = b.words[k];
    const std::size_t begin = b.base + (w >> 16);
    return {begin, begin + (w & 0xFFFF)};
  }
  Span front() const { return (*this)[0]; }
  Span back() const { return (*this)[size_ - 1]; }
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, size_, Iterator::AtEnd{}}; }
  // out += the spans, in order.
  void AppendTo(std::vector<Span>& out) const {
    if (size_ == 0) return;
    std::size_t at = out.size();
    out.resize(at + size_);
    ForEachOfSome([&](Span s) { out[at++] = s; });
  }
  // each(span) for every span in order: the walk with the least work an entry, one loop a
  // block for its form. The test for an empty list (most lists of a component's walk) is kept
  // inline.
  template <typename Each>
  void ForEach(Each each) const {
    if (size_ != 0) ForEachOfSome(each);
  }

 private:
  template <typename Each>
  void ForEachOfSome(Each&& each) const {
    if (wide_) {
      for (const Span s : wideSpans_) each(s);
      return;
    }
    for (const Block& b : blocks_) {
      const std::uint32_t* w = b.words.data();
      const std::uint32_t* const stop = w + b.words.size();
      if (b.longForm) {
        for (; w != stop; w += 2) each(Span{w[0], w[1]});
        continue;
      }
      for (; w != stop; ++w) {
        const std::size_t begin = b.base + (*w >> 16);
        each(Span{begin, begin + (*w & 0xFFFF)});
      }
    }
  }

 public:
  // The common case inline: a dense entry into a block of 4-byte entries with room left.
  void push_back(Span s) {
    if (left_ != 0 && s.begin - base_ <= 0xFFFF && s.end - s.begin <= 0xFFFF) {
      last_->push_back(static_cast<std::uint32_t>((s.begin - base_) << 16 | (s.end - s.begin)));
      --left_;
      ++size_;
      return;
    }
    PushSlow(s);
  }
  // Keeps the first n spans.
  void Truncate(std::size_t n);
  // The first block's room is kept for the next list. Most lists a component's walk clears
  // are empty.
  void clear() {
    if (size_ != 0 || wide_) ClearSome();
  }
  void swap(EntrySpans& other) noexcept {
    blocks_.swap(other.blocks_);
    wideSpans_.swap(other.wideSpans_);
    std::swap(size_, other.size_);
    std::swap(wide_, other.wide_);
    std::swap(last_, other.last_);
    std::swap(base_, other.base_);
    std::swap(left_, other.left_);
  }
  bool operator==(const EntrySpans& other) const;

 private:
  struct Block {
    std::size_t base = 0;              // where its first entry begins
    std::vector<std::uint32_t> words;  // an entry's begin - base and size; or its begin and end
    bool longForm = false;
    std::size_t Count() const { return longForm ? words.size() / 2 : words.size(); }
  };
  static constexpr unsigned kBlockBits = 11;
  static constexpr std::size_t kBlock = std::size_t{1} << kBlockBits;
  static constexpr std::size_t kBlockMask = kBlock - 1;
  static constexpr std::size_t kNarrowMax = UINT32_MAX;
  void PushSlow(Span s);
  void ClearSome();
  void NewBlock();
  void Lengthen(Block& b);
  void PushWide(Span s);
  // The last block's words, base and room for 4-byte entries (0 when it has none left, keeps
  // 8-byte ones, or the list is wide), for push_back.
  void Refresh();

  std::vector<Block> blocks_;
  std::vector<Span> wideSpans_;  // all of them, once one is too wide for 32 bits
  std::size_t size_ = 0;
  bool wide_ = false;
  std::vector<std::uint32_t>* last_ = nullptr;
  std::size_t base_ = 0;
  std::size_t left_ = 0;
};

// The entries of one list loop over a text: where each lies, and the texts of those the loop
// joined, which the text does not hold in one piece (rare: damaged templates).
struct EntryList {
  EntrySpans spans;
  std::vector<std::pair<std::size_t, std::string>> joined;  // entry index, its text

  std::size_t size() const { return spans.size(); }
  bool empty() const { return spans.empty(); }
  // Entry i of the list over text: where no entry was joined, each is text where it lies.
  std::string_view Text(std::string_view text, std::size_t i) const {
    const Span s = spans[i];
    if (joined.empty() || i == 0 || s.begin >= spans[i - 1].end) {
      return text.substr(s.begin, s.end - s.begin);
    }
    return JoinedText(i);
  }
  // Entry i, one the loop joined across others.
  std::string_view JoinedText(std::size_t i) const;
};
// The list loop's entries.
EntryList ListEntries(std::string_view text, std::string_view name, TagForm form);

// text := the working text the loop leaves, which is also what deleting each entry's first
// occurrence in turn leaves of it, for elements and for self-closing tags, in place.
void DeleteElements(std::string& text, std::string_view name);
void DeleteEmptyTags(std::string& text, std::string_view name);

}  // namespace qvr
