/*
 * Turns a document's URI into a file path or a name. Both functions cut the raw URI at its
 * delimiters first and decode percent escapes last, so an escaped "%2F" or "%3F" ends up as a
 * plain character and never splits anything. A URI without a usable path is answered with an empty
 * string, not an error.
 */
#include "lsp/uris.h"

namespace qvr {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent escapes decoded; a "%" that begins none stays as it is.
std::string Decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text, so a "%" in the last two places is copied as it is.
    const int high = text[i] == '%' && i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
    if (low >= 0) {
      out.push_back(static_cast<char>(high * 16 + low));
      // Decoded output is not read again: "%2541" gives "%41", not "A".
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace

std::string PathOfUri(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.size() < kScheme.size()) return "";
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    const char c = uri[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kScheme[i]) return "";
  }
  std::string_view rest = uri.substr(kScheme.size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return "";
  const std::string_view host = rest.substr(0, slash);
  if (!host.empty() && host != "localhost") return "";
  rest.remove_prefix(slash);
  rest = rest.substr(0, rest.find_first_of("?#"));
  std::string path = Decoded(rest);
  // A NUL would end the path early in every call that opens it.
  if (path.find('\0') != std::string::npos) return "";
  return path;
}

std::string NameOfUri(std::string_view uri) {
  const std::string_view path = uri.substr(0, uri.find_first_of("?#"));
  // A path ending in "/" gives an empty name.
  const std::size_t cut = path.find_last_of("/:");
  return Decoded(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

}  // namespace qvr
