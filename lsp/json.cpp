#include "lsp/json.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "lsp/encodings.h"
#include "scanner/lanes.h"

namespace qvr {

namespace {

// Strings at least this long are decoded here; nlohmann's parser is quick enough below.
constexpr std::size_t kLongString = 64;

// The lanes of v that hold a '"' or a '\\' (and, when controls, a byte below 0x20).
lanes::Bytes SpecialLanes(lanes::Bytes v, bool controls) {
  using namespace lanes;
  Bytes hit = Equal(v, '"') | Equal(v, '\\');
  if (controls) hit |= reinterpret_cast<Bytes>(v < Splat(0x20));
  return hit;
}

// The first byte from at on that is special (SpecialLanes); text.size() when there is none.
std::size_t FindSpecial(std::string_view text, std::size_t at, bool controls) {
  using namespace lanes;
  for (; at + kLanes <= text.size(); at += kLanes) {
    const std::size_t lane = FirstSetLane(SpecialLanes(Load(text.data() + at), controls));
    if (lane != kLanes) return at + lane;
  }
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"' || c == '\\' || (controls && static_cast<unsigned char>(c) < 0x20)) return at;
  }
  return text.size();
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The four hex digits of a \u escape at token[at], or -1.
long HexQuad(std::string_view token, std::size_t at) {
  if (token.size() < at + 4) return -1;
  long value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const int d = Hex(token[at + i]);
    if (d < 0) return -1;
    value = value * 16 + d;
  }
  return value;
}

void AppendUtf8(std::string& out, long cp) {
  const auto put = [&](long b) { out.push_back(static_cast<char>(b)); };
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    put(0xC0 | (cp >> 6));
    put(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    put(0xE0 | (cp >> 12));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  } else {
    put(0xF0 | (cp >> 18));
    put(0x80 | ((cp >> 12) & 0x3F));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  }
}

// The escape at body[at] (a backslash) decoded onto out: the bytes it takes, 0 where JSON
// refuses it (an unknown escape, a lone surrogate), which is left to the parser to report.
std::size_t DecodeEscape(std::string_view body, std::size_t at, std::string& out) {
  if (at + 1 >= body.size()) return 0;
  switch (body[at + 1]) {
    case '"':
      out.push_back('"');
      return 2;
    case '\\':
      out.push_back('\\');
      return 2;
    case '/':
      out.push_back('/');
      return 2;
    case 'b':
      out.push_back('\b');
      return 2;
    case 'f':
      out.push_back('\f');
      return 2;
    case 'n':
      out.push_back('\n');
      return 2;
    case 'r':
      out.push_back('\r');
      return 2;
    case 't':
      out.push_back('\t');
      return 2;
    case 'u':
      break;
    default:
      return 0;
  }
  long cp = HexQuad(body, at + 2);
  if (cp < 0 || (cp >= 0xDC00 && cp <= 0xDFFF)) return 0;
  if (cp < 0xD800 || cp > 0xDBFF) {
    AppendUtf8(out, cp);
    return 6;
  }
  const long low = body.substr(at + 6, 2) == "\\u" ? HexQuad(body, at + 8) : -1;
  if (low < 0xDC00 || low > 0xDFFF) return 0;
  AppendUtf8(out, 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00));
  return 12;
}

