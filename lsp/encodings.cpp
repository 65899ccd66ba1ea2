#include "lsp/encodings.h"

#include <algorithm>

#include "scanner/lanes.h"

namespace qvr {

namespace {

// The bytes a sequence has by its first byte, and the range its second byte must lie in; size
// 0 for a byte that begins none.
struct Lead {
  std::size_t size;
  unsigned char low, high;
};
Lead LeadOf(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  return {0, 0, 0};
}

// How many bytes from text[at] follow the sequence's rules, up to its size.
std::size_t FittingBytes(std::string_view text, std::size_t at, const Lead& lead) {
  std::size_t fit = 1;
  for (; fit < lead.size && at + fit < text.size(); ++fit) {
    const auto b = static_cast<unsigned char>(text[at + fit]);
    const bool ok = fit == 1 ? b >= lead.low && b <= lead.high : b >= 0x80 && b <= 0xBF;
    if (!ok) break;
  }
  return fit;
}

// One character from text[at]: its bytes and its UTF-16 units.
struct Step {
  std::size_t bytes, units;
};
Step StepAt(std::string_view text, std::size_t at) {
  const std::size_t size = Utf8SequenceAt(text, at);
  if (size == 0) return {1, 1};
  return {size, size == 4 ? 2u : 1u};
}

}  // namespace

std::size_t Utf8SequenceAt(std::string_view text, std::size_t at) {
  const auto b = static_cast<unsigned char>(text[at]);
  if (b < 0x80) return 1;
  const Lead lead = LeadOf(b);
  if (lead.size == 0) return 0;
  return FittingBytes(text, at, lead) == lead.size ? lead.size : 0;
}

std::size_t Utf8MisfitAt(std::string_view text, std::size_t at) {
  const Lead lead = LeadOf(static_cast<unsigned char>(text[at]));
  return lead.size == 0 ? 1 : FittingBytes(text, at, lead);
}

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
    // Sixteen bytes of ASCII at once (a lane's top bit is set only for a byte of 0x80 or more):
    // markup lines are long, and the findings on them many.
    if (bytes_ + lanes::kLanes <= bytes && !lanes::AnySet(lanes::Load(line.data() + bytes_))) {
      bytes_ += lanes::kLanes;
      units_ += lanes::kLanes;
      continue;
    }
    const Step s = StepAt(line, bytes_);
    bytes_ += s.bytes;
    units_ += s.units;
  }
  // A place inside a character (the checker's column is a byte) counts the character whole.
  return units_;
}

}  // namespace qvr
