#include "body/codelayout.h"

#include <cstring>

#include "scanner/search.h"
#include "scanner/strings.h"

namespace qvr {

namespace {

constexpr int kMarkupWidth = 40;

bool WindowIs(std::string_view t, std::size_t i, std::string_view marker) {
  return t[i] == marker[0] && i + 1 < t.size() && t[i + 1] == marker[1];
}

// First position from i on where the window equals the marker; t.size() when there is none.
std::size_t NextWindow(std::string_view t, std::size_t i, std::string_view marker) {
  while (i < t.size()) {
    const void* hit = std::memchr(t.data() + i, marker[0], t.size() - i);
    if (hit == nullptr) break;
    i = static_cast<std::size_t>(static_cast<const char*>(hit) - t.data());
    if (i + 1 < t.size() && t[i + 1] == marker[1]) return i;
    ++i;
  }
  return t.size();
}

}  // namespace

// The count restarts after every width-1 characters whether or not a break was made, so a
// tag straddling the break point only postpones the break by a whole period. Only the tag
// flag at the end of each period matters: it is set by the period's last "<" or ">", or
// carried over when the period holds neither.
void AppendWrapped(std::string& out, std::string_view text, int width) {
  if (width < 2) {  // the counter, past 1 at once, never meets it
    out.append(text);
    return;
  }
  const auto period = static_cast<std::size_t>(width - 1);
  bool inTag = false;
  std::size_t from = 0;
  for (; text.size() - from >= period; from += period) {
    const std::string_view piece = text.substr(from, period);
    const std::size_t last = FindLastOfTwo(piece, '<', '>');
    if (last != std::string_view::npos) inTag = piece[last] == '<';
    out.append(piece);
    if (!inTag) out.append(CRLF);
  }
  out.append(text.substr(from));
}

// One step per character. The CR LF pairs that isolate the markers come from the states of
// the two preceding steps: the first character of a run gets a break in front of it, and the
// second character of a run (the "%" of "<%", the ">" of "%>") a break behind it. Once the
// last two steps were in the current state, a step does nothing but append its character
// until the window shows the marker that ends the run, so such stretches go in one piece.
// Code runs are never changed and start only once the markup before them is written, so
// they go straight into the result; markup waits in its buffer to learn whether it is wrapped.
std::string LayoutCodeBlocks(std::string_view text) {
  const std::string_view t = TrimView(text);
  std::string result;
  std::string markup;
  result.reserve(t.size() + t.size() / 8);
  bool inCode = false;
  bool prevCode = false;
  bool prev2Code = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (inCode == prevCode && prevCode == prev2Code) {
      const std::size_t end = NextWindow(t, i, inCode ? kCodeBlockClose : kCodeBlockOpen);
      (inCode ? result : markup).append(t.substr(i, end - i));
      i = end;
      if (i == t.size()) break;
    }
    const char ch = t[i];
    if (!inCode && WindowIs(t, i, kCodeBlockOpen)) {
      inCode = true;
      AppendWrapped(result, markup, kMarkupWidth);
      markup.clear();
    }
    if (inCode && WindowIs(t, i, kCodeBlockClose)) inCode = false;
    if (!inCode) {
      if (prevCode) markup.append(CRLF);
      markup.push_back(ch);
      if (prev2Code && ch == '>') markup.append(CRLF);
    } else {
      if (!prevCode) result.append(CRLF);
      result.push_back(ch);
      if (!prev2Code && ch == '%') result.append(CRLF);
    }
    prev2Code = prevCode;
    prevCode = inCode;
  }
  // The last run, markup or a block never closed, goes out unwrapped.
  result.append(markup);
  return result;
}

}  // namespace qvr