bool HasHighByte(std::string_view token) {
  for (const char c : token) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

// The one-character escapes, by the character after the backslash; 0 for the others.
constexpr std::array<char, 128> kShortEscapes = [] {
  std::array<char, 128> t{};
  t['"'] = '"';
  t['\\'] = '\\';
  t['/'] = '/';
  t['b'] = '\b';
  t['f'] = '\f';
  t['n'] = '\n';
  t['r'] = '\r';
  t['t'] = '\t';
  return t;
}();

// Where a string is closed, from from on (the start of a character or an escape of it): at the
// first '"' that an even run of backslashes stands before; npos for none. The runs before two
// quotes never overlap, so the look back is linear too.
std::size_t ClosingQuote(std::string_view body, std::size_t from) {
  for (std::size_t q = body.find('"', from); q != std::string_view::npos;
       q = body.find('"', q + 1)) {
    std::size_t run = 0;
    while (q - run > from && body[q - run - 1] == '\\') ++run;
    if (run % 2 == 0) return q;
  }
  return std::string_view::npos;
}

// The rest of a long string, from from on, decoded onto text: runs copied whole and
// one-character escapes written in place, as a long text holds hundreds of thousands of line
// breaks. Its closing quote is found first, so that the room is made once and is the size of
// what is written (an escape never stands for more bytes than it takes), not grown and copied
// while tens of megabytes of pages are touched. Gives where its closing quote stands (npos for
// none) and clears valid at the first escape or byte that JSON refuses, after which the string
// is only walked to its end.
std::size_t DecodeLongRest(std::string_view body, std::size_t from, std::string& text,
                           bool& valid) {
  const std::size_t end = ClosingQuote(body, from);
  const std::size_t stop = end == std::string_view::npos ? body.size() : end;
  std::size_t size = text.size();
  text.resize(size + (stop - from));
  char* const out = text.data();
  while (from < stop) {
    std::size_t special = from;
    if (valid && from + lanes::kLanes <= stop) {
      // Sixteen bytes copied whole and kept up to the first that is special: a run between two
      // escapes (a short line of markup) costs no search and no call. The room holds them, as
      // what is written stays within what is read.
      const lanes::Bytes v = lanes::Load(body.data() + from);
      std::memcpy(out + size, &v, sizeof v);
      const std::size_t lane = lanes::FirstSetLane(SpecialLanes(v, true));
      size += lane;
      from += lane;
      if (lane == lanes::kLanes) continue;
      special = from;
    } else {
      special = FindSpecial(body.substr(0, stop), from, true);
      if (valid) {
        std::memcpy(out + size, body.data() + from, special - from);
        size += special - from;
      }
    }
    if (special >= stop) break;
    const char c = body[special];
    std::size_t taken = 0;
    if (c == '\\' && valid && special + 1 < body.size()) {
      const auto next = static_cast<unsigned char>(body[special + 1]);
      if (next < kShortEscapes.size() && kShortEscapes[next] != 0) {
        out[size++] = kShortEscapes[next];
        taken = 2;
      } else {
        std::string decoded;
        taken = DecodeEscape(body, special, decoded);
        std::memcpy(out + size, decoded.data(), decoded.size());
        size += decoded.size();
      }
    }
    if (taken == 0) {
      valid = false;
      taken = c == '\\' ? 2 : 1;
    }
    from = special + taken;
  }
  text.resize(size);
  return end;
}

// A string value decoded here: the how-manieth string of the body it is (keys counted).
struct Cut {
  std::size_t ordinal;
  std::string text;
};

// The first byte from at on that a JSON string cannot hold as it is; text.size() for none.
std::size_t FindEscapable(std::string_view text, std::size_t at) {
  using namespace lanes;
  for (; at + kLanes <= text.size(); at += kLanes) {
    const Bytes v = Load(text.data() + at);
    const Bytes hit = Equal(v, '"') | Equal(v, '\\') | reinterpret_cast<Bytes>(v < Splat(0x20)) |
                      reinterpret_cast<Bytes>(v >= Splat(static_cast<char>(0x80)));
    const std::size_t lane = FirstSetLane(hit);
    if (lane != kLanes) return at + lane;
  }
  for (; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) return at;
  }
  return text.size();
}

}  // namespace

std::optional<Json> ParseBody(std::string_view body) {
  // Every '"' outside a string begins one, so one walk finds every string of the body, each
  // decoded as its end is found; those kept are replaced by "" in what the parser reads.
  std::vector<Cut> cuts;
  std::string reduced, text;
  std::size_t copied = 0, ordinal = 0;
  for (std::size_t at = body.find('"'); at != std::string_view::npos;
       at = body.find('"', at), ++ordinal) {
    text.clear();
    bool valid = true;
    std::size_t end = std::string_view::npos;
    for (std::size_t from = at + 1; from < body.size();) {
      const std::size_t special = FindSpecial(body, from, true);
      if (valid) text.append(body.substr(from, special - from));
      if (special >= body.size()) break;
      if (body[special] == '"') {
        end = special;
        break;
      }
      std::size_t taken = 0;
      if (body[special] == '\\' && valid) taken = DecodeEscape(body, special, text);
      if (taken == 0) {
        valid = false;  // still walked to its end, as the parser reads it
        taken = body[special] == '\\' ? 2 : 1;
      }
      from = special + taken;
      if (valid && text.size() >= kLongString) {
        end = DecodeLongRest(body, from, text, valid);
        break;
      }
    }
    if (end == std::string_view::npos) break;  // no closing quote: the parser says so
    const std::size_t next = body.find_first_not_of(" \t\r\n", end + 1);
    const bool key = next != std::string_view::npos && body[next] == ':';
    const std::size_t size = end - at - 1;
    if (valid && !key && (size >= kLongString || HasHighByte(body.substr(at + 1, size)))) {
      reduced.append(body.substr(copied, at - copied)).append("\"\"");
      copied = end + 1;
      cuts.push_back({ordinal, std::move(text)});
      text = std::string();
    }
    at = end + 1;
  }
  if (!cuts.empty()) reduced.append(body.substr(copied));

  std::size_t seen = 0, next = 0;
  const Json::parser_callback_t put = [&](int, Json::parse_event_t event, Json& parsed) {
    const bool value = event == Json::parse_event_t::value && parsed.is_string();
    if (value || event == Json::parse_event_t::key) {
      if (next < cuts.size() && cuts[next].ordinal == seen) {
        if (value) parsed = std::move(cuts[next].text);
        ++next;
      }
      ++seen;
    }
    return true;
  };
  Json value = Json::parse(cuts.empty() ? body : std::string_view(reduced), put, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::string SerializeBody(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t special = FindEscapable(text, at);
    out.append(text.substr(at, special - at));
    if (special == text.size()) break;
    at = special;
    const auto c = static_cast<unsigned char>(text[at]);
    if (c >= 0x80) {
      const std::size_t valid = Utf8SequenceAt(text, at);
      if (valid != 0) {
        out.append(text.substr(at, valid));
        at += valid;
      } else {
        out.append("\xEF\xBF\xBD");
        at += Utf8MisfitAt(text, at);
      }
      continue;
    }
    ++at;
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\f':
        out.append("\\f");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      default:
        out.append("\\u00").push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xF]);
    }
  }
  out.push_back('"');
}

}  // namespace qvr
