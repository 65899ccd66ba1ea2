#include "lsp/json.h"

#include <vector>

#include "scanner/lanes.h"

namespace qvr {

namespace {

// Strings at least this long are decoded here; nlohmann's parser is quick enough below.
constexpr std::size_t kLongString = 64;

// The first byte from at on that is a '"' or a '\\' (and, when controls, a byte below 0x20);
// text.size() when there is none.
std::size_t FindSpecial(std::string_view text, std::size_t at, bool controls) {
  using namespace lanes;
  for (; at + kLanes <= text.size(); at += kLanes) {
    const Bytes v = Load(text.data() + at);
    Bytes hit = Equal(v, '"') | Equal(v, '\\');
    if (controls) hit |= reinterpret_cast<Bytes>(v < Splat(0x20));
    const std::size_t lane = FirstSetLane(hit);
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

// A string token's text (between its quotes) decoded as JSON decodes it; false where JSON
// refuses it (an unknown escape, a lone surrogate, a control byte), which is left to the
// parser to report.
bool DecodeString(std::string_view token, std::string& out) {
  out.clear();
  out.reserve(token.size());
  std::size_t at = 0;
  while (at < token.size()) {
    const std::size_t special = FindSpecial(token, at, true);
    out.append(token.substr(at, special - at));
    if (special == token.size()) break;
    if (token[special] != '\\' || special + 1 == token.size()) return false;
    at = special + 2;
    switch (token[special + 1]) {
      case '"':
        out.push_back('"');
        break;
      case '\\':
        out.push_back('\\');
        break;
      case '/':
        out.push_back('/');
        break;
      case 'b':
        out.push_back('\b');
        break;
      case 'f':
        out.push_back('\f');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'u': {
        long cp = HexQuad(token, at);
        if (cp < 0 || (cp >= 0xDC00 && cp <= 0xDFFF)) return false;
        at += 4;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          const long low = token.substr(at, 2) == "\\u" ? HexQuad(token, at + 2) : -1;
          if (low < 0xDC00 || low > 0xDFFF) return false;
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          at += 6;
        }
        AppendUtf8(out, cp);
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

bool HasHighByte(std::string_view token) {
  for (const char c : token) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

// A string value decoded here: the how-manieth string of the body it is (keys counted).
struct Cut {
  std::size_t ordinal;
  std::string text;
};

}  // namespace

std::optional<Json> ParseBody(std::string_view body) {
  // Every '"' outside a string begins one, so one walk finds every string of the body; those
  // decoded here are replaced by "" in what the parser reads.
  std::vector<Cut> cuts;
  std::string reduced;
  std::size_t copied = 0, ordinal = 0;
  for (std::size_t at = body.find('"'); at != std::string_view::npos;
       at = body.find('"', at), ++ordinal) {
    std::size_t end = at + 1;
    for (;;) {
      end = FindSpecial(body, end, false);
      if (end >= body.size() || body[end] == '"') break;
      end += 2;  // a backslash and the byte it escapes
    }
    if (end >= body.size()) break;  // no closing quote: the parser says so
    const std::string_view token = body.substr(at + 1, end - at - 1);
    const std::size_t next = body.find_first_not_of(" \t\r\n", end + 1);
    const bool key = next != std::string_view::npos && body[next] == ':';
    std::string text;
    if (!key && (token.size() >= kLongString || HasHighByte(token)) && DecodeString(token, text)) {
      reduced.append(body.substr(copied, at - copied)).append("\"\"");
      copied = end + 1;
      cuts.push_back({ordinal, std::move(text)});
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

}  // namespace qvr
