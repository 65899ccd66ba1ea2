// The protocol's framing: each message is a header of "Name: value" lines ended by an empty
// line, "Content-Length" giving the size in bytes of the JSON body that follows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qvr {

// A message taken from the input: its body, or why its header was no header, or that it did
// not fit in memory.
struct Frame {
  std::string body;
  std::string malformed;     // "" for a message
  bool outOfMemory = false;  // the message was dropped: the memory left could not hold it
};

// Takes the bytes as they come, in any pieces, and hands out whole messages in order. A
// message too large for the memory left is dropped as its bytes come, and said in its place.
class MessageReader {
 public:
  // Bytes after those fed before; Next must have been asked until it gave nothing.
  void Feed(std::string_view bytes);
  // The next whole message, or a malformed header (which is dropped, and reading goes on
  // after it); nothing until more bytes are fed.
  std::optional<Frame> Next();
  // Bytes fed that are not yet a whole message.
  bool Pending() const { return start_ < buffer_.size(); }

 private:
  bool ReadHeader(std::string& malformed);
  std::string_view Unread() const { return std::string_view(buffer_).substr(start_); }
  void Consume(std::size_t size);

  std::string buffer_;
  std::size_t start_ = 0;   // of the bytes not yet taken
  std::size_t length_ = 0;  // of the body, once its header is read
  bool inBody_ = false;
  std::size_t skip_ = 0;     // bytes of a dropped message still to come
  std::size_t dropped_ = 0;  // messages dropped and not yet said
};

// body framed with its header.
std::string FramedMessage(std::string_view body);

}  // namespace qvr
