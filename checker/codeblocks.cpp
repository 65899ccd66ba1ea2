#include "checker/codeblocks.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "body/codelayout.h"
#include "checker/pascal.h"
#include "scanner/search.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "scanner/tagwalk.h"

namespace qvr {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool IsWordChar(char c) { return IsIdentifierChar(c) || static_cast<unsigned char>(c) >= 0x80; }

// The stretches of the body the translator does not walk as text: the declarations it cuts
// out, and the sub-component tags it runs in place. Sorted by begin, overlapping merged.
struct Stretch {
  std::size_t begin, end;
  bool runs;  // a sub-component tag, which runs between the markup around it
};

std::vector<Stretch> StretchesOf(const BodyLists& lists) {
  std::vector<Stretch> all;
  const auto add = [&](const std::vector<Span>& spans, bool runs) {
    for (const Span& s : spans) all.push_back({s.begin, s.end, runs});
  };
  add(lists.vars, false);
  add(lists.events, false);
  add(lists.methods, false);
  add(lists.types, false);
  add(lists.consts, false);
  add(lists.subcomponents, true);
  std::sort(all.begin(), all.end(),
            [](const Stretch& a, const Stretch& b) { return a.begin < b.begin; });
  std::vector<Stretch> merged;
  for (const Stretch& s : all) {
    if (!merged.empty() && s.begin < merged.back().end) {
      merged.back().end = std::max(merged.back().end, s.end);
      merged.back().runs = merged.back().runs && s.runs;
    } else {
      merged.push_back(s);
    }
  }
  return merged;
}

// The words on either side of a line break that the page runs together, shortened for the
// message.
std::string_view WordBefore(std::string_view content, std::size_t end) {
  std::size_t begin = end;
  while (begin > 0 && end - begin < 24 && IsWordChar(content[begin - 1])) --begin;
  return content.substr(begin, end - begin);
}

std::string_view WordAfter(std::string_view content, std::size_t begin) {
  std::size_t end = begin;
  while (end < content.size() && end - begin < 24 && IsWordChar(content[end])) ++end;
  return content.substr(begin, end - begin);
}

// The next place of a pattern from a position on, for positions that only grow: a search
// is made again only once the last place found is passed, so a walk costs one pass.
class NextPlace {
 public:
  NextPlace(std::string_view text, std::string_view pattern) : text_(text), pattern_(pattern) {}
  std::size_t From(std::size_t from) {
    if (!found_ || (at_ != std::string_view::npos && at_ < from)) {
      at_ = Find(text_, pattern_, from);
      found_ = true;
    }
    return at_ == std::string_view::npos ? text_.size() : at_;
  }

 private:
  std::string_view text_, pattern_;
  std::size_t at_ = 0;
  bool found_ = false;
};

class BodyWalk {
 public:
  BodyWalk(const TemplateModel& model, std::string_view content, Findings& findings)
      : model_(model),
        content_(content),
        findings_(findings),
        opens_(content, kCodeBlockOpen),
        closes_(content, kCodeBlockClose),
        lineBreak_(FindLineBreakOrNul(content, 0)) {}

  void Run(const std::vector<Stretch>& stretches, std::string_view end) {
    const std::size_t n = content_.size();
    std::size_t next = 0;
    for (std::size_t i = 0; i < n;) {
      while (next < stretches.size() && stretches[next].end <= i) ++next;
      const std::size_t stretch = next < stretches.size() ? stretches[next].begin : n;
      if (i >= stretch) {
        if (!inCode_ && stretches[next].runs) EndMarkupRun();
        i = stretches[next].end;
        continue;
      }
      i = inCode_ ? Code(i, stretch) : Markup(i, stretch);
    }
    if (inCode_ && codeHasText_) {
      Finding& f = findings_.Error(At(open_), "unclosed-code-block",
                                   "code block is never closed: no \"%>\" follows before the "
                                   "end of its body, so everything after it is copied as code; "
                                   "write \"%>\" where the code ends");
      if (!end.empty()) f.notes.push_back({At(n), std::string(end)});
    }
  }

 private:
  std::size_t At(std::size_t i) const { return model_.OffsetOf(content_.data() + i); }

  // Markup from i up to the next code block, line break or stretch; where the walk goes on.
  std::size_t Markup(std::size_t i, std::size_t stretch) {
    const std::size_t open = std::min(opens_.From(i), stretch);
    if (lineBreak_ < i) lineBreak_ = FindLineBreakOrNul(content_, i);
    const std::size_t lineBreak = std::min(lineBreak_, open);
    MarkupRun(i, lineBreak);
    if (lineBreak < open) {
      LineBreak();
      const bool pair = content_[lineBreak] == '\r' && lineBreak + 1 < content_.size() &&
                        content_[lineBreak + 1] == '\n';
      return lineBreak + (pair ? 2 : 1);
    }
    if (open == stretch) return stretch;
    Open(open);
    return open + 1;  // the "%" can begin the closing marker too
  }

