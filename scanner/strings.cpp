/*
 * Builds changed copies of byte strings; the input stays as it was.
 */
#include "scanner/strings.h"

namespace qvr {

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperChar(c);
  return out;
}

std::string DeleteCrLfPairs(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // The end of out serves as a stack: in CR CR LF LF each LF takes one CR away.
    if (c == '\n' && !out.empty() && out.back() == '\r') {
      out.pop_back();
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace qvr
