#include "scanner/textsink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qvr {
namespace {

TEST(TextSink, ValuesGetCrLfLineBreaks) {
  struct Case {
    std::string value, normalized;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"\nT", "\r\nT"},
      {"a\r\nb", "a\r\nb"},
      {"a\rb\nc", "a\r\nb\r\nc"},
      {"\n\r", "\r\n\r\n"},
      {"\r", "\r\n"},
      {"", ""},
      {"x\r\r\n\n", "x\r\n\r\n\r\n"},
  };
  for (const Case& c : cases) {
    TextSink normalized;
    normalized.append("<").AppendValue(c.value).append(">");
    EXPECT_EQ(normalized.Text(), "<" + c.normalized + ">") << c.value;
    TextSink asWritten(TextSink::Values::kAsWritten);
    asWritten.AppendValue(c.value);
    EXPECT_EQ(asWritten.Text(), c.value);
  }
}

// The buffer is handed on whenever it fills, an append as large as the buffer goes straight
// through, and what arrives is the text in order, whatever the pieces were.
TEST(TextSink, DrainsThroughABoundedBuffer) {
  struct Drained {
    std::string text;
    std::vector<std::size_t> sizes;
  } drained;
  const auto drain = [](void* target, std::string_view bytes) {
    auto* d = static_cast<Drained*>(target);
    d->text.append(bytes);
    d->sizes.push_back(bytes.size());
  };
  std::string want;
  {
    TextSink sink(8, drain, &drained);
    for (const std::string piece : {"abc", "defgh", "i", "0123456789AB", "", "xyz", "\n"}) {
      sink.AppendValue(piece);
      want += piece == "\n" ? "\r\n" : piece;
    }
    sink.push_back('!');
    want += '!';
    sink.Flush();
    sink.Flush();  // nothing left: no empty piece
  }
  EXPECT_EQ(drained.text, want);
  for (const std::size_t size : drained.sizes) EXPECT_GT(size, 0u);
  EXPECT_EQ(drained.sizes, (std::vector<std::size_t>{8, 1, 12, 6}));
}

}  // namespace
}  // namespace qvr
