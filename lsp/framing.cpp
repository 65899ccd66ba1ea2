#include "lsp/framing.h"

#include <algorithm>
#include <new>

namespace qvr {

namespace {

constexpr std::string_view kEnd = "\r\n\r\n";
// A header is a few short lines; more bytes without the empty line are no header.
constexpr std::size_t kLongestHeader = 1 << 16;
// What the body is given room for at once: a length that no bytes follow claims no memory.
constexpr std::size_t kReserveAtOnce = std::size_t{1} << 26;

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The Content-Length of a header's lines, or why there is none.
std::optional<std::size_t> ContentLength(std::string_view header, std::string& malformed) {
  std::optional<std::size_t> length;
  while (!header.empty()) {
    const std::size_t eol = header.find("\r\n");
    const std::string_view line = header.substr(0, eol);
    header.remove_prefix(eol == std::string_view::npos ? header.size() : eol + 2);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      malformed = "header line without \":\"";
      return std::nullopt;
    }
    if (!SameName(Trimmed(line.substr(0, colon)), "Content-Length")) continue;
    const std::string_view digits = Trimmed(line.substr(colon + 1));
    if (digits.empty() || digits.size() > 15 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      malformed = "Content-Length is no number of bytes";
      return std::nullopt;
    }
    std::size_t value = 0;
    for (const char c : digits) value = value * 10 + static_cast<std::size_t>(c - '0');
    length = value;
  }
  if (!length) malformed = "header without Content-Length";
  return length;
}

}  // namespace

void MessageReader::Feed(std::string_view bytes) {
  while (!bytes.empty()) {
    if (skip_ > 0) {
      const std::size_t n = std::min(skip_, bytes.size());
      skip_ -= n;
      bytes.remove_prefix(n);
      if (skip_ == 0) ++dropped_;
      continue;
    }
    try {
      buffer_.append(bytes);
      return;
    } catch (const std::bad_alloc&) {
      // The buffer holds only the message being read (Next took the others), so that one is
      // dropped: what came of it, and the rest as it comes.
      const std::size_t have = inBody_ ? Unread().size() : 0;
      skip_ = inBody_ ? length_ - have : 0;
      if (skip_ == 0) ++dropped_;
      std::string().swap(buffer_);
      start_ = 0;
      inBody_ = false;
      if (skip_ == 0) return;  // a header that cannot be held: its bytes are lost with it
    }
  }
}

// The bytes taken are dropped from the front once they are most of the buffer, so that many
// small messages in one piece cost one move each, not one move of the rest each.
void MessageReader::Consume(std::size_t size) {
  start_ += size;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  } else if (start_ > buffer_.size() / 2) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
}

bool MessageReader::ReadHeader(std::string& malformed) {
  const std::size_t end = Unread().find(kEnd);
  if (end == std::string::npos) {
    if (Unread().size() <= kLongestHeader) return false;
    // Keep what could begin the empty line, drop the rest.
    Consume(Unread().size() - (kEnd.size() - 1));
    malformed = "header longer than " + std::to_string(kLongestHeader) + " bytes";
    return false;
  }
  const std::optional<std::size_t> length = ContentLength(Unread().substr(0, end), malformed);
  Consume(end + kEnd.size());
  if (!length) return false;
  length_ = *length;
  inBody_ = true;
  // A large body gets the buffer to itself, so that it is handed on without a copy.
  if (length_ > kLongestHeader) {
    buffer_.erase(0, start_);
    start_ = 0;
    try {
      buffer_.reserve(std::min(length_, kReserveAtOnce));
    } catch (const std::bad_alloc&) {
      // Feed finds out as the bytes come whether they fit.
    }
  }
  return true;
}

std::optional<Frame> MessageReader::Next() {
  if (dropped_ > 0) {
    --dropped_;
    Frame frame;
    frame.outOfMemory = true;
    return frame;
  }
  if (!inBody_) {
    std::string malformed;
    if (!ReadHeader(malformed)) {
      if (malformed.empty()) return std::nullopt;
      return Frame{"", std::move(malformed)};
    }
  }
  if (Unread().size() < length_) return std::nullopt;
  inBody_ = false;
  Frame frame;
  if (start_ == 0 && buffer_.size() == length_) {
    frame.body = std::move(buffer_);  // a large message is usually all there is: not copied
    buffer_.clear();
  } else {
    try {
      frame.body = std::string(Unread().substr(0, length_));
    } catch (const std::bad_alloc&) {
      frame.outOfMemory = true;
    }
    Consume(length_);
  }
  return frame;
}

std::string FramedMessage(std::string_view body) {
  std::string out = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  out.append(body);
  return out;
}

}  // namespace qvr
