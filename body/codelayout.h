// Puts every code-block marker on a line of its own and cuts markup before a block into
// short lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "scanner/search.h"

namespace qvr {

// The code-block markers; blocks do not nest, so inside a block "<%" is text, in markup "%>".
inline constexpr std::string_view kCodeBlockOpen = "<%";
inline constexpr std::string_view kCodeBlockClose = "%>";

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

inline bool WindowIs(std::string_view t, std::size_t i, std::string_view marker) {
  return t[i] == marker[0] && i + 1 < t.size() && t[i + 1] == marker[1];
}

// First position from i on where the window equals the marker; t.size() when there is none.
std::size_t NextWindow(std::string_view t, std::size_t i, std::string_view marker);

// A markup run as the layout collects it before it knows whether a code block follows: a CR
// LF at its start or after its second character (where a code block ended), and stretches of
// the text.
struct Piece {
  std::size_t from, to;  // a stretch of the text; from == to for a line break put before from
  bool lineBreak;
};

// The markup run cut into lines of 39 characters (the line breaks put in count as two), with a
// break after each whose last "<" or ">" is not a "<" (or that has neither after such a one),
// as WrapMarkup (in the tests) cuts the markup it is given with width 40.
template <typename Out>
void WrapRun(std::string_view t, const std::vector<Piece>& run, Out& out) {
  constexpr std::size_t kPeriod = 39;
  std::size_t used = 0;  // characters of the current line
  bool inTag = false;
  const auto endOfLine = [&](std::size_t at) {
    if (!inTag) out.Break(at, "\r\n");
    used = 0;
  };
  for (const Piece& p : run) {
    if (p.lineBreak) {
      if (used + 1 == kPeriod) {  // the line ends between the CR and the LF
        out.Break(p.from, "\r");
        endOfLine(p.from);
        out.Break(p.from, "\n");
        ++used;
      } else {
        out.Break(p.from, "\r\n");
        used += 2;
        if (used == kPeriod) endOfLine(p.from);
      }
      continue;
    }
    for (std::size_t from = p.from; from < p.to;) {
      const std::size_t to = std::min(p.to, from + (kPeriod - used));
      const std::size_t last = FindLastOfTwo(t.substr(from, to - from), '<', '>');
      if (last != std::string_view::npos) inTag = t[from + last] == '<';
      out.Text(from, to);
      used += to - from;
      from = to;
      if (used == kPeriod) endOfLine(to);
    }
  }
}

template <typename Out>
void Emit(const std::vector<Piece>& run, Out& out) {
  for (const Piece& p : run) {
    if (p.lineBreak) {
      out.Break(p.from, "\r\n");
    } else {
      out.Text(p.from, p.to);
    }
  }
}

// Passes the layout on with stretches that follow one another joined into one.
template <typename Out>
class Joined {
 public:
  explicit Joined(Out& out) : out_(out) {}
  void Text(std::size_t from, std::size_t to) {
    if (from == to_ && to_ != from_) {
      to_ = to;
      return;
    }
    Flush();
    from_ = from;
    to_ = to;
  }
  void Break(std::size_t at, std::string_view chars) {
    Flush();
    out_.Break(at, chars);
  }
  void Flush() {
    if (from_ != to_) out_.Text(from_, to_);
    from_ = to_ = 0;
  }

 private:
  Out& out_;
  std::size_t from_ = 0, to_ = 0;
};

inline void AddText(std::vector<Piece>& run, std::size_t from, std::size_t to) {
  if (from == to) return;
  if (!run.empty() && !run.back().lineBreak && run.back().to == from) {
    run.back().to = to;
  } else {
    run.push_back({from, to, false});
  }
}

}  // namespace layout

// One step per character. The CR LF pairs that isolate the markers come from the states of
// the two preceding steps: the first character of a run gets a break in front of it, and the
// second character of a run (the "%" of "<%", the ">" of "%>") a break behind it. Once the
// last two steps were in the current state, a step does nothing but take its character until
// the window shows the marker that ends the run, so such stretches go in one piece. Code runs
// are never changed and go straight out; a markup run waits to learn whether a code block
// follows it, which has it wrapped.
template <typename Out>
void WalkLayout(std::string_view t, Out& target) {
  WalkLayout(t, target, [&](std::size_t i) { return layout::NextWindow(t, i, kCodeBlockOpen); });
}

template <typename Out, typename NextOpen>
void WalkLayout(std::string_view t, Out& target, NextOpen nextOpen) {
  using layout::AddText;
  layout::Joined<Out> out(target);
  std::vector<layout::Piece> markup;
  bool inCode = false;
  bool prevCode = false;
  bool prev2Code = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (inCode == prevCode && prevCode == prev2Code) {
      const std::size_t end = inCode ? layout::NextWindow(t, i, kCodeBlockClose) : nextOpen(i);
      if (inCode) {
        if (end > i) out.Text(i, end);
      } else {
        AddText(markup, i, end);
      }
      i = end;
      if (i == t.size()) break;
    }
    if (!inCode && layout::WindowIs(t, i, kCodeBlockOpen)) {
      inCode = true;
      layout::WrapRun(t, markup, out);
      markup.clear();
    }
    if (inCode && layout::WindowIs(t, i, kCodeBlockClose)) inCode = false;
    if (!inCode) {
      if (prevCode) markup.push_back({i, i, true});
      AddText(markup, i, i + 1);
      if (prev2Code && t[i] == '>') markup.push_back({i + 1, i + 1, true});
    } else {
      if (!prevCode) out.Break(i, "\r\n");
      out.Text(i, i + 1);
      if (!prev2Code && t[i] == '%') out.Break(i + 1, "\r\n");
    }
    prev2Code = prevCode;
    prevCode = inCode;
  }
  // The last run, markup or a block never closed, goes out unwrapped.
  layout::Emit(markup, out);
  out.Flush();
}

}  // namespace qvr
