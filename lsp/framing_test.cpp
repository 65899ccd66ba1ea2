/*
 * Checks that MessageReader cuts a byte stream into the same frames whatever the size of the
 * pieces, and that a malformed header is reported in its place with the next message still read.
 * Both tests feed their bytes through FramesOf and compare the frames in order.
 */
#include "lsp/framing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qvr {
namespace {

// Every frame of the bytes, fed in pieces of size.
std::vector<Frame> FramesOf(std::string_view bytes, std::size_t size) {
  MessageReader reader;
  std::vector<Frame> frames;
  // Next is drained after each piece because Feed requires it; substr shortens the last piece.
  for (std::size_t at = 0; at < bytes.size(); at += size) {
    reader.Feed(bytes.substr(at, size));
    while (std::optional<Frame> f = reader.Next()) frames.push_back(std::move(*f));
  }
  return frames;
}

TEST(MessageReader, MessagesComeWholeHoweverTheBytesArrive) {
  // The 70000 bytes exceed the 65536 above which ReadHeader clears the buffer's front for the
  // body.
  const std::string bytes = FramedMessage("{\"a\":1}") +
                            "content-length: 2\r\nContent-Type: application/vscode-jsonrpc; "
                            "charset=utf-8\r\n\r\n{}" +
                            FramedMessage("") + FramedMessage(std::string(70000, 'x'));
  // Size 1 splits the CR LF pairs; the full size puts all four messages into the buffer at once.
  for (const std::size_t size : {std::size_t{1}, std::size_t{3}, std::size_t{64}, bytes.size()}) {
    const std::vector<Frame> frames = FramesOf(bytes, size);
    ASSERT_EQ(frames.size(), 4u) << size;
    EXPECT_EQ(frames[0].body, "{\"a\":1}");
    EXPECT_EQ(frames[1].body, "{}");
    EXPECT_EQ(frames[2].body, "");
    EXPECT_EQ(frames[3].body, std::string(70000, 'x'));
    for (const Frame& f : frames) EXPECT_EQ(f.malformed, "");
  }
}

TEST(MessageReader, AMalformedHeaderIsSaidAndReadingGoesOnAfterIt) {
  struct Case {
    std::string header, malformed;
  };
  const Case cases[] = {
      {"Content-Length 5\r\n\r\n", "header line without \":\""},
      {"Content-Type: x\r\n\r\n", "header without Content-Length"},
      {"Content-Length: -3\r\n\r\n", "Content-Length is no number of bytes"},
      {"Content-Length: 12345678901234567\r\n\r\n", "Content-Length is no number of bytes"},
  };
  for (const Case& c : cases) {
    const std::vector<Frame> frames = FramesOf(c.header + FramedMessage("{}"), 4096);
    ASSERT_EQ(frames.size(), 2u) << c.header.substr(0, 40);
    EXPECT_EQ(frames[0].malformed, c.malformed);
    EXPECT_EQ(frames[1].body, "{}");
  }
  // Bytes that never end a header are dropped a block at a time, each block said once.
  const std::vector<Frame> frames =
      FramesOf(std::string(70000, 'z') + "\r\n\r\n" + FramedMessage("{}"), 4096);
  // After 17 pieces 69632 bytes are unread, the first count above 65536, and all but 3 are
  // dropped. Those 3 and the remaining 368 form one header line without a colon.
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].malformed, "header longer than 65536 bytes");
  EXPECT_EQ(frames[1].malformed, "header line without \":\"");
  EXPECT_EQ(frames[2].body, "{}");
}

}  // namespace
}  // namespace qvr