  // Code from i up to its "%>" or the next stretch. The layout looks for "%>" from the
  // opening "%" on, so "<%>" opens and closes a block.
  std::size_t Code(std::size_t i, std::size_t stretch) {
    const std::size_t close = closes_.From(std::max(i, open_ + 1));
    const std::size_t end = std::min(close, stretch);
    const std::size_t from = std::max(i, open_ + 2);
    if (from < end) {
      const std::string_view code = content_.substr(from, end - from);
      if (!codeHasText_) codeHasText_ = !TrimView(code).empty();
      const std::size_t nested = nestedSeen_ ? std::string_view::npos : code.find(kCodeBlockOpen);
      if (nested != std::string_view::npos) Nested(from + nested);
    }
    if (end == stretch && stretch <= close) return stretch;
    inCode_ = false;
    EndMarkupRun();
    return close + 2;
  }

  void Open(std::size_t at) {
    inCode_ = true;
    open_ = at;
    codeHasText_ = nestedSeen_ = false;
    EndMarkupRun();
    if (content_.compare(at + 2, 1, "=") == 0) CodeExpression(at);
  }

  void Nested(std::size_t at) {
    nestedSeen_ = true;
    findings_
        .Error(At(open_), "unclosed-code-block",
               "code block is not closed before the next \"<%\": code blocks do not nest, so "
               "the text between is copied as code; write \"%>\" where the code ends")
        .notes.push_back({At(at), "the next code block opens here"});
  }

  void CodeExpression(std::size_t at) {
    const std::size_t close = closes_.From(at + 1);
    std::string_view expression =
        TrimView(content_.substr(at + 3, close - std::min(close, at + 3)));
    std::string write = "<% Outputstream.write(...); %>";
    if (!expression.empty() && expression.size() <= 60 &&
        expression.find_first_of("\r\n") == std::string_view::npos) {
      write = "<% Outputstream.write(" + std::string(expression) + "); %>";
    }
    findings_.Error(At(at), "code-expression",
                    "\"<%=\" is not part of the template language: the \"=\" is copied into the "
                    "code; write " +
                        Quoted(write));
  }

  // Markup of one line, from `from` to `to`: a line break that the page loses between two
  // words is reported where the first line's text ends.
  void MarkupRun(std::size_t from, std::size_t to) {
    if (from >= to) return;
    const std::string_view run = content_.substr(from, to - from);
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
    const std::string_view before = WordBefore(content_, lineEnd);
    const std::string_view after = WordAfter(content_, next);
    findings_.Warning(At(lineEnd), "joined-lines",
                      "the line break after " + Quoted(before) +
                          " is not written, so the page reads " +
                          Quoted(std::string(before).append(after)) +
                          ": end the line with a blank, or begin the next one with one");
  }

  // A code block or a sub-component stands between this markup and the next.
  void EndMarkupRun() {
    pending_ = kNone;
    lineHasText_ = leadingBlank_ = false;
    lastChar_ = '\n';
  }

  const TemplateModel& model_;
  std::string_view content_;
  Findings& findings_;
  NextPlace opens_, closes_;
  std::size_t lineBreak_;  // the next CR or LF from where it was last looked for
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

BodyLists ListsOf(std::string_view content, const BodyLists* known) {
  BodyLists lists;
  // The lists the content does not have yet, from one walk of it.
  static constexpr std::array<LoopQuery, 6> kLoops = {{{"VAR", TagForm::kElement},
                                                       {"TYPE", TagForm::kElement},
                                                       {"CONST", TagForm::kElement},
                                                       {"EVENT", TagForm::kEmptyTag},
                                                       {"METHOD", TagForm::kElement},
                                                       {"WEBCOMPONENT", TagForm::kEmptyTag}}};
  static const WalkPlan kAll(kLoops, {});
  static const WalkPlan kSections(std::span<const LoopQuery>(kLoops).first(3), {});
  TagWalk walk = WalkTags(content, known != nullptr ? kSections : kAll);
  lists.vars = std::move(walk.loops[0].spans);
  lists.types = std::move(walk.loops[1].spans);
  lists.consts = std::move(walk.loops[2].spans);
  if (known != nullptr) {
    lists.events = known->events;
    lists.methods = known->methods;
    lists.subcomponents = known->subcomponents;
  } else {
    lists.events = std::move(walk.loops[3].spans);
    lists.methods = std::move(walk.loops[4].spans);
    lists.subcomponents = std::move(walk.loops[5].spans);
  }
  return lists;
}

void CheckBody(const TemplateModel& model, std::string_view content, std::string_view end,
               const BodyLists& lists, Findings& findings) {
  BodyWalk(model, content, findings).Run(StretchesOf(lists), end);
}

}  // namespace qvr
