#include "checker/codeblocks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "body/codelayout.h"
#include "body/translator.h"
#include "checker/attributes.h"
#include "checker/elements.h"
#include "checker/pascal.h"
#include "checker/varelements.h"
#include "scanner/search.h"
#include "scanner/strings.h"

namespace qvr {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool IsWordChar(char c) { return IsIdentifierChar(c) || static_cast<unsigned char>(c) >= 0x80; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether text at i begins with word, ignoring case.
bool StartsFolded(std::string_view text, std::size_t i, std::string_view word) {
  return text.size() - i >= word.size() && EqualsFolded(text.substr(i, word.size()), word);
}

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
SpanList CutOut(const SpanList& deleted, const SpanList& runs) {
  SpanList cut;
  SpanList::Reader d(deleted);
  SpanList::Reader r(runs);
  Span current{0, 0};
  bool any = false;
  while (!d.Done() || !r.Done()) {
    const bool fromDeleted = r.Done() || (!d.Done() && d.Span().begin < r.Span().begin);
    const Span next = fromDeleted ? d.Span() : r.Span();
    if (fromDeleted) {
      d.Next();
    } else {
      r.Next();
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

// The characters of markup that a check looks at outside comments, scripts and preformatted
// text: tags, "%>", and the first letters of the tags that may lose their "<".
constexpr std::array<bool, 256> kTells = [] {
  std::array<bool, 256> tells{};
  for (const char c : {'<', '>', '%', 'E', 'W'}) tells[static_cast<unsigned char>(c)] = true;
  return tells;
}();

// The first position from `from` on, before `to`, of a character kTells holds; `to` for none.
// Sixteen at a time: markup lines are mostly text that tells nothing. The pieces of a line are
// short, so a last block that still lies in t is read whole and cut to `to`.
std::size_t NextTelling(std::string_view t, std::size_t from, std::size_t to) {
  using namespace lanes;
  const auto telling = [&](std::size_t at) {
    const Bytes v = Load(t.data() + at);
    // "<" and ">" differ only in the bit of 2, which no other byte sets to make a ">".
    static_assert(('<' | 2) == '>');
    return Mask(Equal(v | Splat(2), '>') | Equal(v, '%') | Equal(v, 'E') | Equal(v, 'W'));
  };
  for (; from + kLanes <= to; from += kLanes) {
    if (const std::uint32_t m = telling(from); m != 0) {
      return from + static_cast<std::size_t>(std::countr_zero(m));
    }
  }
  if (from < to && from + kLanes <= t.size()) {
    const std::uint32_t m = telling(from) & ((std::uint32_t{1} << (to - from)) - 1);
    return m == 0 ? to : from + static_cast<std::size_t>(std::countr_zero(m));
  }
  while (from < to && !kTells[static_cast<unsigned char>(t[from])]) ++from;
  return from;
}

// The first word of a stretch of code, as ForEachWord finds them; empty for none.
std::string_view FirstWord(std::string_view stretch) {
  std::string_view first;
  for (std::size_t i = 0; i < stretch.size() && first.empty();) {
    const std::size_t from = i;
    // One token at a time: a word, or a number, or one other character.
    const char c = stretch[i++];
    const bool number = (c >= '0' && c <= '9') || c == '$' || c == '#' || c == '&' || c == '%';
    if (IsIdentifierStart(c) || number) {
      while (i < stretch.size() && IsIdentifierChar(stretch[i])) ++i;
      if (!number) first = stretch.substr(from, i - from);
    }
  }
  return first;
}

// The last word of a stretch of code, found from its end; empty for none.
std::string_view LastWord(std::string_view stretch) {
  std::size_t end = stretch.size();
  while (end > 0) {
    while (end > 0 && !IsIdentifierChar(stretch[end - 1])) --end;
    std::size_t begin = end;
    while (begin > 0 && IsIdentifierChar(stretch[begin - 1])) --begin;
    if (begin == end) break;
    const char before = begin > 0 ? stretch[begin - 1] : ' ';
    const bool number = (stretch[begin] >= '0' && stretch[begin] <= '9') || before == '$' ||
                        before == '#' || before == '&' || before == '%';
    if (!number) return stretch.substr(begin, end - begin);
    end = begin;
  }
  return {};
}

// The words that end a statement list, before which a controlled statement ends too.
bool EndsStatements(std::string_view word) {
  for (const std::string_view w : {"end", "else", "until", "except", "finally"}) {
    if (EqualsFolded(word, w)) return true;
  }
  return false;
}

// The words that make a structure of statements, after which an "else" belongs to it.
constexpr std::array<std::string_view, 12> kStructural = {"case", "begin", "try",    "repeat",
                                                          "if",   "while", "for",    "with",
                                                          "end",  "until", "except", "finally"};
bool IsStructural(std::string_view word) {
  return std::any_of(kStructural.begin(), kStructural.end(),
                     [&](std::string_view w) { return EqualsFolded(word, w); });
}

// The words after which one statement follows that they control.
bool ControlsOne(std::string_view word) {
  return EqualsFolded(word, "then") || EqualsFolded(word, "else") || EqualsFolded(word, "do");
}

// The checks of the lines the translator makes of a body, one line after the other: its code
// blocks, and what the page makes of its markup.
class BodyLinesCheck {
 public:
  BodyLinesCheck(const TemplateModel& model, std::string_view t, const SpanList& cut,
                 const SpanList& deleted, const SpanList& runs, const MethodPlaces* methods,
                 const BorrowedNames& borrowed, Findings& findings)
      : model_(model),
        t_(t),
        cut_(cut),
        runs_(runs),
        deletedList_(deleted),
        deleted_(deleted),
        methods_(methods),
        borrowed_(borrowed),
        findings_(findings),
        run_(runs) {
    NextCut();
  }

  // Each kind of line in a function of its own, called last: the lines come by the million in
  // a body of small blocks, and none pays for the registers and the frame of the others.
  void Line(LineKind kind, std::span<const std::string_view> pieces) {
    switch (kind) {
      case LineKind::kOpen:
        OpenLine(pieces);
        return;
      case LineKind::kClose:
        CloseLine(pieces);
        return;
      case LineKind::kCode:
        CodeLine(pieces);
        return;
      case LineKind::kBlank:
      case LineKind::kMarkup:
        if (inCode_) {
          Passed(Offset(pieces.front()));
          return;
        }
        MarkupLine(kind, pieces);
        return;
    }
  }

  [[gnu::noinline]] void OpenLine(std::span<const std::string_view> pieces) {
    Passed(Offset(pieces.front()));
    if (inCode_) {
      Nested(FirstText(pieces), true);
    } else {
      Open(FirstText(pieces));
    }
  }
  [[gnu::noinline]] void CloseLine(std::span<const std::string_view> pieces) {
    Passed(Offset(pieces.front()));
    Close(FirstText(pieces));
  }
  [[gnu::noinline]] void CodeLine(std::span<const std::string_view> pieces) {
    Passed(Offset(pieces.front()));
    writes_ = true;
    // A line of one word ("x", "begin", "end"), as a body of small blocks writes by the
    // million: the word is the stretch, its first and last word.
    if (pieces.size() == 1 && !code_.InComment() && IsOneWord(pieces.front())) {
      const std::string_view word = pieces.front();
      codeHasText_ = true;
      if (firstWord_.empty()) firstWord_ = word;
      lastWord_ = word;
      Words(word);
      return;
    }
    Code(pieces);
  }
  static bool IsOneWord(std::string_view piece) {
    if (piece.empty() || !IsIdentifierStart(piece.front())) return false;
    return std::all_of(piece.begin() + 1, piece.end(), IsIdentifierChar);
  }

  // A markup or blank line outside code. Kept out of Line, so that the lines of code, which
  // come by the million in a body of small blocks, do not pay for its registers.
  [[gnu::noinline]] void MarkupLine(LineKind kind, std::span<const std::string_view> pieces) {
    if (kind == LineKind::kMarkup) {
      writes_ = true;
      MarkupStatement(Offset(pieces.front()));
      NewMarkupLine(Offset(pieces.front()), Offset(pieces.back()) + pieces.back().size());
    }
    for (const std::string_view piece : pieces) {
      Passed(Offset(piece));
      if (kind == LineKind::kBlank) {
        Blank(Offset(piece), Offset(piece) + piece.size());
        continue;
      }
      blankBetween_ = kNone;
      afterClose_ = false;
      if (markupSince_ == kNone) {
        if (const std::string_view text = TrimView(piece); !text.empty())
          markupSince_ = Offset(text);
      }
      MarkupRun(Offset(piece), Offset(piece) + piece.size());
      MarkupText(Offset(piece), Offset(piece) + piece.size());
    }
    if (EndsAtALineBreak(Offset(pieces.back()) + pieces.back().size())) LineBreak();
  }

  void Finish(const BodyEnd& end) {
    Passed(t_.size());
    if (control_.word != kNone && control_.counting && control_.statements >= 2) {
      ControlledStatements();
    }
    if (!inCode_ || !codeHasText_ || InMethod(open_)) return;
    // Only code after it: read as meant, the body ending the block, unless the block goes on
    // in its component's text.
    const std::size_t damage = end.componentDamage ? end.componentDamage() : kNone;
    const bool meant = markupAt_ == kNone && damage == kNone && closeInCut_ == kNone;
    Findings::Report report = findings_.Add(
        Check::kUnclosedCodeBlock, meant ? Severity::kWarning : Severity::kError, At(open_, 2),
        [](const Values& v) {
          if (v.Flag(1)) {
            return std::string(
                "code block is never closed: no \"%>\" follows before the end of its body, "
                "which ends it as meant, since only code follows; write \"%>\" where the code "
                "ends");
          }
          return std::string(
              "code block is never closed: no \"%>\" follows before the end of its body, so "
              "everything after it is copied as code; write \"%>\" where the code ends");
        },
        {end.note, std::size_t{meant}});
    if (closeInCut_ != kNone) {
      report.Note(At(closeInCut_, 1), [](const Values&) {
        return std::string("the \"%>\" that would close it stands inside this tag");
      });
    } else if (markupAt_ != kNone) {
      report.Note(At(JustBefore(t_, markupAt_), 1), [](const Values&) {
        return std::string("the code most likely ends before this markup, here");
      });
    } else if (damage != kNone) {
      report.Note(RangeAt(damage, 2), [](const Values&) {
        return std::string(
            "so the component's text reads on as code, and this code block goes into the page");
      });
    }
    if (!end.note.empty()) {
      report.Note(end.place, [](const Values& v) { return std::string(v.Text(0)); });
    }
  }

  // Where Execute's code first names a variable of the VAR element it borrows; kNone for none.
  std::size_t BorrowedUse() const { return borrowedUse_; }

  // The members of an implicit main component that writes nothing, beside the written ones: a
  // VAR, METHOD, EVENT or WEBCOMPONENT outside every component makes a class of its own, where
  // none of the components has it.
  void MembersOutside() {
    if (writes_) return;
    const auto tell = [&](std::size_t at) {
      for (const std::string_view name : {"VAR", "METHOD", "EVENT", "WEBCOMPONENT"}) {
        if (t_.compare(at + 1, name.size(), name) != 0 || t_[at] != '<') continue;
        findings_.Error(Check::kOutsideComponent, At(at, 1 + name.size()),
                        [](const Values& v) {
                          return std::string(v.Text(0)) +
                                 " element outside every component: it is a member of the "
                                 "implicit main component _QVRMain, which writes nothing and "
                                 "is there only for what stands outside, not of any component; "
                                 "move it into the component it belongs to";
                        },
                        {name});
        return;
      }
    };
    for (SpanList::Reader d(deletedList_); !d.Done(); d.Next()) tell(d.Span().begin);
    for (SpanList::Reader r(runs_); !r.Done(); r.Next()) tell(r.Span().begin);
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

  // The walk has come to upTo: the sub-components and declarations cut out before it. Asked
  // for every line, and most lines pass no cut.
  void Passed(std::size_t upTo) {
    if (nextCut_ < upTo) PassedCuts(upTo);
  }
  // The first place where a sub-component or a declaration is cut out, not yet passed: one
  // compare a line instead of a look into both lists.
  void NextCut() {
    nextCut_ = !run_.Done() ? run_.Span().begin : kNone;
    if (!deleted_.Done()) nextCut_ = std::min(nextCut_, deleted_.Span().begin);
  }
  // Kept out of Passed, whose callers would otherwise pay for its registers on every line.
  [[gnu::noinline]] void PassedCuts(std::size_t upTo) {
    bool ran = false;
    while (!run_.Done() && run_.Span().begin < upTo) {
      const Span run = run_.Span();
      CloseInCut(run);
      if (!inCode_) {
        CutInComment(run.begin);
        LoneBrackets(run);
        MarkersInCut(run);
        MarkupStatement(run.begin);  // the call is a statement of its own
      }
      run_.Next();
      ran = true;
    }
    while (!deleted_.Done() && deleted_.Span().begin < upTo) {
      const Span cut = deleted_.Span();
      if (!inCode_) {
        CutInComment(cut.begin);
        LoneBrackets(cut);
        MarkersInCut(cut);
      }
      CloseInCut(cut);
      deleted_.Next();
    }
    NextCut();
    if (ran && !inCode_) {
      EndMarkupRun();
      afterClose_ = false;
      pendingScriptComment_ = pendingPreBreak_ = kNone;  // the sub-component writes between
    }
  }

  // A "<%" in a tag or element cut out of markup (a method's block never closed, a tag that runs
  // on over one), after its own last "%>": the layout reads on in code up to the next "%>",
  // which then closes nothing that the line pass sees; the method's or the tag's check tells.
  void MarkersInCut(const Span& cut) {
    const std::string_view text = t_.substr(cut.begin, cut.end - cut.begin);
    // A short cut without "%", as nearly every one is, told by one look at a block.
    if (text.size() <= lanes::kLanes && cut.begin + lanes::kLanes <= t_.size() &&
        (lanes::Mask(lanes::Equal(lanes::Load(text.data()), '%')) &
         ((std::uint32_t{1} << text.size()) - 1)) == 0) {
      return;
    }
    // The last "<%" and the last "%>", from one look back at each "%": cuts come by the
    // million in a large body, and most hold none.
    static_assert(kCodeBlockOpen == "<%" && kCodeBlockClose == "%>");
    // Each "%" found a block at a time (memrchr): a cut of declarations that touch can be the
    // whole body.
    std::size_t open = std::string_view::npos, close = std::string_view::npos;
    for (std::size_t end = text.size(); end > 0;) {
      const void* hit = ::memrchr(text.data(), '%', end);
      if (hit == nullptr) break;
      const auto i = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
      if (open == std::string_view::npos && i > 0 && text[i - 1] == '<') open = i - 1;
      if (close == std::string_view::npos && i + 1 < text.size() && text[i + 1] == '>') close = i;
      if (open != std::string_view::npos && close != std::string_view::npos) break;
      end = i;
    }
    if (open != std::string_view::npos && (close == std::string_view::npos || open > close)) {
      cutOpen_ = true;
    } else if (close != std::string_view::npos) {
      cutOpen_ = false;
    }
  }

  // A "<" right before a tag that is cut out of the markup, or a ">" right after it: a bracket
  // typed twice, which the page gets as text.
  void LoneBrackets(const Span& cut) {
    if (cut.begin > 0 && t_[cut.begin - 1] == '<') LoneBracket(cut.begin - 1);
    if (cut.end < t_.size() && t_[cut.end] == '>') LoneBracket(cut.end);
  }

  void LoneBracket(std::size_t at) {
    if (InMethod(at)) return;
    findings_.Warning(Check::kLoneBracket, At(at, 1), [](const Values&) {
      return std::string(
          "a lone bracket beside a template tag: the generator cuts the tag out and writes the "
          "bracket into the page; remove it");
    });
  }

  // A "%>" inside a tag that is cut out of a code block: the layout closes the block there,
  // but the line pass, which does not see the cut text, reads on in code.
  void CloseInCut(const Span& cut) {
    if (!inCode_ || closeInCut_ != kNone) return;
    if (t_.substr(cut.begin, cut.end - cut.begin).find(kCodeBlockClose) != std::string_view::npos) {
      closeInCut_ = cut.begin;
    }
  }

  void Open(std::size_t at) {
    inCode_ = true;
    closeInCut_ = kNone;
    markupSince_ = kNone;
    lastMarkerClose_ = false;
    open_ = at;
    codeHasText_ = nestedSeen_ = nestedCopied_ = false;
    markupAt_ = kNone;
    // Each cleared by itself: copied one from the other, the two eight-byte stores are read
    // back as one, which the processor cannot forward, at every "<%".
    firstWord_ = {};
    lastWord_ = {};
    structural_ = false;
    code_ = CodeLines();
    if (afterClose_ && blankBetween_ != kNone) BlankBetweenBlocks();
    afterClose_ = false;
    blankBetween_ = kNone;
    EndMarkupRun();
    // The code may write a line break.
    pendingScriptComment_ = pendingPreBreak_ = lineComment_ = lastMarkup_ = kNone;
    preLineHasText_ = false;
    if (comment_ != kNone) commentHasCode_ = true;
    if (at + 2 < t_.size() && t_[at + 2] == '=') CodeExpression(at);
  }

  void Close(std::size_t at) {
    markupSince_ = kNone;
    lastMarkerClose_ = true;
    if (!inCode_) {
      // "<%>" is laid out as a "<" and a "%>", which closes nothing: the layout's own reading.
      if (at == 0 || t_[at - 1] != '<') StrayClose(at, afterClose_ ? 1 : 0);
      cutOpen_ = false;
      return;
    }
    cutOpen_ = false;
    inCode_ = false;
    EndMarkupRun();
    if (!firstWord_.empty()) {
      // The statement before the block's first word was a controlled one.
      FirstWordOfBlock();
    } else {
      EndControl();
    }
    if (markupAt_ != kNone && !nestedCopied_ && !InMethod(open_)) ReportMarkupInCode();
    if (!lastWord_.empty() && ControlsOne(lastWord_)) {
      control_ = {Offset(lastWord_), 0, kNone, true};
    }
    afterClose_ = true;
    blankBetween_ = kNone;
  }

  void Code(std::span<const std::string_view> pieces) {
    for (const std::string_view piece : pieces) {
      if (!codeHasText_) codeHasText_ = !TrimView(piece).empty();
      if (Plain(piece)) {
        // One stretch, the whole piece, with no markup and no "<%" in it.
        if (!piece.empty()) Stretch(piece, false);
        continue;
      }
      const std::size_t nested = nestedSeen_ ? std::string_view::npos : piece.find(kCodeBlockOpen);
      code_.Stretches(piece.substr(0, nested),
                      [&](std::string_view stretch) { Stretch(stretch, true); });
      if (nested != std::string_view::npos) Nested(Offset(piece) + nested, false);
    }
  }

  // A short piece of code outside a comment, with nothing that may begin a comment, a string
  // or markup ("{", "'", "(", "/", "<", '"'), told in one look: nearly every line of a body of
  // small blocks.
  bool Plain(std::string_view piece) const {
    using namespace lanes;
    if (code_.InComment() || piece.size() > kLanes || Offset(piece) + kLanes > t_.size()) {
      return false;
    }
    const Bytes v = Load(piece.data());
    const std::uint32_t m = Mask(Equal(v, '{') | Equal(v, '\'') | Equal(v, '(') | Equal(v, '/') |
                                 Equal(v, '<') | Equal(v, '"'));
    return (m & ((std::uint32_t{1} << piece.size()) - 1)) == 0;
  }

  // A stretch of code outside comments and strings; markup is looked for only where the
  // stretch may hold some.
  void Stretch(std::string_view stretch, bool mayHoldMarkup) {
    if (mayHoldMarkup && markupAt_ == kNone) {
      const std::size_t markup = qvr::MarkupInCode(stretch);
      if (markup != std::string_view::npos) markupAt_ = Offset(stretch) + markup;
    }
    if (firstWord_.empty()) firstWord_ = FirstWord(stretch);
    if (const std::string_view last = LastWord(stretch); !last.empty()) lastWord_ = last;
    Words(stretch);
  }
  // Every word of a stretch only where it is asked for: a block's structure after a
  // controlling word, the names Execute borrows.
  void Words(std::string_view stretch) {
    const bool structure = control_.word != kNone && !structural_;
    const bool names = borrowedUse_ == kNone && !borrowed_.names.empty();
    if (!structure && !names) return;
    ForEachWord(stretch, [&](std::string_view word) {
      if (structure && !structural_) structural_ = IsStructural(word);
      if (names && borrowedUse_ == kNone && borrowed_.Names(word)) {
        borrowedUse_ = model_.OffsetOf(word.data());
      }
    });
  }

  // A "<%" in a code block: copied as code inside a code line; on a line of its own, which the
  // layout makes of one right after the block's, it is dropped and the blocks read as one.
  void Nested(std::size_t at, bool alone) {
    if (nestedSeen_) return;
    nestedSeen_ = true;
    nestedCopied_ = !alone;
    if (InMethod(open_)) return;
    Findings::Report report = findings_.Add(
        Check::kUnclosedCodeBlock, alone ? Severity::kWarning : Severity::kError, At(open_, 2),
        [](const Values& v) {
          if (v.Flag(0)) {
            return std::string(
                "code block is not closed before the next \"<%\", which the generator "
                "drops, so the two are read as one; write \"%>\" where the code ends, or "
                "leave out the second \"<%\"");
          }
          return std::string(
              "code block is not closed before the next \"<%\": code blocks do not nest, "
              "so the text between is copied as code; write \"%>\" where the code ends");
        },
        {std::size_t{alone}});
    report.Note(At(at, 2),
                [](const Values&) { return std::string("the next code block opens here"); });
    if (markupAt_ != kNone) {
      report.Note(At(JustBefore(t_, markupAt_), 1), [](const Values&) {
        return std::string("the code most likely ends before this markup, here");
      });
    }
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

  void ReportMarkupInCode() {
    findings_
        .Error(Check::kMarkupInCode, At(markupAt_, 1),
               [](const Values&) {
                 return std::string(
                     "markup inside a code block: the generator copies it as code, which does "
                     "not compile; is a \"%>\" missing before it, or a \"<%\" after it?");
               })
        .Note(At(open_, 2), [](const Values&) { return std::string("the code block opens here"); });
  }

  // A "%>" where no code block is open: written into the page (or, alone on its line, dropped),
  // with the code before it, whose "<%" is missing; or, right after a "%>", a doubled one,
  // which the generator drops.
  // how: 0 the code before it is markup, 1 a "%>" typed twice that the generator drops, 2 one
  // typed twice that the page gets as text.
  void StrayClose(std::size_t at, std::size_t how) {
    if (InMethod(at) || cutOpen_) return;
    Findings::Report report = findings_.Add(
        Check::kStrayCodeClose, how == 1 ? Severity::kWarning : Severity::kError, At(at, 2),
        [](const Values& v) {
          switch (v.Number(0)) {
            case 1:
              return std::string(
                  "\"%>\" closes no code block: the one before it is closed already; the "
                  "generator drops this one, so leave it out");
            case 2:
              return std::string(
                  "\"%>\" closes no code block: the one before it is closed already, so the "
                  "page gets this one as text; leave it out");
            default:
              return std::string(
                  "\"%>\" closes no code block: the code before it is markup, which the "
                  "generator writes into the page; is a \"<%\" missing?");
          }
        },
        {how});
    if (how != 0) return;
    const std::size_t codeLike = markupSince_ == kNone ? kNone : CodeLikeIn(markupSince_, at);
    markupSince_ = at + 2;  // the next one looks no further back
    if (codeLike != kNone) {
      // At the code itself, or at a line of blanks before it where the "<%" stood; where
      // markup ends the line before, also there, where a "<%" is often written.
      const std::size_t before = JustBefore(t_, codeLike);
      std::size_t lineStart = before;
      while (lineStart > 0 && t_[lineStart - 1] != '\n' && t_[lineStart - 1] != '\r') --lineStart;
      const bool markupBefore =
          before != codeLike && !TrimView(t_.substr(lineStart, before - lineStart)).empty();
      report.Note(At(markupBefore ? codeLike : before, 1), [](const Values&) {
        return std::string("the code most likely begins here, where its \"<%\" is missing");
      });
      if (markupBefore) {
        report.Note(At(before, 1), [](const Values&) {
          return std::string("or the \"<%\" is missing at the end of the line before, here");
        });
      }
    } else if (markupSince_ != kNone && markupSince_ < at) {
      report.Note(At(markupSince_, 1), [](const Values&) {
        return std::string("the markup since the last code block begins here");
      });
    }
  }

  // The first line of markup in [from, to) that reads as Pascal, where its "<%" is most likely
  // missing; kNone for none.
  std::size_t CodeLikeIn(std::size_t from, std::size_t to) const {
    while (from < to) {
      const std::size_t end = std::min(to, t_.find_first_of("\r\n", from));
      const std::size_t like = CodeLikeAt(t_.substr(from, end - from));
      if (like != std::string_view::npos) return from + like;
      from = end + 1;
    }
    return kNone;
  }

  // Where a markup line reads as Pascal: a write to the page, an assignment, or a statement's
  // first word; npos for none.
  static std::size_t CodeLikeAt(std::string_view piece) {
    const std::string_view trimmed = TrimView(piece);
    // A line that begins with no markup is code from its start.
    const std::size_t start = static_cast<std::size_t>(trimmed.data() - piece.data());
    const bool fromStart = !trimmed.empty() && trimmed.front() != '<';
    const std::size_t write = FindFolded(piece, "OUTPUTSTREAM.");
    if (write != std::string_view::npos) return fromStart ? start : write;
    const std::size_t assign = piece.find(":=");
    if (assign != std::string_view::npos) {
      if (fromStart) return start;
      std::size_t b = assign;
      while (b > 0 && piece[b - 1] == ' ') --b;
      while (b > 0 && (IsIdentifierChar(piece[b - 1]) || piece[b - 1] == '.')) --b;
      return b;
    }
    std::size_t end = 0;
    while (end < trimmed.size() && IsLetter(trimmed[end])) ++end;
    const std::string_view word = trimmed.substr(0, end);
    if (end < trimmed.size() && trimmed[end] != ' ' && trimmed[end] != ';')
      return std::string_view::npos;
    for (const std::string_view k :
         {"if", "for", "while", "repeat", "begin", "end", "case", "with"}) {
      if (EqualsFolded(word, k)) return static_cast<std::size_t>(trimmed.data() - piece.data());
    }
    return std::string_view::npos;
  }

  // Blanks between a "%>" and the next "<%" on one line make a line the translator drops.
  void Blank(std::size_t from, std::size_t to) {
    if (!afterClose_ || from == to) return;
    if (blankBetween_ == kNone) blankBetween_ = from;
    blankEnd_ = to;
  }

  void BlankBetweenBlocks() {
    if (InMethod(blankBetween_)) return;
    findings_.Warning(Check::kBlankBetweenBlocks, At(blankBetween_, blankEnd_ - blankBetween_),
                      [](const Values&) {
                        return std::string(
                            "the blank between these code blocks is not written: a line of "
                            "blanks is dropped; write it in a code block "
                            "(Outputstream.write(' ')) if the page needs it");
                      });
  }

  // A markup line is one write statement. Those after the line of the first controlled one
  // are meant to follow whatever the condition: they are not counted.
  void MarkupStatement(std::size_t at) {
    if (control_.word == kNone) return;
    if (!control_.sameLine) control_.counting = false;
    if (!control_.counting) return;
    ++control_.statements;
    if (control_.statements == 2 && control_.second == kNone) control_.second = at;
  }

  // The first word of a code block after a controlled statement: "else" cannot follow a
  // write statement; a statement of its own on the line of the controlled one is one more.
  // The control goes on past plain statements, for an "else" after them, up to a block with
  // a structure of its own.
  void FirstWordOfBlock() {
    if (control_.word == kNone) return;
    const std::string_view word = firstWord_;
    if (EqualsFolded(word, "else") && control_.statements >= 1) {
      ElseAfterMarkup(Offset(word));
      EndControl();
      return;
    }
    const bool ends = EndsStatements(word) || structural_;
    if (control_.counting &&
        (control_.statements >= 2 || (control_.statements == 1 && control_.sameLine && !ends))) {
      if (control_.second == kNone) control_.second = open_;
      ControlledStatements();
    }
    if (ends) {
      EndControl();
    } else {
      control_.counting = false;
    }
  }

  void ControlLineBreak() {
    if (control_.word == kNone || control_.statements == 0) return;
    if (control_.counting && control_.statements >= 2) ControlledStatements();
    control_.counting = false;
    control_.sameLine = false;
  }

  void EndControl() { control_ = {}; }

  void ElseAfterMarkup(std::size_t at) {
    if (InMethod(at)) return;
    findings_
        .Error(Check::kElseAfterMarkup, At(at, 4),
               [](const Values&) {
                 return std::string(
                     "\"else\" after markup: the markup is a write statement that ends with "
                     "\";\", which \"else\" cannot follow; write \"then begin %>...<% end else "
                     "begin %>...<% end;\"");
               })
        .Note(At(control_.word, 4), [](const Values&) {
          return std::string("the statement this controls is the markup after it");
        });
  }

  void ControlledStatements() {
    if (control_.warned || InMethod(control_.word)) return;
    control_.warned = true;
    const std::size_t second = control_.second == kNone ? control_.word : control_.second;
    std::size_t end = control_.word;
    while (end < t_.size() && IsLetter(t_[end])) ++end;
    const std::string_view word = t_.substr(control_.word, end - control_.word);
    findings_
        .Warning(Check::kControlledStatement, At(control_.word, word.size()),
                 [](const Values& v) {
                   return Quoted(v.Text(0)) +
                          " controls only the first statement after it, but the markup on its "
                          "line makes several (each line the cut before a code block makes, "
                          "each code block and sub-component); put them between \"begin %>\" "
                          "and \"<% end;\"";
                 },
                 {word})
        .Note(At(second, 1),
              [](const Values&) { return std::string("this statement is no longer controlled"); });
  }

  // What the page makes of markup: HTML comments, scripts and preformatted text, and "%>".
  void MarkupText(std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      // Outside comments, scripts and preformatted text, with nothing pending, only a few
      // characters tell anything: pass over the rest.
      if (comment_ == kNone && !inScript_ && !inPre_ && pendingScriptComment_ == kNone &&
          pendingPreBreak_ == kNone) {
        i = NextTelling(t_, i, to);
        if (i == to) return;
      }
      const char c = t_[i];
      if (!IsBlank(c)) {
        if (pendingScriptComment_ != kNone && !StartsFolded(t_, i, "</script")) {
          ScriptComment(i);
        }
        pendingScriptComment_ = kNone;
        if (pendingPreBreak_ != kNone) PreBreak(i);
        if (inPre_ && !inTag_) {
          preLineHasText_ = true;
          preLineEnd_ = i + 1;
        }
      }
      if (comment_ != kNone) {
        if (c == '-' && i + 2 < t_.size() && t_[i + 1] == '-' && t_[i + 2] == '>') {
          EndComment();
          i += 2;
        } else if (c == '<' && i + 1 < to && (IsLetter(t_[i + 1]) || t_[i + 1] == '/')) {
          commentHasTag_ = true;
        } else if (!IsBlank(c)) {
          commentHasText_ = true;
        }
        continue;
      }
      if (inScript_ && !inTag_) {
        ScriptChar(i);
        continue;
      }
      if ((c == 'E' || c == 'W') &&
          (i == 0 || (!IsLetter(t_[i - 1]) && t_[i - 1] != '<' && t_[i - 1] != '/'))) {
        LostLt(i);
      }
      switch (c) {
        case '<':
          if (i + 3 < t_.size() && t_[i + 1] == '!' && t_[i + 2] == '-' && t_[i + 3] == '-') {
            comment_ = i;
            commentHasCode_ = commentHasTag_ = commentHasText_ = false;
            i += 3;
            continue;
          }
          if (i + 1 < t_.size() && IsLetter(t_[i + 1])) inTag_ = true;
          if (i + 1 < t_.size()) {
            // Told apart by the letter after "<" or "</", so that a tag costs one look, and
            // "pre" and "textarea" by their second, as "<p>", "<td>" and "<tr>" stand everywhere.
            const bool closing = t_[i + 1] == '/';
            const char first = i + 1 + closing < t_.size() ? UpperChar(t_[i + 1 + closing]) : ' ';
            if (first == 'S' && !closing && StartsFolded(t_, i, "<script")) {
              inScript_ = scriptTag_ = true;
              jsQuote_ = 0;
            } else if ((first == 'P' || first == 'T') && i + 2 + closing < t_.size() &&
                       UpperChar(t_[i + 2 + closing]) == (first == 'P' ? 'R' : 'E') &&
                       StartsFolded(t_, i + 1 + closing, first == 'P' ? "pre" : "textarea")) {
              inPre_ = !closing;
              if (!closing) preTold_ = false;
            }
          }
          break;
        case '>':
          inTag_ = false;
          if (scriptTag_) scriptTag_ = false;
          break;
        case '%':
          if (i + 1 < to && t_[i + 1] == '>' &&
              !(inTag_ && i > from && t_[i - 1] >= '0' && t_[i - 1] <= '9')) {
            // Right after a "%>", with only blanks between: one typed twice, which the page
            // gets as text.
            StrayClose(i, lastMarkerClose_ && markupSince_ == i ? 2 : 0);
            cutOpen_ = false;
          }
          break;
        default:
          break;
      }
    }
  }

  // An EVENT or WEBCOMPONENT tag that lost its "<" ("EVENT NAME=..."), which the page gets as
  // text: its name in upper case, a blank and an attribute of the tag in upper case.
  void LostLt(std::size_t i) {
    for (const Tag tag : {Tag::kEvent, Tag::kWebComponent}) {
      const std::string_view name = TagName(tag);
      if (t_.compare(i, name.size(), name) != 0 || i + name.size() >= t_.size() ||
          t_[i + name.size()] != ' ') {
        continue;
      }
      const std::string_view rest = t_.substr(i + name.size() + 1);
      for (const std::string_view a : WordsOf(tag).attributes) {
        if (!rest.starts_with(a) || rest.compare(a.size(), 2, "=\"") != 0) continue;
        if (InMethod(i)) return;
        findings_.Error(Check::kUnknownTag, At(i, name.size()),
                        [](const Values& v) {
                          return std::string(v.Text(0)) +
                                 " tag without its \"<\": the generator writes it into the page "
                                 "as text; write \"<" +
                                 std::string(v.Text(0)) + "\"";
                        },
                        {name});
        return;
      }
    }
  }

  // A character of a script's text: its string literals and comments, and where it ends.
  void ScriptChar(std::size_t i) {
    const char c = t_[i];
    if (scriptTag_) return;
    if (jsComment_) {
      if (c == '*' && i + 1 < t_.size() && t_[i + 1] == '/') jsComment_ = false;
      return;
    }
    if (jsQuote_ != 0) {
      if (c == '\\') {
        ++jsEscape_;
      } else {
        if (c == jsQuote_ && jsEscape_ % 2 == 0) jsQuote_ = 0;
        jsEscape_ = 0;
      }
      return;
    }
    if (c == '<' && StartsFolded(t_, i, "</script")) {
      inScript_ = false;
      return;
    }
    if (c == '"' || c == '\'' || c == '`') {
      jsQuote_ = c;
      jsEscape_ = 0;
    } else if (c == '/' && i + 1 < t_.size() && t_[i + 1] == '*') {
      jsComment_ = true;
    } else if (c == '/' && i + 1 < t_.size() && t_[i + 1] == '/' && lineComment_ == kNone) {
      lineComment_ = i;
    }
  }

  void ScriptComment(std::size_t next) {
    if (InMethod(pendingScriptComment_)) return;
    findings_
        .Error(Check::kScriptComment, At(pendingScriptComment_, 2),
               [](const Values&) {
                 return std::string(
                     "this \"//\" comment of a script takes in the script's next line: line "
                     "breaks of markup are not written, so the lines join; use /* */, or write "
                     "the line break in a code block (<% Outputstream.write(#10); %>)");
               })
        .Note(At(next, 1),
              [](const Values&) { return std::string("this line becomes part of the comment"); });
  }

  void PreBreak(std::size_t next) {
    const std::size_t at = pendingPreBreak_;
    pendingPreBreak_ = kNone;
    if (StartsFolded(t_, next, "</pre") || StartsFolded(t_, next, "</textarea")) return;
    if (preTold_ || InMethod(at)) return;
    preTold_ = true;
    findings_.Warning(Check::kJoinedLines, At(at, 1), [](const Values&) {
      return std::string(
          "line breaks of markup are not written, also inside <pre> and <textarea>, so these "
          "lines run together on the page; write them in a code block "
          "(<% Outputstream.write(#10); %>)");
    });
  }

  void EndComment() {
    const std::size_t open = comment_;
    comment_ = kNone;
    if (commentTag_ != kNone) {
      CommentedTag(commentTag_);
    } else if (commentHasCode_ && (commentHasTag_ || !commentHasText_)) {
      CommentedCode(open);
    }
    commentTag_ = kNone;
  }

  // A tag cut out of the body at i: inside an HTML comment it counts all the same.
  void CutInComment(std::size_t i) {
    if (comment_ != kNone && commentTag_ == kNone) commentTag_ = i;
  }

  void CommentedTag(std::size_t at) {
    std::size_t end = at + 1;
    while (end < t_.size() && IsLetter(t_[end])) ++end;
    findings_.Warning(Check::kCommentedTag, At(at, end - at),
                      [](const Values& v) {
                        return Quoted(v.Text(0)) +
                               " inside an HTML comment still counts: the generator does not "
                               "know comments, so the tag declares or runs what it says; "
                               "remove it instead";
                      },
                      {t_.substr(at, end - at)});
  }

  void CommentedCode(std::size_t at) {
    if (InMethod(at)) return;
    findings_.Warning(Check::kCommentedTag, At(at, 4), [](const Values&) {
      return std::string(
          "the code blocks inside this HTML comment still run: the generator does not know "
          "comments; remove them, or put the code in a Pascal comment");
    });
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

  // A markup line begins at `at`: where a line break of the template stands since the last
  // one (the layout's cut may split a line break, so it is looked for in the text), a script's
  // line comment, or a line of preformatted text, runs into it.
  void NewMarkupLine(std::size_t at, std::size_t end) {
    const std::size_t from = lastMarkup_ == kNone ? at : lastMarkup_;
    lastMarkup_ = end;
    // The stretch between is mostly short (a line break, or nothing where the layout cut):
    // looked at in place.
    if (std::none_of(t_.data() + std::min(from, at), t_.data() + at,
                     [](char c) { return c == '\r' || c == '\n'; })) {
      return;
    }
    if (lineComment_ != kNone && inScript_) pendingScriptComment_ = lineComment_;
    lineComment_ = kNone;
    jsQuote_ = 0;
    if (inPre_ && preLineHasText_) pendingPreBreak_ = preLineEnd_;
    preLineHasText_ = false;
  }

  void LineBreak() {
    if (lineHasText_) pending_ = IsWordChar(lastChar_) && !inScript_ && !inPre_ ? lineEnd_ : kNone;
    ControlLineBreak();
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
  const SpanList& runs_;
  const SpanList& deletedList_;
  SpanList::Reader deleted_;  // the declarations cut out, not yet passed
  const MethodPlaces* methods_;
  const BorrowedNames& borrowed_;
  Findings& findings_;
  SpanList::Reader run_;  // the next sub-component tag
  std::size_t nextCut_ = kNone;
  bool writes_ = false;  // a line of markup or code

  // The code block being read.
  bool inCode_ = false;
  std::size_t open_ = 0;      // the "<" of the code block being read
  bool codeHasText_ = false;  // it holds more than blanks
  bool nestedSeen_ = false;
  bool nestedCopied_ = false;        // a "<%" in it is copied as code
  std::size_t markupAt_ = kNone;     // the first markup in it
  std::size_t closeInCut_ = kNone;   // a tag cut out of it that holds a "%>"
  std::size_t markupSince_ = kNone;  // where the markup since the last marker begins
  bool cutOpen_ = false;  // a cut tag or element since the last "%>" holds a "<%" after its own
  bool lastMarkerClose_ = false;  // the last marker was a "%>"
  CodeLines code_;
  std::string_view firstWord_, lastWord_;
  bool structural_ = false;  // it opens or closes a statement of its own ("case", "begin")
  std::size_t borrowedUse_ = kNone;

  // The statements after a code block that ends with "then", "else" or "do".
  struct Control {
    std::size_t word = kNone;  // that word
    std::size_t statements = 0;
    std::size_t second = kNone;  // the second statement
    bool sameLine = true;        // no line break of the body since the word
    bool counting = true;        // in the statements of the first one's line
    bool warned = false;
  };
  Control control_;

  // Blanks between two code blocks.
  bool afterClose_ = false;
  std::size_t blankBetween_ = kNone, blankEnd_ = 0;

  // HTML and its scripts as the markup goes.
  bool inTag_ = false;
  std::size_t comment_ = kNone;  // the "<!--" of the comment the markup is in
  bool commentHasCode_ = false, commentHasTag_ = false, commentHasText_ = false;
  std::size_t commentTag_ = kNone;  // the first template tag in it
  bool inScript_ = false, scriptTag_ = false, jsComment_ = false;
  char jsQuote_ = 0;
  std::size_t jsEscape_ = 0;
  std::size_t lineComment_ = kNone, pendingScriptComment_ = kNone;
  bool inPre_ = false, preLineHasText_ = false, preTold_ = false;
  std::size_t preLineEnd_ = 0;
  std::size_t lastMarkup_ = kNone;  // where the last markup line ended
  std::size_t pendingPreBreak_ = kNone;

  // Words that run together over a line break.
  bool lineHasText_ = false;   // the markup line so far holds more than blanks
  bool leadingBlank_ = false;  // and began with a blank
  char lastChar_ = '\n';
  std::size_t lineEnd_ = 0;      // one past the last character of the line's text
  std::size_t pending_ = kNone;  // a line ending in a word, with only blank lines since
};

}  // namespace

bool BorrowedNames::Names(std::string_view word) const {
  return std::any_of(names.begin(), names.end(),
                     [&](std::string_view n) { return EqualsFolded(n, word); });
}

std::size_t CheckBody(const TemplateModel& model, std::string_view body, const SpanList& runs,
                      const BodyEnd& end, const MethodPlaces* methods,
                      const BorrowedNames& borrowed, Findings& findings, bool outside,
                      const BodyPlaces* places) {
  const std::string_view t = TrimView(body);
  if (t.empty()) return kNone;
  thread_local BodyDeletions deletions;
  if (places != nullptr) {
    // Declarations that touch are one cut where no "<%" stands, which the lines and the cuts'
    // checks take as they take each one; told apart only for the members outside.
    FindBodyDeletions(t, *places, deletions, !outside);
  } else {
    FindBodyDeletions(t, deletions);
  }
  SpanList withRuns;
  if (!runs.empty()) withRuns = CutOut(deletions.deleted, runs);
  const SpanList& cut = runs.empty() ? deletions.deleted : withRuns;
  BodyLinesCheck check(model, t, cut, deletions.deleted, runs, methods, borrowed, findings);
  const auto line = [&](LineKind kind, std::span<const std::string_view> pieces) {
    check.Line(kind, pieces);
  };
  if (places != nullptr) {
    ForEachBodyLine(t, cut, (*places)[8], line);
  } else {
    ForEachBodyLine(t, cut, deletions.opens, line);
  }
  check.Finish(end);
  if (outside) check.MembersOutside();
  CheckHtmlVar(model, t, deletions.foldedVars, methods, findings);
  return check.BorrowedUse();
}

}  // namespace qvr
