// Increasing lists of offsets and of stretches, kept as the differences between them, seven
// bits a byte: a list of the places of a marker in a body costs a byte or two a place however
// dense the markers stand, and is read in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "scanner/tagscanner.h"

namespace qvr {

namespace placelist {

inline void Put(std::vector<std::uint8_t>& bytes, std::size_t value) {
  while (value >= 0x80) {
    bytes.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  bytes.push_back(static_cast<std::uint8_t>(value));
}

// Past the value at p.
inline const std::uint8_t* Skip(const std::uint8_t* p) {
  while ((*p & 0x80) != 0) ++p;
  return p + 1;
}

inline std::size_t Get(const std::uint8_t*& p) {
  std::size_t value = *p & 0x7F;
  for (unsigned shift = 7; (*p++ & 0x80) != 0; shift += 7) {
    value |= static_cast<std::size_t>(*p & 0x7F) << shift;
  }
  return value;
}

}  // namespace placelist

class PlaceView;

// Offsets in increasing order (each at least the one before).
class PlaceList {
 public:
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::size_t;

    Iterator() = default;
    Iterator(const std::uint8_t* p, std::size_t left) : p_(p), left_(left) { Read(); }
    std::size_t operator*() const { return value_; }
    Iterator& operator++() {
      --left_;
      Read();
      return *this;
    }
    bool operator==(const Iterator& other) const { return left_ == other.left_; }

   private:
    void Read() {
      if (left_ > 0) value_ += placelist::Get(p_);
    }
    const std::uint8_t* p_ = nullptr;
    std::size_t left_ = 0;
    std::size_t value_ = 0;
  };

