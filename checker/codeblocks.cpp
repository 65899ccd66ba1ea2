#include "checker/codeblocks.h"

#include <algorithm>
#include <string>
#include <vector>

#include "body/codelayout.h"
#include "checker/pascal.h"
#include "scanner/tagscanner.h"

namespace qvr {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool IsWordChar(char c) { return IsIdentifierChar(c) || static_cast<unsigned char>(c) >= 0x80; }

std::string Quoted(std::string_view s) { return std::string("\"").append(s).append("\""); }

// The stretches of the body the translator does not walk as text: the declarations it cuts
// out, and the sub-component tags it runs in place. Sorted by begin, overlapping merged.
struct Stretch {
  std::size_t begin, end;
  bool runs;  // a sub-component tag, which runs between the markup around it
};

std::vector<Stretch> StretchesOf(std::string_view content) {
  std::vector<Stretch> all;
  const auto add = [&](const std::vector<Span>& spans, bool runs) {
    for (const Span& s : spans) all.push_back({s.begin, s.end, runs});
  };
  add(ListElementSpans(content, "VAR"), false);
  add(ListEmptyTagSpans(content, "EVENT"), false);
  add(ListElementSpans(content, "METHOD"), false);
  add(ListElementSpans(content, "TYPE"), false);
  add(ListElementSpans(content, "CONST"), false);
  add(ListEmptyTagSpans(content, "WEBCOMPONENT"), true);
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

class BodyWalk {
 public:
  BodyWalk(const TemplateModel& model, std::string_view content, Findings& findings)
      : model_(model), content_(content), findings_(findings) {}

  void Run(std::string_view end) {
    const std::vector<Stretch> stretches = StretchesOf(content_);
    std::size_t next = 0;
    for (std::size_t i = 0; i < content_.size();) {
      if (next < stretches.size() && i == stretches[next].begin) {
        if (!inCode_ && stretches[next].runs) EndMarkupRun();
        i = stretches[next++].end;
        continue;
      }
      while (next < stretches.size() && stretches[next].begin < i) ++next;
      Step(i);
      ++i;
    }
    if (inCode_ && codeHasText_) {
      Finding& f = findings_.Error(At(open_), "unclosed-code-block",
                                   "code block is never closed: no \"%>\" follows before the "
                                   "end of its body, so everything after it is copied as code; "
                                   "write \"%>\" where the code ends");
      if (!end.empty()) f.notes.push_back({At(content_.size()), std::string(end)});
    }
  }

 private:
  std::size_t At(std::size_t i) const { return model_.OffsetOf(content_.data() + i); }
  bool At(std::size_t i, std::string_view marker) const {
    return content_.compare(i, marker.size(), marker) == 0;
  }

  // The layout's step at i: the opening marker is looked for first, then the closing one.
  void Step(std::size_t i) {
    if (!inCode_ && At(i, kCodeBlockOpen)) {
      inCode_ = true;
      open_ = i;
      codeHasText_ = false;
      nestedSeen_ = false;
      EndMarkupRun();
      if (At(i + 2, "=")) CodeExpression(i);
    } else if (inCode_ && i > open_ && At(i, kCodeBlockOpen) && !nestedSeen_) {
      nestedSeen_ = true;
      findings_
          .Error(At(open_), "unclosed-code-block",
                 "code block is not closed before the next \"<%\": code blocks do not nest, so "
                 "the text between is copied as code; write \"%>\" where the code ends")
          .notes.push_back({At(i), "the next code block opens here"});
    }
    if (inCode_ && At(i, kCodeBlockClose)) {
      inCode_ = false;
      return;
    }
    if (inCode_) {
      if (i > open_ + 1 && !IsBlank(content_[i])) codeHasText_ = true;
      return;
    }
    Markup(i);
  }

  void CodeExpression(std::size_t i) {
    const std::size_t close = content_.find(kCodeBlockClose, i + 3);
    std::string_view expression = content_.substr(
        i + 3, close == std::string_view::npos ? std::string_view::npos : close - i - 3);
    while (!expression.empty() && IsBlank(expression.front())) expression.remove_prefix(1);
    while (!expression.empty() && IsBlank(expression.back())) expression.remove_suffix(1);
    std::string write = "<% Outputstream.write(...); %>";
    if (!expression.empty() && expression.size() <= 60 &&
        expression.find_first_of("\r\n") == std::string_view::npos) {
      write = "<% Outputstream.write(" + std::string(expression) + "); %>";
    }
    findings_.Error(At(i), "code-expression",
                    "\"<%=\" is not part of the template language: the \"=\" is copied into the "
                    "code; write " +
                        Quoted(write));
  }

  // A markup character: a line break that the page loses between two words is reported.
  void Markup(std::size_t i) {
    const char c = content_[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && At(i + 1, "\n")) return;  // the LF ends the line
      if (lineHasText_) pending_ = IsWordChar(lastChar_) ? lineEnd_ : kNone;
      lineHasText_ = leadingBlank_ = false;
      lastChar_ = c;
      return;
    }
    if (IsBlank(c)) {
      if (!lineHasText_) leadingBlank_ = true;
      lastChar_ = c;
      return;
    }
    if (!lineHasText_ && pending_ != kNone) {
      if (!leadingBlank_ && IsWordChar(c)) JoinedLines(pending_, i);
      pending_ = kNone;
    }
    lineHasText_ = true;
    lastChar_ = c;
    lineEnd_ = i + 1;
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

void CheckBody(const TemplateModel& model, std::string_view content, std::string_view end,
               Findings& findings) {
  BodyWalk(model, content, findings).Run(end);
}

}  // namespace qvr
