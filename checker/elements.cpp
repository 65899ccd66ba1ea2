/*
 * Follows the opening and closing tags of an element through a scope and reports those that do not
 * pair up, with notes on where a lost tag most likely belonged. MarkAny takes the marks in text
 * order and keeps at most one element open; further openings wait as pending, since only what
 * comes next tells whether they are nested or the elements are unclosed. A closing tag settles
 * them one way through Resolve, and Finish, called last, settles them the other way. The findings'
 * wording lives in functions without captures, so whatever a message needs travels in the
 * finding's numbered values.
 */
#include "checker/elements.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "checker/attributes.h"
#include "scanner/search.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"

namespace qvr {

namespace {

// Value 0 of every finding built below is a tag cast to std::size_t; a new finding that uses these
// helpers has to keep it there.
Tag TagOf(const Values& v) { return static_cast<Tag>(v.Number(0)); }
std::string NamedTag(const Values& v) { return std::string(TagName(TagOf(v))); }
std::string Closing(const Values& v) { return std::string(WordsOf(TagOf(v)).closing); }

// What the element loses when its content is not read.
std::string_view WhatVanishes(Tag tag) {
  switch (tag) {
    case Tag::kComponent:
      return "the component's page vanishes";
    case Tag::kMethod:
      return "the method's body vanishes";
    default:
      return "its declarations vanish";
  }
}

// Each ending starts with "; " because Nested appends it straight after the quoted closing tag.
std::string_view HowToNest(Tag tag) {
  switch (tag) {
    case Tag::kComponent:
      return "; place sub-components with WEBCOMPONENT tags instead";
    case Tag::kMethod:
      return "; keep methods out of methods";
    default:
      return "; close the first one before opening the next";
  }
}

std::string OpensHere(const Values& v) { return "the " + NamedTag(v) + " element opens here"; }

constexpr std::size_t npos = std::string_view::npos;

bool IsLineBlank(char c) { return c == ' ' || c == '\t'; }

// The end of the template's text, before its last line break.
std::size_t TemplateEnd(std::string_view text) {
  std::size_t end = text.size();
  if (end >= 2 && text.compare(end - 2, 2, "\r\n") == 0) end -= 2;
  return end;
}

// A closing tag of name written wrongly in [from, to): the name with a "/" or "\\" before it
// that is no closing tag ("/CONST>", "<\\METHOD>", "<//VAR>", "</ TYPE>"); npos for none.
std::size_t DamagedClosing(std::string_view text, std::string_view name, std::size_t from,
                           std::size_t to) {
  // Searched in [from, to) alone: an element left unclosed asks only of its own scope.
  const std::string_view scope = text.substr(0, to);
  // The search is case-sensitive and goes on past each name that proves harmless, so the first
  // damaged tag in the range wins.
  for (std::size_t at = scope.find(name, from); at != npos; at = scope.find(name, at + 1)) {
    std::size_t b = at;
    bool slash = false;
    // Walks back over at most three characters, and never before from. For "</ TYPE>" at offset 0
    // the name is at 3, b passes the blank, the "/" and the "<" and ends at 0, which is returned.
    while (
        b > from && at - b < 3 &&
        (text[b - 1] == '/' || text[b - 1] == '\\' || text[b - 1] == '<' || text[b - 1] == ' ')) {
      slash = slash || text[b - 1] == '/' || text[b - 1] == '\\';
      --b;
    }
    // Without a slash the name is plain text or an opening tag: "<CONST>" walks back over its "<"
    // only and is passed over.
    if (!slash) continue;
    // A closing tag as written is no damage.
    if (at - b == 2 && text[b] == '<' && text[b + 1] == '/') continue;
    return b;
  }
  return npos;
}

// Whether text at `at` is a closing tag of an element, written right.
bool IsClosingAt(std::string_view text, std::size_t at) {
  // This test comes first for a reason: once "</" has matched, at + 2 is no more than the text's
  // size, so the compare in the loop cannot throw.
  if (text.compare(at, 2, "</") != 0) return false;
  for (const std::string_view name : kTagNames) {
    // The size is tested before the character after the name is read, as the text may end right
    // there. A longer name such as "</CONSTX>" is no match.
    if (text.compare(at + 2, name.size(), name) == 0 && at + 2 + name.size() < text.size() &&
        text[at + 2 + name.size()] == '>') {
      return true;
    }
  }
  return false;
}

// The first markup in declarations, in [from, to): a "<" that begins a tag, a closing tag, a
// comment or a code block, not one after a name (a generic type's "TList<Integer>"); npos for
// none. Declarations hold none, so they most likely end before it.
std::size_t FirstMarkup(std::string_view text, std::size_t from, std::size_t to) {
  for (std::size_t at = text.find('<', from); at != npos && at + 1 < to;
       at = text.find('<', at + 1)) {
    const char next = text[at + 1];
    const bool begins = (next >= 'A' && next <= 'Z') || (next >= 'a' && next <= 'z') ||
                        next == '/' || next == '%' || next == '!';
    const char before = at > 0 ? text[at - 1] : ' ';
    const bool letter = (next >= 'A' && next <= 'Z') || (next >= 'a' && next <= 'z');
    const bool afterName = (before >= 'A' && before <= 'Z') || (before >= 'a' && before <= 'z') ||
                           (before >= '0' && before <= '9') || before == '_';
    // The name rule applies to letters only: in "TList<Integer>" the "<" is skipped, while in
    // "x</VAR>" it counts although a name stands before it. A comparison written "a < b" never
    // begins markup, because a blank follows.
    if (begins && !(letter && afterName)) return at;
  }
  return npos;
}

// Where a page of its own begins ("<!DOCTYPE", "<html"), which no component's text holds but
// one that is not closed; npos for none.
std::size_t PageStart(std::string_view text, std::size_t from, std::size_t to) {
  const std::size_t doctype = FindFolded(text.substr(0, to), "<!DOCTYPE", from);
  const std::size_t html = FindFolded(text.substr(0, to), "<HTML", from);
  // npos is the largest std::size_t, so the smaller of the two is the earlier page start, or the
  // only one found.
  return std::min(doctype, html);
}

// Where the closing tag of an element that has none most likely belonged, at most two
// places, the likeliest first: a damaged closing tag; for a declaration element, the first
// closing tag of another element (closing tags swapped); its own closing tag standing beyond
// its scope; just before its next opening tag; just before its scope ends.
struct Likely {
  std::size_t at;
  std::size_t kind;  // the note's wording, as the list above
};
// The order of the calls to add is the ranking: once two places are held, later ones are dropped.
// The last call applies to every element, so there is a place to show even when nothing more
// telling was found.
std::vector<Likely> LikelyEnds(std::string_view text, const TagMark& opening, const TagMark* next,
                               const ScopeEnd& end) {
  const std::string_view name = TagName(opening.tag);
  // The guess stays before the next opening tag, since what follows belongs to that element;
  // without one it may reach the end of the scope.
  const std::size_t limit = next != nullptr ? next->offset : end.template_ ? text.size() : end.at;
  std::vector<Likely> found;
  const auto add = [&](std::size_t at, std::size_t kind) {
    if (at == npos || found.size() == 2) return;
    // Two rules can name one place: for a bare "<METHOD>" with text before it on its line, both
    // the lost "/" and the "before the next one" rule give next->offset. The first wording stays.
    for (const Likely& l : found) {
      if (l.at == at) return;
    }
    found.push_back({at, kind});
  };
  add(DamagedClosing(text, name, opening.nameEnd, limit), 0);
  // Only these three hold no markup of their own, which FirstMarkup relies on; in a component or a
  // method a "<" proves nothing.
  const bool declarations =
      opening.tag == Tag::kVar || opening.tag == Tag::kType || opening.tag == Tag::kConst;
  if (declarations) {
    const std::size_t markup = FirstMarkup(text, opening.nameEnd, limit);
    if (markup != npos) {
      if (IsClosingAt(text, markup)) {
        add(markup, 1);
      } else {
        add(JustBefore(text, markup), 6);
      }
    }
  }
  if (opening.tag == Tag::kComponent) {
    // Not a page the component's text begins with.
    const std::size_t tagEnd = TagEndAt(text, opening.offset);
    // With no tag end, npos + 1 would wrap to 0 and the search would start at the top of the
    // template.
    const std::size_t page = tagEnd == npos ? npos : PageStart(text, tagEnd + 1, limit);
    // Only the first page start is looked at, so a component that begins with "<!DOCTYPE" gets no
    // note from the "<html" after it.
    if (page != npos && !TrimView(text.substr(tagEnd + 1, page - tagEnd - 1)).empty()) {
      add(JustBefore(text, page), 7);
    }
  }
  // Beyond a template's end there is nothing to search; an inner scope may have the closing tag
  // standing after its own end.
  if (!end.template_) {
    const std::size_t own = end.ahead->From(text, opening.tag, end.at);
    if (own != npos && (next == nullptr || own < next->offset)) add(own, 2);
  }
  // An opening tag without the attributes the element needs ("<METHOD>") is its closing tag
  // with the "/" lost.
  const bool bare = next != nullptr && next->nameEnd < text.size() && text[next->nameEnd] == '>' &&
                    (opening.tag == Tag::kComponent || opening.tag == Tag::kMethod);
  // The tag's own offset, not the line before it, because the tag itself is the damaged one.
  if (bare) add(next->offset, 0);
  if (next != nullptr) add(JustBefore(text, next->offset), 3);
  add(end.template_ ? TemplateEnd(text) : JustBefore(text, end.at), end.template_ ? 5 : 4);
  return found;
}

// The kinds are the numbers that LikelyEnds hands to add. Kind 4 also reads value 1, the element
// that holds the scope; NeverClosed supplies it, while Nested does not and so uses kind 0 alone.
std::string LikelyNote(std::size_t kind, const Values& v) {
  const std::string name = NamedTag(v);
  switch (kind) {
    case 0:
      return "a damaged " + Quoted(Closing(v)) + " stands here";
    case 1:
      return "the closing tag of another element stands here: are two closing tags swapped?";
    case 2:
      return "a " + Quoted(Closing(v)) + " stands here, outside the element it should close";
    case 3:
      return "the " + name + " element most likely ends before the next one, here";
    case 4:
      return "the " + name + " element most likely ends before its " +
             std::string(TagName(static_cast<Tag>(v.Number(1)))) + " element does, here";
    case 5:
      return "the " + name + " element most likely ends before the template does, here";
    case 6:
      return "the " + name + " element most likely ends before this markup, here";
    default:
      return "the " + name + " element most likely ends before the page after it, here";
  }
}

// A describer gets nothing but the values, so the kind is fixed as a template argument, giving
// each kind a function of its own. The table below is indexed by kind: a new kind needs its entry
// at the matching position.
template <std::size_t kKind>
std::string LikelyNoteOf(const Values& v) {
  return LikelyNote(kKind, v);
}

// Describes for each kind of likely place, as a capture-less function.
constexpr std::array<Describe, 8> kLikelyNotes = {LikelyNoteOf<0>, LikelyNoteOf<1>, LikelyNoteOf<2>,
                                                  LikelyNoteOf<3>, LikelyNoteOf<4>, LikelyNoteOf<5>,
                                                  LikelyNoteOf<6>, LikelyNoteOf<7>};

// Both marks must be of the same tag, because the single value names the inner and the outer
// element alike.
void Nested(Findings& findings, std::string_view text, const TagMark& inner, const TagMark& outer) {
  Findings::Report report =
      findings
          .Error(Check::kNestedElement, RangeOf(text, inner),
                 [](const Values& v) {
                   const std::string name = NamedTag(v);
                   return name + " element inside another " + name +
                          " element: elements do not nest, so the outer one ends at the first " +
                          Quoted(Closing(v)) + std::string(HowToNest(TagOf(v)));
                 },
                 {static_cast<std::size_t>(inner.tag)})
          .Note(RangeOf(text, outer),
                [](const Values& v) { return "the outer " + NamedTag(v) + " element opens here"; });
  // Where its closing tag was: damaged, or just before the inner one.
  const std::size_t damaged = DamagedClosing(text, TagName(outer.tag), outer.nameEnd, inner.offset);
  // A damaged closing tag is firm evidence of where the outer element ended, so the guess by
  // position is made only without one.
  if (damaged != npos) {
    report.Note(RangeAt(damaged, 1), kLikelyNotes[0]);
  } else {
    report.Note(RangeAt(JustBefore(text, inner.offset), 1), [](const Values& v) {
      return "the outer " + NamedTag(v) + " element most likely ends before this one, here";
    });
  }
}

void NeverClosed(Findings& findings, std::string_view text, const TagMark& opening,
                 const TagMark* next, const ScopeEnd* end) {
  Findings::Report report = findings.Error(Check::kUnclosedElement, RangeOf(text, opening),
                                           [](const Values& v) {
                                             return NamedTag(v) + " element is never closed: no " +
                                                    Quoted(Closing(v)) + " follows";
                                           },
                                           {static_cast<std::size_t>(opening.tag),
                                            static_cast<std::size_t>(end ? end->element : Tag{})});
  // Without a scope end there is nothing to guess from. Value 1 is then a mere Tag{}, which no
  // note reads, as only kind 4 uses it.
  if (end == nullptr) return;
  for (const Likely& l : LikelyEnds(text, opening, next, *end)) {
    report.Note(RangeAt(l.at, 1), kLikelyNotes[l.kind]);
  }
}

void NotClosedBy(Findings& findings, std::string_view text, const TagMark& closing,
                 const TagMark& opening) {
  // Value 0 is the opening's tag, from which the right closing tag is worded; value 1 is the
  // closing tag as the template has it.
  const Values values{static_cast<std::size_t>(opening.tag), WrittenTag(text, closing)};
  if (closing.spelling == Spelling::kOtherCase) {
    findings
        .Error(
            Check::kClosingTagCase, RangeOf(text, closing),
            [](const Values& v) {
              const std::string upper = Closing(v);
              return Quoted(v.Text(1)) + " does not close the " + NamedTag(v) +
                     " element: its content is read up to an upper-case " + Quoted(upper) +
                     " only, so " + std::string(WhatVanishes(TagOf(v))) + "; write " +
                     Quoted(upper);
            },
            values)
        .Note(RangeOf(text, opening), OpensHere);
    return;
  }
  // Reached for a slip in the name, or for an exact name that is not closed at once.
  findings
      .Error(
          Check::kUnclosedElement, RangeOf(text, closing),
          [](const Values& v) {
            return Quoted(v.Text(1)) + " does not close the " + NamedTag(v) + " element: write " +
                   Quoted(Closing(v)) + ", in upper case and without blanks";
          },
          values)
      .Note(RangeOf(text, opening), OpensHere);
}

// The element's name written as an opening tag without its "<" ("CONST>", "METHOD NAME=") in
// [from, to): the opening tag of a closing tag that closes nothing; npos for none.
std::size_t OpeningWithoutLt(std::string_view text, std::string_view name, std::size_t from,
                             std::size_t to) {
  if (from >= to) return npos;
  // Takes the last occurrence before the closing tag, the nearest one; if that fails the tests
  // below, no earlier one is tried. Cutting the text first keeps the whole match inside the range.
  std::size_t at = text.substr(from, to - from).rfind(name);
  if (at == npos) return npos;
  at += from;
  if (at + name.size() >= text.size()) return npos;
  const char before = at > 0 ? text[at - 1] : ' ';
  const char after = text[at + name.size()];
  const bool letter = (before >= 'A' && before <= 'Z') || (before >= 'a' && before <= 'z');
  // The name must stand alone: "CONST>" at the start of a line passes, while "MYCONST>", "<CONST>"
  // and "/CONST>" do not.
  if (before == '<' || before == '/' || letter || (after != '>' && after != ' ')) return npos;
  return at;
}

void Stray(Findings& findings, std::string_view text, const TagMark& closing, std::size_t from) {
  const std::size_t lost = OpeningWithoutLt(text, TagName(closing.tag), from, closing.offset);
  // A lost "<" makes this an error, since the element's content lands in the page too; a closing
  // tag on its own is a warning. Value 2 carries that choice to the describer.
  Findings::Report report = findings.Add(
      Check::kStrayClosingTag, lost == npos ? Severity::kWarning : Severity::kError,
      RangeOf(text, closing),
      [](const Values& v) {
        if (v.Flag(2)) {
          return Quoted(v.Text(1)) + " closes no " + NamedTag(v) +
                 " element: its opening tag has lost its \"<\", so the generator writes both, "
                 "and what stands between, into the page; write \"" +
                 std::string(WordsOf(TagOf(v)).marker) + "\"";
        }
        return Quoted(v.Text(1)) + " closes no " + NamedTag(v) +
               " element: it is written into the page as it stands; remove it";
      },
      {static_cast<std::size_t>(closing.tag), WrittenTag(text, closing),
       std::size_t{lost != npos}});
  if (lost != npos) {
    report.Note(RangeAt(lost, TagName(closing.tag).size()), [](const Values& v) {
      return "the " + NamedTag(v) + " opening tag without its \"<\"";
    });
  }
}

}  // namespace

// Values 2 and 3 steer the wording: value 2 picks the closing or the opening form to suggest, and
// value 3, set with meant, adds that the content is written out as well. Signs that the tag was
// meant also raise the warning to an error.
void UnknownTag(Findings& findings, std::string_view text, const TagMark& mark, bool meant,
                const TagMark* closing) {
  Findings::Report report = findings.Add(
      Check::kUnknownTag, meant ? Severity::kError : Severity::kWarning, RangeOf(text, mark),
      [](const Values& v) {
        const std::string meantTag(v.Flag(2) ? WordsOf(TagOf(v)).closing
                                             : WordsOf(TagOf(v)).marker);
        if (v.Flag(3)) {
          return "unknown tag " + Quoted(v.Text(1)) + ": did you mean " + Quoted(meantTag) +
                 "? The generator writes it into the page as markup, with what it was meant to "
                 "hold";
        }
        return "unknown tag " + Quoted(v.Text(1)) + ": did you mean " + Quoted(meantTag) +
               "? The generator writes it into the page as markup";
      },
      {static_cast<std::size_t>(mark.tag), WrittenTag(text, mark), std::size_t{mark.closing},
       std::size_t{meant}});
  if (closing != nullptr) {
    report.Note(RangeOf(text, *closing), [](const Values& v) {
      return "and its closing tag " + Quoted(Closing(v)) + " too";
    });
  }
}

void ElementScope::TellSlip(std::string_view text, const TagMark* closing, Findings& findings) {
  if (!slip_) return;
  const TagMark slip = *slip_;
  // Emptied after the copy is taken, so a slip is told once, whether the next mark or Finish gets
  // here first.
  slip_.reset();
  const bool attributes = WritesAttributeInUpperCase(text, slip, text.size());
  // An attribute in upper case or a matching closing tag shows that the slip was meant as an
  // element.
  UnknownTag(findings, text, slip, attributes || closing != nullptr, closing);
}

std::optional<ElementPlace> ElementScope::MarkAny(std::string_view text, const TagMark& m,
                                                  Findings& findings) {
  std::optional<ElementPlace> place = MarkOne(text, m, findings);
  // Set only after MarkOne: Stray searches from the end of the previous mark to this one. Set
  // earlier, the range would begin past the closing tag's offset, and a lost "<" would never be
  // found.
  lastMark_ = m.nameEnd;
  return place;
}

// Returns a place only when a closing tag ends an open element that does not run on; every other
// mark just changes the state. Tags are not compared here, so one scope must be given the marks of
// a single element.
std::optional<ElementPlace> ElementScope::MarkOne(std::string_view text, const TagMark& m,
                                                  Findings& findings) {
  // A misspelt opening tag is told with the mark after it: its closing tag, or another.
  const bool closesSlip =
      slip_ && m.closing && m.closedAtOnce && m.spelling == Spelling::kExact && !open_;
  // closesSlip has to be worked out before this call, which empties slip_.
  TellSlip(text, closesSlip ? &m : nullptr, findings);
  if (closesSlip) {
    slipSeen_ = false;
    return std::nullopt;
  }
  if (!m.closing) {
    if (m.spelling == Spelling::kSlip) {
      // Inside an open element the next closing tag belongs to that element, so there is nothing
      // to wait for and the slip is told at once.
      if (open_) {
        UnknownTag(findings, text, m, WritesAttributeInUpperCase(text, m, text.size()));
      } else {
        slip_ = m;
      }
      slipSeen_ = true;
    } else if (m.spelling == Spelling::kExact || m.spelling == Spelling::kRunsOn) {
      const bool runsOn = m.spelling == Spelling::kRunsOn;
      if (!open_) {
        // An opening that runs on is held as open merely to take up the closing tag after it,
        // which would otherwise look stray. It yields no place, no nested finding and no unclosed
        // one.
        open_ = m;
        openRunsOn_ = runsOn;
      } else if (!runsOn && !openRunsOn_) {
        // Every opening is counted, but only those whose finding will be kept are stored, so
        // pendingCount_ may exceed pending_.size().
        ++pendingCount_;
        if (findings.Keeps(m.offset)) pending_.push_back(m);
      }
    }
    return std::nullopt;
  }
  // Has to run while open_ is still set, because Nested reads it as the outer element. Openings
  // become pending only while an element is open, so it is set whenever there is something to
  // resolve.
  Resolve(text, true, nullptr, findings);
  const bool closes = IsFoldedClosing(m);
  const bool misspelt =
      m.spelling == Spelling::kSlip || (m.spelling == Spelling::kExact && !m.closedAtOnce);
  if (!closes && !misspelt) return std::nullopt;
  if (!open_) {
    if (misspelt) {
      UnknownTag(findings, text, m);
    } else if (absorbed_ > 0) {
      // For open, open, close, close: the first closing tag ends the outer element and leaves
      // absorbed_ at 1 for the nested one; the second brings it back to 0 without a finding. A
      // third would be reported as stray.
      --absorbed_;
    } else if (slipSeen_) {
      // An earlier slip was already told, and this is most likely its closing tag; it excuses one
      // such tag.
      slipSeen_ = false;
    } else if (m.spelling == Spelling::kExact) {
      Stray(findings, text, m, lastMark_);
    }
    return std::nullopt;
  }
  const TagMark opening = *open_;
  open_.reset();
  if (openRunsOn_) return std::nullopt;
  // The element ends here even when its closing tag is wrong, so one mistake does not also make it
  // unclosed. The last field of the place tells whether the tag was right.
  if (misspelt || m.spelling == Spelling::kOtherCase) NotClosedBy(findings, text, m, opening);
  return ElementPlace{RangeOf(text, opening), m.offset, m.spelling == Spelling::kExact && closes};
}

std::size_t JustBefore(std::string_view text, std::size_t at) {
  // For "a\r\n  <b>" and at = 5, i moves back to 3, after the line break, and 1 is returned, the
  // end of the line before. If other text stands before at on its line, or the text begins there,
  // at itself is returned.
  std::size_t i = at;
  while (i > 0 && IsLineBlank(text[i - 1])) --i;
  if (i == 0 || (text[i - 1] != '\n' && text[i - 1] != '\r')) return at;
  if (i >= 2 && text[i - 1] == '\n' && text[i - 2] == '\r') return i - 2;
  return i - 1;
}

std::size_t ClosingTagsAhead::From(std::string_view text, Tag tag, std::size_t at) {
  // The tag's number picks its own search, so looking for one element's closing tag does not
  // disturb another's.
  return searches_[static_cast<std::size_t>(tag)].From(
      at, [&](std::size_t from) { return text.find(WordsOf(tag).closing, from); });
}

void ElementScope::Resolve(std::string_view text, bool closed, const ScopeEnd* end,
                           Findings& findings) {
  if (pendingCount_ == 0) return;
  for (std::size_t k = 0; k < pending_.size(); ++k) {
    const TagMark& inner = pending_[k];
    if (closed) {
      Nested(findings, text, inner, *open_);
    } else {
      // The next pending opening bounds the guess for this one; the last has none and is bounded
      // by the scope's end.
      NeverClosed(findings, text, inner, k + 1 < pending_.size() ? &pending_[k + 1] : nullptr, end);
    }
  }
  // The openings that were not stored still count towards the totals: with 5 counted and 2 stored,
  // this runs for 3 of them.
  for (std::size_t k = pending_.size(); k < pendingCount_; ++k) {
    findings.Count(closed ? Check::kNestedElement : Check::kUnclosedElement, Severity::kError);
  }
  // Uses the full count, not the stored one, since each nested opening may have a closing tag
  // still to come.
  if (closed) absorbed_ += static_cast<int>(pendingCount_);
  pending_.clear();
  pendingCount_ = 0;
}

void ElementScope::Finish(std::string_view text, const ScopeEnd& end, Findings& findings) {
  TellSlip(text, nullptr, findings);
  // Copied before Resolve clears pending_, as the open element's guess needs the first opening
  // after it.
  const std::optional<TagMark> next =
      pending_.empty() ? std::nullopt : std::optional<TagMark>(pending_.front());
  Resolve(text, false, &end, findings);
  if (open_ && !openRunsOn_) NeverClosed(findings, text, *open_, next ? &*next : nullptr, &end);
  open_.reset();
}

}  // namespace qvr
