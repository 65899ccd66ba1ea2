#include "checker/codeblocks.h"

#include <algorithm>
#include <string>

#include "body/codelayout.h"
#include "body/translator.h"
#include "checker/pascal.h"
#include "checker/varelements.h"
#include "scanner/search.h"
#include "scanner/strings.h"

namespace qvr {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool IsWordChar(char c) { return IsIdentifierChar(c) || static_cast<unsigned char>(c) >= 0x80; }

// The words on either side of a line break that the page runs together, shortened for the
// message.
std::string_view WordBefore(std::string_view t, std::size_t end) {
  std::size_t begin = end;
  while (begin > 0 && end - begin < 24 && IsWordChar(t[begin - 1])) --begin;
  return t.substr(begin, end - begin);
}

std::string_view WordAfter(std::string_view t, std::size_t begin) {
  std::size_t end = begin;
  while (end < t.size() && end - begin < 24 && IsWordChar(t[end])) ++end;
  return t.substr(begin, end - begin);
}

// What the translator cuts out of t: its deletions, and the sub-component tags, whose calls
// stand in their place; in order, those that overlap joined (those that only touch stay
// apart, as the translator keeps them).
SpanList CutOut(const SpanList& deleted, const std::vector<Span>& runs) {
  SpanList cut;
  SpanList::Reader d(deleted);
  std::size_t r = 0;
  Span current{0, 0};
  bool any = false;
  while (!d.Done() || r < runs.size()) {
    const bool fromDeleted = r == runs.size() || (!d.Done() && d.Span().begin < runs[r].begin);
    const Span next = fromDeleted ? d.Span() : runs[r];
    if (fromDeleted) {
      d.Next();
    } else {
      ++r;
    }
    if (any && next.begin < current.end) {
      current.end = std::max(current.end, next.end);
    } else {
      if (any) cut.push_back(current);
      current = next;
      any = true;
    }
  }
  if (any) cut.push_back(current);
  return cut;
}

// The checks of the lines the translator makes of a body, one line after the other.
class BodyLinesCheck {
 public:
  BodyLinesCheck(const TemplateModel& model, std::string_view t, const SpanList& cut,
                 const std::vector<Span>& runs, const MethodPlaces* methods, Findings& findings)
      : model_(model), t_(t), cut_(cut), runs_(runs), methods_(methods), findings_(findings) {}

  void Line(LineKind kind, std::span<const std::string_view> pieces) {
    switch (kind) {
      case LineKind::kOpen:
        Runs(Offset(pieces.front()));
        if (inCode_) {
          Nested(FirstText(pieces));
        } else {
          Open(FirstText(pieces));
        }
        return;
      case LineKind::kClose:
        Runs(Offset(pieces.front()));
        inCode_ = false;
        EndMarkupRun();
        return;
      case LineKind::kCode:
        Runs(Offset(pieces.front()));
        Code(pieces);
        return;
      case LineKind::kBlank:
      case LineKind::kMarkup:
        if (inCode_) {
          Runs(Offset(pieces.front()));
          return;
        }
        for (const std::string_view piece : pieces) {
          Runs(Offset(piece));
          MarkupRun(Offset(piece), Offset(piece) + piece.size());
        }
        if (EndsAtALineBreak(Offset(pieces.back()) + pieces.back().size())) LineBreak();
        return;
    }
  }

  void Finish(const BodyEnd& end) {
    if (!inCode_ || !codeHasText_ || InMethod(open_)) return;
    Findings::Report report = findings_.Error(
        Check::kUnclosedCodeBlock, At(open_, 2),
        [](const Values&) {
          return std::string(
              "code block is never closed: no \"%>\" follows before the end of its body, so "
              "everything after it is copied as code; write \"%>\" where the code ends");
        },
        {end.note});
    if (!end.note.empty()) {
      report.Note(end.place, [](const Values& v) { return std::string(v.Text(0)); });
    }
  }

