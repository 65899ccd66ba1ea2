/*
 * Holds ParseBody and AppendJsonString to the behaviour of nlohmann's own parser and writer,
 * mostly on random strings put together from awkward pieces. The one intended difference is bytes
 * that are no UTF-8: ParseBody keeps them, and they are replaced only on the way out. The
 * generators have fixed seeds, so a failing round comes back on the next run.
 */
#include "lsp/json.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace qvr {
namespace {

// A JSON string token of random text: plain runs, every escape, UTF-8 of every length,
// written raw or escaped.
std::string RandomToken(std::mt19937& random, std::size_t pieces) {
  // Escaped quotes and backslashes try the search for a string's end, and the colon, comma and
  // brackets must count as plain text inside a string. The pair ud83d, ude00 is one character,
  // U+1F600, from twelve bytes of escape.
  const std::string parts[] = {"plain text ",
                               "\\\"",
                               "\\\\",
                               "\\/",
                               "\\b",
                               "\\f",
                               "\\n",
                               "\\r",
                               "\\t",
                               "\\u0041",
                               "\\u00e9",
                               "\\u20AC",
                               "\\ud83d\\ude00",
                               "\\u0000",
                               "Caf\xC3\xA9",
                               "\xE2\x82\xAC",
                               "\xF0\x9F\x98\x80",
                               "<%",
                               "%>",
                               ":",
                               ",",
                               "{",
                               "]"};
  std::string token = "\"";
  for (std::size_t i = 0; i < pieces; ++i) token += parts[random() % std::size(parts)];
  return token + "\"";
}

TEST(ParseBody, LongAndHighStringsDecodeAsTheJsonLibraryDecodesThem) {
  std::mt19937 random(5);
  for (int round = 0; round < 300; ++round) {
    // The text value has up to 399 pieces and so often passes the 64 bytes from which strings are
    // decoded apart, while the list mixes short strings, even empty ones, with longer ones. The
    // last key is long too, but keys are left to the parser; the space before its colon checks
    // that it is still seen as a key.
    const std::string body =
        "{\"jsonrpc\":\"2.0\",\"params\":{\"text\":" + RandomToken(random, random() % 400) +
        ",\"list\":[" + RandomToken(random, random() % 3) + " , " +
        RandomToken(random, random() % 40) + "],\"n\":1}, " + RandomToken(random, 30) + " : " +
        RandomToken(random, 2) + "}";
    const std::optional<Json> got = ParseBody(body);
    ASSERT_TRUE(got.has_value()) << body;
    EXPECT_EQ(*got, Json::parse(body)) << body;
  }
}

TEST(ParseBody, WhatJsonRefusesIsRefused) {
  // At 100 bytes the string is long enough to be cut out of what the parser reads. One with a bad
  // escape or control byte stays in, so that the parser meets it and refuses the body. Where the
  // string itself is good, as before the second value, the rest of the body must still be refused.
  const std::string longText(100, 'x');
  const std::string refused[] = {
      "{\"text\":\"" + longText + "\\q\"}",       // no such escape
      "{\"text\":\"" + longText + "\\ud800x\"}",  // a lone high surrogate
      "{\"text\":\"" + longText + "\\udc00\"}",   // a lone low surrogate
      "{\"text\":\"" + longText + "\\u12\"}",     // too few hex digits
      "{\"text\":\"" + longText + "\n\"}",        // a control byte unescaped
      "{\"text\":\"" + longText + "\"",           // unclosed object
      "{\"text\":\"" + longText,                  // unclosed string
      "{\"text\":\"" + longText + "\" \"x\"}",    // two values
      "{\"text\":\"" + longText + "\\",           // a backslash at the end
      "",
  };
  for (const std::string& body : refused) {
    EXPECT_EQ(ParseBody(body), std::nullopt) << body;
    // The library has to refuse the same body, which shows that the case is no rule of ParseBody's
    // own.
    EXPECT_TRUE(Json::parse(body, nullptr, false).is_discarded()) << body;
  }
}

TEST(ParseBody, BytesThatAreNoUtf8StayAsSentAndAreSentBackReplaced) {
  // Seven bytes are far below the long limit, so it is the byte E9 that has this value decoded
  // apart from the parser.
  const std::optional<Json> got = ParseBody("{\"text\":\"Caf\xE9 <%\"}");
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ((*got)["text"], "Caf\xE9 <%");
  EXPECT_EQ(SerializeBody(*got), "{\"text\":\"Caf\xEF\xBF\xBD <%\"}");
  const std::string longText(100, '\xE9');
  EXPECT_EQ((*ParseBody("[\"" + longText + "\"]"))[0], longText);
}

// Written without a value, a string comes out as the library writes it, invalid UTF-8 replaced
// alike (one U+FFFD for each longest start of a sequence).
TEST(AppendJsonString, WritesAsTheJsonLibraryWrites) {
  std::mt19937 random(9);
  // Pieces that are broken alone can join into good ones: F0 9F 98 followed by 80 is a whole
  // character. Others stay invalid, such as the surrogate ED A0 80 and the overlong C0 80. The
  // zero byte needs its length given, as a literal would end at it.
  const std::string parts[] = {"a",
                               "\"",
                               "\\",
                               "\n",
                               "\r",
                               "\t",
                               "\b",
                               "\f",
                               std::string(1, '\0'),
                               "\x01",
                               "\x1F",
                               "\x7F",
                               "Caf\xC3\xA9",
                               "\xE9",
                               "\xF0\x9F\x98\x80",
                               "\xF0\x9F\x98",
                               "\xE2\x82",
                               "\xED\xA0\x80",
                               "\xC0\x80",
                               "\xF4\x90",
                               "\x80",
                               "\xFF",
                               "plain text run ",
                               "/"};
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    // Between 0 and 11 pieces, so the empty string is tried as well.
    for (std::size_t i = random() % 12; i > 0; --i) text += parts[random() % std::size(parts)];
    std::string written;
    AppendJsonString(written, text);
    // These are the dump settings of SerializeBody, so the two ways of writing a string are held
    // together.
    ASSERT_EQ(written, Json(text).dump(-1, ' ', false, Json::error_handler_t::replace)) << text;
  }
}

}  // namespace
}  // namespace qvr
