// Puts every code-block marker on a line of its own and cuts markup before a block into
// short lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "scanner/lanes.h"
#include "scanner/search.h"
#include "scanner/vocabulary.h"

namespace qvr {

std::string LayoutCodeBlocks(std::string_view text);

// The laid-out text as what it is made of, without making it: the text trimmed (t), then
// target.Text(from, to) for each stretch of t's characters and target.Break(at, chars) for
// line break characters put in before t[at] (a CR LF, or its CR or LF alone where the markup
// cut falls between them), in order. LayoutCodeBlocks is what these make when written out.
// Where the places of every "<%" in t are known already, nextOpen(i) can give the first at or
// after i (t.size() when there is none); asked with i increasing.
template <typename Out, typename NextOpen>
void WalkLayout(std::string_view t, Out& target, NextOpen nextOpen);
template <typename Out>
void WalkLayout(std::string_view t, Out& target);

namespace layout {

// First position from i on where the window equals the marker; t.size() when there is none.
std::size_t NextWindow(std::string_view t, std::size_t i, std::string_view marker);

// NextWindow(t, i, "%>"), the first block of characters looked at in place: most code blocks
// are short.
inline std::size_t NextClose(std::string_view t, std::size_t i) {
  using namespace lanes;
  if (i + kLanes + 1 <= t.size()) {
    const char* at = t.data() + i;
    const Bytes hits =
        Equal(Load(at), kCodeBlockClose[0]) & Equal(Load(at + 1), kCodeBlockClose[1]);
    const std::size_t lane = FirstSetLane(hits);
    if (lane != kLanes) return i + lane;
    i += kLanes;
  }
  return NextWindow(t, i, kCodeBlockClose);
}

// A markup run cut into lines of 39 characters (the line breaks put in count as two), with a
// break after each whose last "<" or ">" is not a "<" (or that has neither after such a one),
// as WrapMarkup (in the tests) cuts the markup it is given with width 40. The run is the
// stretch [from, to) of t, after a code block the "%>" at close (npos: none) and the line
// breaks put in around it.
template <typename Out>
void WrapRun(std::string_view t, std::size_t close, std::size_t from, std::size_t to, Out& out) {
  constexpr std::size_t kPeriod = 39;
  std::size_t used = 0;  // characters of the current line
  bool inTag = false;
  const auto endOfLine = [&](std::size_t at) {
    if (!inTag) out.Break(at, "\r\n");
    used = 0;
  };
  const auto lineBreak = [&](std::size_t at) {
    if (used + 1 == kPeriod) {  // the line ends between the CR and the LF
      out.Break(at, "\r");
      endOfLine(at);
      out.Break(at, "\n");
      ++used;
    } else {
      out.Break(at, "\r\n");
      used += 2;
      if (used == kPeriod) endOfLine(at);
    }
  };
  const auto text = [&](std::size_t a, std::size_t b) {
    while (a < b) {
      const std::size_t e = std::min(b, a + (kPeriod - used));
      const std::size_t last = FindLastOfTwo(t.substr(a, e - a), '<', '>');
      if (last != std::string_view::npos) inTag = t[a + last] == '<';
      out.Text(a, e);
      used += e - a;
      a = e;
      if (used == kPeriod) endOfLine(e);
    }
  };
  if (close != std::string_view::npos) {
    lineBreak(close);
    text(close, close + kCodeBlockClose.size());
    lineBreak(close + kCodeBlockClose.size());
  }
  text(from, to);
}

}  // namespace layout

// The runs of the laid-out text, for a walker that takes a run as a whole: runs.Wrapped(close,
// from, to) for a markup run a block follows, which is cut (WrapRun); runs.Open(open, size) for
// a block's marker, which stands on a line of its own (size 2, "<%"; size 1, the "<" of a
// "<%>", which closes at its own "%"); runs.Code(from, to) for its code; runs.Last(close, from,
// to) for the markup run no block follows, which goes out as it is. close is the "%>" the
// markup run begins with, npos for the first one. nextOpen(i) gives the first "<%" at or after
// i, t.size() when there is none.
//
// The rule takes one step per character, with a window of two, and the CR LF pairs that
// isolate the markers come from the states of the two steps before: the first character of a
// run gets a break in front of it, and the second character of a run (the "%" of "<%", the ">"
// of "%>") a break behind it. So a code block "<%" ... "%>" is laid out as a break, "<%", a
// break, its code, and the next markup run begins with a break, "%>" and a break. Code runs go
// straight out, unchanged; a markup run waits to learn whether a code block follows it, which
// has it wrapped; the last one, markup or a block never closed, goes out as it is.
//
// Runs that have runs.Block(close, open, end) can take a block that follows its "%>" straight
// on (no markup between) and is closed at end as one step, for Wrapped(close, open, open),
// Open(open, 2) and Code(open + 2, end); where it returns false, the general step takes the
// block. Dense code blocks come that way, and the step spares them the search for the next
// "<%", which stands right there.
template <typename Runs, typename NextOpen>
void WalkRuns(std::string_view t, Runs& runs, NextOpen nextOpen) {
  constexpr auto npos = std::string_view::npos;
  const std::size_t n = t.size();
  std::size_t pos = 0;       // where the markup run's text begins
  std::size_t close = npos;  // the "%>" that begins it, after a block
  for (;;) {
    const std::size_t open = pos < n ? nextOpen(pos) : n;
    if (open >= n) {
      runs.Last(close, pos, n);
      return;
    }
    runs.Wrapped(close, pos, open);
    if (open + 2 < n && t[open + 2] == '>') {
      runs.Open(open, 1);
      close = open + 1;
      pos = open + 3;
      continue;
    }
    runs.Open(open, kCodeBlockOpen.size());
    const std::size_t code = open + kCodeBlockOpen.size();
    const std::size_t end = layout::NextClose(t, code);
    if (end >= n) {
      runs.Code(code, n);
      return;
    }
    runs.Code(code, end);
    close = end;
    pos = end + kCodeBlockClose.size();
    if constexpr (requires { runs.Block(close, pos, end); }) {
      while (pos + 2 < n && t[pos] == kCodeBlockOpen[0] && t[pos + 1] == kCodeBlockOpen[1] &&
             t[pos + 2] != '>') {
        const std::size_t next = layout::NextClose(t, pos + kCodeBlockOpen.size());
        if (next >= n || !runs.Block(close, pos, next)) break;  // the general step takes it
        close = next;
        pos = next + kCodeBlockClose.size();
      }
    }
  }
}

namespace layout {

// The runs as stretches of t and the line breaks put in, for WalkLayout.
template <typename Out>
struct Stretches {
  std::string_view t;
  Out& out;

  void Wrapped(std::size_t close, std::size_t from, std::size_t to) {
    WrapRun(t, close, from, to, out);
  }
  void Open(std::size_t open, std::size_t size) {
    out.Break(open, "\r\n");
    out.Text(open, open + size);
    if (size == kCodeBlockOpen.size()) out.Break(open + size, "\r\n");
  }
  void Code(std::size_t from, std::size_t to) {
    if (from < to) out.Text(from, to);
  }
  void Last(std::size_t close, std::size_t from, std::size_t to) {
    if (close != std::string_view::npos) {
      out.Break(close, "\r\n");
      out.Text(close, close + kCodeBlockClose.size());
      out.Break(close + kCodeBlockClose.size(), "\r\n");
    }
    if (from < to) out.Text(from, to);
  }
};

}  // namespace layout

template <typename Out, typename NextOpen>
void WalkLayout(std::string_view t, Out& target, NextOpen nextOpen) {
  layout::Stretches<Out> stretches{t, target};
  WalkRuns(t, stretches, nextOpen);
}

template <typename Out>
void WalkLayout(std::string_view t, Out& target) {
  WalkLayout(t, target, [&](std::size_t i) { return layout::NextWindow(t, i, kCodeBlockOpen); });
}

}  // namespace qvr