 private:
  std::size_t Offset(std::string_view piece) const {
    return static_cast<std::size_t>(piece.data() - t_.data());
  }
  Range At(std::size_t i, std::size_t size) const {
    return RangeAt(model_.OffsetOf(t_.data() + i), size);
  }

  // A component's body holds a method's text where the translator does not cut the element
  // out of it (a damaged template); the method's own walk tells of that text.
  bool InMethod(std::size_t i) const {
    return methods_ != nullptr && methods_->Holds(model_.OffsetOf(t_.data() + i));
  }

  // Whether a line break of the body ends the line that ends at end, past what is cut out
  // there: not a break the layout put in, where the cut of markup or a code block's marker
  // goes on in the same line of the body.
  bool EndsAtALineBreak(std::size_t end) {
    while (!cut_.Done() && cut_.Span().end <= end) cut_.Next();
    while (!cut_.Done() && cut_.Span().begin == end) {
      end = cut_.Span().end;
      cut_.Next();
    }
    return end < t_.size() && (t_[end] == '\r' || t_[end] == '\n');
  }

  // Where the line's text begins: a marker line is the marker and blanks.
  std::size_t FirstText(std::span<const std::string_view> pieces) const {
    for (const std::string_view p : pieces) {
      for (std::size_t k = 0; k < p.size(); ++k) {
        if (!IsBlank(p[k])) return Offset(p) + k;
      }
    }
    return Offset(pieces.front());
  }

  // A sub-component runs between the markup before and after it: the two are never joined.
  void Runs(std::size_t upTo) {
    bool ran = false;
    while (run_ < runs_.size() && runs_[run_].begin < upTo) {
      ++run_;
      ran = true;
    }
    if (ran && !inCode_) EndMarkupRun();
  }

  void Open(std::size_t at) {
    inCode_ = true;
    open_ = at;
    codeHasText_ = nestedSeen_ = false;
    EndMarkupRun();
    if (t_.compare(at + 2, 1, "=") == 0) CodeExpression(at);
  }

  void Code(std::span<const std::string_view> pieces) {
    for (const std::string_view piece : pieces) {
      if (!codeHasText_) codeHasText_ = !TrimView(piece).empty();
      if (nestedSeen_) continue;
      const std::size_t nested = piece.find(kCodeBlockOpen);
      if (nested != std::string_view::npos) Nested(Offset(piece) + nested);
    }
  }

  void Nested(std::size_t at) {
    if (nestedSeen_) return;
    nestedSeen_ = true;
    if (InMethod(open_)) return;
    findings_
        .Error(Check::kUnclosedCodeBlock, At(open_, 2),
               [](const Values&) {
                 return std::string(
                     "code block is not closed before the next \"<%\": code blocks do not nest, "
                     "so the text between is copied as code; write \"%>\" where the code ends");
               })
        .Note(At(at, 2),
              [](const Values&) { return std::string("the next code block opens here"); });
  }

  void CodeExpression(std::size_t at) {
    if (InMethod(at)) return;
    const std::size_t close = Find(t_, kCodeBlockClose, at + 1);
    const std::size_t to = close == std::string_view::npos ? t_.size() : close;
    const std::string_view expression = TrimView(t_.substr(at + 3, to - std::min(to, at + 3)));
    const bool shown = !expression.empty() && expression.size() <= 60 &&
                       expression.find_first_of("\r\n") == std::string_view::npos;
    findings_.Error(
        Check::kCodeExpression, At(at, 3),
        [](const Values& v) {
          const std::string write =
              v.Text(0).empty() ? "<% Outputstream.write(...); %>"
                                : "<% Outputstream.write(" + std::string(v.Text(0)) + "); %>";
          return "\"<%=\" is not part of the template language: the \"=\" is copied into the "
                 "code; write " +
                 Quoted(write);
        },
        {shown ? expression : std::string_view()});
  }

