#include "body/codelayout.h"

#include <cstdint>

#include "scanner/strutils.h"

namespace qvr {

namespace {

constexpr int kMarkupWidth = 40;

bool WindowIs(std::string_view t, std::size_t i, std::string_view marker) {
  return t.substr(i, 2) == marker;
}

}  // namespace

// One step per character. The CR LF pairs that isolate the markers come from the states of
// the two preceding steps: the first character of a run gets a break in front of it, and the
// second character of a run (the "%" of "<%", the ">" of "%>") a break behind it.
std::string LayoutCodeBlocks(std::string_view text) {
  const std::string_view t = TrimView(text);
  std::string result;
  std::string markup;
  std::string code;
  result.reserve(t.size() + t.size() / 8);
  bool inCode = false;
  bool prevCode = false;
  bool prev2Code = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char ch = t[i];
    if (!inCode && WindowIs(t, i, kCodeBlockOpen)) {
      inCode = true;
      result.append(WrapMarkup(markup, kMarkupWidth));
      markup.clear();
    }
    if (inCode && WindowIs(t, i, kCodeBlockClose)) {
      inCode = false;
      result.append(code);
      code.clear();
    }
    if (!inCode) {
      if (prevCode) markup.append(CRLF);
      markup.push_back(ch);
      if (prev2Code && ch == '>') markup.append(CRLF);
    } else {
      if (!prevCode) code.append(CRLF);
      code.push_back(ch);
      if (!prev2Code && ch == '%') code.append(CRLF);
    }
    prev2Code = prevCode;
    prevCode = inCode;
  }
  // The last run, markup or a block never closed, goes out unwrapped.
  result.append(code);
  result.append(markup);
  return result;
}

// The count restarts after every width-1 characters whether or not a break was made, so a
// tag straddling the break point only postpones the break by a whole period.
std::string WrapMarkup(std::string_view text, int width) {
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 2);
  bool inTag = false;
  std::int64_t counter = 1;
  for (const char ch : text) {
    if (ch == '<') inTag = true;
    if (ch == '>') inTag = false;
    ++counter;
    out.push_back(ch);
    if (counter == width) {
      if (!inTag) out.append(CRLF);
      counter = 1;
    }
  }
  return out;
}

}  // namespace qvr
