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

inline std::size_t Get(const std::uint8_t*& p) {
  std::size_t value = *p & 0x7F;
  for (unsigned shift = 7; (*p++ & 0x80) != 0; shift += 7) {
    value |= static_cast<std::size_t>(*p & 0x7F) << shift;
  }
  return value;
}

}  // namespace placelist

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

  void push_back(std::size_t place) {
    placelist::Put(bytes_, place - last_);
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

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t size_ = 0;
  std::size_t last_ = 0;
};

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