  // Markup of one line, from `from` to `to`: a line break that the page loses between two
  // words is reported where the first line's text ends.
  void MarkupRun(std::size_t from, std::size_t to) {
    if (from >= to) return;
    const std::string_view run = t_.substr(from, to - from);
    if (!lineHasText_) {
      std::size_t first = 0;
      while (first < run.size() && IsBlank(run[first])) ++first;
      if (first > 0) leadingBlank_ = true;
      if (first == run.size()) return;
      if (pending_ != kNone && !leadingBlank_ && IsWordChar(run[first])) {
        JoinedLines(pending_, from + first);
      }
      pending_ = kNone;
      lineHasText_ = true;
    }
    lastChar_ = run.back();
    if (!IsBlank(lastChar_)) lineEnd_ = to;
  }

  void LineBreak() {
    if (lineHasText_) pending_ = IsWordChar(lastChar_) ? lineEnd_ : kNone;
    lineHasText_ = leadingBlank_ = false;
    lastChar_ = '\n';
  }

  void JoinedLines(std::size_t lineEnd, std::size_t next) {
    if (InMethod(lineEnd)) return;
    const std::string_view before = WordBefore(t_, lineEnd);
    const std::string_view after = WordAfter(t_, next);
    const std::size_t begin = model_.OffsetOf(t_.data() + lineEnd);
    const std::size_t end = model_.OffsetOf(t_.data() + next) + after.size();
    findings_.Warning(Check::kJoinedLines, {begin, std::max(begin, end)},
                      [](const Values& v) {
                        return "the line break after " + Quoted(v.Text(0)) +
                               " is not written, so the page reads " +
                               Quoted(std::string(v.Text(0)).append(v.Text(1))) +
                               ": end the line with a blank, or begin the next one with one";
                      },
                      {before, after});
  }

  // A code block or a sub-component stands between this markup and the next.
  void EndMarkupRun() {
    pending_ = kNone;
    lineHasText_ = leadingBlank_ = false;
    lastChar_ = '\n';
  }

  const TemplateModel& model_;
  std::string_view t_;
  SpanList::Reader cut_;  // what is cut out, not yet passed
  const std::vector<Span>& runs_;
  const MethodPlaces* methods_;
  Findings& findings_;
  std::size_t run_ = 0;  // the next sub-component tag
  bool inCode_ = false;
  std::size_t open_ = 0;      // the "<" of the code block being read
  bool codeHasText_ = false;  // it holds more than blanks
  bool nestedSeen_ = false;
  bool lineHasText_ = false;   // the markup line so far holds more than blanks
  bool leadingBlank_ = false;  // and began with a blank
  char lastChar_ = '\n';
  std::size_t lineEnd_ = 0;      // one past the last character of the line's text
  std::size_t pending_ = kNone;  // a line ending in a word, with only blank lines since
};

}  // namespace

void CheckBody(const TemplateModel& model, std::string_view body,
               std::span<const Span> subcomponents, const BodyEnd& end, const MethodPlaces* methods,
               Findings& findings) {
  const std::string_view t = TrimView(body);
  if (t.empty()) return;
  const auto shift = static_cast<std::size_t>(t.data() - body.data());
  thread_local BodyDeletions deletions;
  FindBodyDeletions(t, deletions);
  std::vector<Span> runs;
  for (const Span& s : subcomponents) {
    if (s.begin >= shift && s.end <= shift + t.size())
      runs.push_back({s.begin - shift, s.end - shift});
  }
  SpanList withRuns;
  if (!runs.empty()) withRuns = CutOut(deletions.deleted, runs);
  const SpanList& cut = runs.empty() ? deletions.deleted : withRuns;
  BodyLinesCheck check(model, t, cut, runs, methods, findings);
  ForEachBodyLine(
      t, cut, deletions.opens,
      [&](LineKind kind, std::span<const std::string_view> pieces) { check.Line(kind, pieces); });
  check.Finish(end);
  CheckHtmlVar(model, t, deletions.foldedVars, methods, findings);
}

}  // namespace qvr