  // Most places stand within 128 of the one before: that byte is put inline, a longer
  // difference in a call, so the walks that collect places keep their loops small.
  void push_back(std::size_t place) {
    const std::size_t difference = place - last_;
    if (difference < 0x80) {
      bytes_.push_back(static_cast<std::uint8_t>(difference));
    } else {
      PutLong(difference);
    }
    last_ = place;
    ++size_;
  }
  void clear() {
    bytes_.clear();
    size_ = 0;
    last_ = 0;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Iterator begin() const { return {bytes_.data(), size_}; }
  Iterator end() const { return {nullptr, 0}; }

  // The places in [lo, hi), less lo, appended to stream as a list PlaceView::Read reads back:
  // its count and, unless that is 0, its size in bytes and its differences. Only the first
  // difference changes, so the rest is copied as it is.
  void AppendRangeTo(std::vector<std::uint8_t>& stream, std::size_t lo, std::size_t hi) const;
  // The same read in place, without a copy: the first difference in the range is written
  // again, padded to the bytes it had (which reading allows), so from then on the list is read
  // through the view alone, for as long as it lives.
  PlaceView Rebase(std::size_t lo, std::size_t hi);
  std::size_t Bytes() const { return bytes_.size(); }

 private:
  friend class PlaceView;
  [[gnu::noinline]] void PutLong(std::size_t difference) { placelist::Put(bytes_, difference); }
  std::vector<std::uint8_t> bytes_;
  std::size_t size_ = 0;
  std::size_t last_ = 0;
};

// A list of places kept in a stream of several (PlaceList::AppendRangeTo), read in place.
class PlaceView {
 public:
  PlaceView() = default;
  explicit PlaceView(const PlaceList& list);
  // The list that starts at p, which is moved past it.
  static PlaceView Read(const std::uint8_t*& p) {
    PlaceView view;
    view.size_ = placelist::Get(p);
    if (view.size_ == 0) return view;
    const std::size_t bytes = placelist::Get(p);
    view.bytes_ = p;
    p += bytes;
    return view;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  PlaceList::Iterator begin() const { return {bytes_, size_}; }
  PlaceList::Iterator end() const { return {nullptr, 0}; }

 private:
  PlaceView(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
  friend class PlaceList;
  const std::uint8_t* bytes_ = nullptr;
  std::size_t size_ = 0;
};

inline PlaceView::PlaceView(const PlaceList& list) : PlaceView(list.bytes_.data(), list.size_) {}

inline PlaceView PlaceList::Rebase(std::size_t lo, std::size_t hi) {
  const std::uint8_t* p = bytes_.data();
  const std::uint8_t* at = p;
  std::size_t i = 0, value = 0;
  for (; i < size_; ++i) {  // to the first place at or after lo, at its difference
    at = p;
    value += placelist::Get(p);
    if (value >= lo) break;
  }
  if (i == size_ || value >= hi) return {};
  std::size_t count = size_ - i;
  if (last_ >= hi) {
    count = 1;
    for (std::size_t v = value; i + count < size_; ++count) {
      v += placelist::Get(p);
      if (v >= hi) break;
    }
  }
  // The new difference is at most the old one (the place before, if any, is below lo), so it
  // fits the old one's bytes.
  std::uint8_t* w = bytes_.data() + (at - bytes_.data());
  const auto n = static_cast<std::size_t>(placelist::Skip(at) - w);
  std::size_t d = value - lo;
  for (std::size_t k = 0; k < n; ++k, d >>= 7) {
    w[k] = static_cast<std::uint8_t>((d & 0x7F) | (k + 1 < n ? 0x80 : 0));
  }
  return PlaceView(w, count);
}

inline void PlaceList::AppendRangeTo(std::vector<std::uint8_t>& stream, std::size_t lo,
                                     std::size_t hi) const {
  const std::uint8_t* p = bytes_.data();
  const std::uint8_t* const end = p + bytes_.size();
  std::size_t i = 0, value = 0;
  for (; i < size_; ++i) {  // to the first place at or after lo, p after its difference
    value += placelist::Get(p);
    if (value >= lo) break;
  }
  if (i == size_ || value >= hi) {
    stream.push_back(0);  // an empty list is its count alone
    return;
  }
  const std::uint8_t* rest = p;
  std::size_t count = 1;
  if (last_ < hi) {
    count = size_ - i;
    p = end;
  } else {
    for (std::size_t v = value; i + count < size_; ++count) {
      const std::uint8_t* at = p;
      v += placelist::Get(p);
      if (v >= hi) {
        p = at;
        break;
      }
    }
  }
  placelist::Put(stream, count);
  std::uint8_t first[10];
  std::size_t firstSize = 0;
  for (std::size_t d = value - lo;; d >>= 7) {
    first[firstSize++] = static_cast<std::uint8_t>(d >= 0x80 ? d | 0x80 : d);
    if (d < 0x80) break;
  }
  placelist::Put(stream, firstSize + static_cast<std::size_t>(p - rest));
  stream.insert(stream.end(), first, first + firstSize);
  stream.insert(stream.end(), rest, p);
}

// Stretches in increasing order, none beginning before the one before ends.
class SpanList {
 public:
  // Reads the stretches in order: Span() is the current one while !Done().
  class Reader {
   public:
    explicit Reader(const SpanList& list) : p_(list.bytes_.data()), left_(list.size_) { Read(); }
    bool Done() const { return left_ == 0; }
    const qvr::Span& Span() const { return span_; }
    void Next() {
      --left_;
      Read();
    }

   private:
    void Read() {
      if (left_ == 0) return;
      span_.begin = span_.end + placelist::Get(p_);
      span_.end = span_.begin + placelist::Get(p_);
    }
    const std::uint8_t* p_;
    std::size_t left_;
    qvr::Span span_{0, 0};
  };

  // What the list holds at a moment, to cut it back to later.
  struct Mark {
    std::size_t bytes = 0, size = 0, last = 0;
  };
  Mark Marked() const { return {bytes_.size(), size_, last_}; }
  void Truncate(const Mark& mark) {
    bytes_.resize(mark.bytes);
    size_ = mark.size;
    last_ = mark.last;
  }

  void push_back(Span span) {
    placelist::Put(bytes_, span.begin - last_);
    placelist::Put(bytes_, span.end - span.begin);
    last_ = span.end;
    ++size_;
  }
  void clear() {
    bytes_.clear();
    size_ = 0;
    last_ = 0;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void swap(SpanList& other) noexcept {
    bytes_.swap(other.bytes_);
    std::swap(size_, other.size_);
    std::swap(last_, other.last_);
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t size_ = 0;
  std::size_t last_ = 0;  // where the last stretch ends
};

}  // namespace qvr
