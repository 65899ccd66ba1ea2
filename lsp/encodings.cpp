#include "lsp/encodings.h"

#include <algorithm>

namespace qvr {

namespace {

// The length of the valid UTF-8 sequence at text[at], 0 when the bytes there are none (a
// stray continuation byte, an overlong form, a surrogate, a sequence cut short).
std::size_t SequenceAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char b = byte(0);
  if (b < 0x80) return 1;
  std::size_t size = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    size = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    size = 3;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    size = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() - at < size || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < size; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return size;
}

// One character from text[at]: its bytes and its UTF-16 units.
struct Step {
  std::size_t bytes, units;
};
Step StepAt(std::string_view text, std::size_t at) {
  const std::size_t size = SequenceAt(text, at);
  if (size == 0) return {1, 1};
  return {size, size == 4 ? 2u : 1u};
}

}  // namespace

std::string_view EncodingName(PositionEncoding encoding) {
  return encoding == PositionEncoding::kUtf8 ? "utf-8" : "utf-16";
}

std::size_t UnitsOf(std::string_view line, std::size_t bytes, PositionEncoding encoding) {
  UnitCounter counter(encoding);
  return counter.Count(0, line, bytes);
}

std::size_t BytesOf(std::string_view line, std::size_t units, PositionEncoding encoding) {
  if (encoding == PositionEncoding::kUtf8) return std::min(units, line.size());
  std::size_t at = 0, counted = 0;
  while (at < line.size()) {
    const Step s = StepAt(line, at);
    if (counted + s.units > units) break;
    counted += s.units;
    at += s.bytes;
  }
  return at;
}

std::size_t UnitCounter::Count(std::size_t lineNumber, std::string_view line, std::size_t bytes) {
  bytes = std::min(bytes, line.size());
  if (encoding_ == PositionEncoding::kUtf8) return bytes;
  if (lineNumber != line_ || bytes < bytes_) {
    line_ = lineNumber;
    bytes_ = units_ = 0;
  }
  while (bytes_ < bytes) {
    const Step s = StepAt(line, bytes_);
    bytes_ += s.bytes;
    units_ += s.units;
  }
  // A place inside a character (the checker's column is a byte) counts the character whole.
  return units_;
}

}  // namespace qvr
