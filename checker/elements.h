// Element tags paired as the generator pairs them: an element ends at the first closing tag of
// its name, in the scope the generator searches (the template for COMPONENT, TYPE and CONST,
// the component for METHOD, the body for VAR).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "checker/findings.h"
#include "checker/tags.h"
#include "scanner/search.h"

namespace qvr {

struct ElementPlace {
  Range open;         // the opening tag as written
  std::size_t close;  // the "<" of the closing tag
  bool exactClose;    // closed by the upper-case closing tag, which the content is read up to
};

// Where each element's closing tag next stands from a place on, for one template: the scopes'
// ends come in order, so a template of many elements left unclosed is read once for each name,
// not once for each element.
class ClosingTagsAhead {
 public:
  // The first closing tag of tag in text from at on; npos for none.
  std::size_t From(std::string_view text, Tag tag, std::size_t at);

 private:
  std::array<SearchAhead, kTags.size()> searches_;
};

// The place just before text at `at`, where a closing tag or a marker would go: the end of the
// line before when only blanks stand before it on its line, else at itself.
std::size_t JustBefore(std::string_view text, std::size_t at);

// Where a scope ends: the "<" of the closing tag of the element it is (of a component, a
// method), or the end of the template, which has no closing tag.
struct ScopeEnd {
  std::size_t at;
  Tag element = Tag::kComponent;      // whose closing tag stands at at
  bool template_ = true;              // the end of the template
  ClosingTagsAhead* ahead = nullptr;  // for a scope with a closing tag, the template's searches
};

// The pairing of one element name in one scope, fed the marks of that name in the scope in
// order. Reports elements never closed, closed in another letter case or by a misspelt tag,
// nested in one of their own name, and closing tags that close nothing; the report of an
// element without its closing tag has notes where the closing tag most likely belonged.
class ElementScope {
 public:
  // The place of the element the mark closes, when it closes one (VAR elements are told).
  [[gnu::always_inline]] std::optional<ElementPlace> Mark(std::string_view text,
                                                          const TagMark& mark, Findings& findings) {
    // An element's tags written right, with nothing pending, which come by the million, are
    // paired here, inline in the walk of the marks; the rest is told apart in MarkAny.
    if (!slip_ && pendingCount_ == 0 && mark.spelling == Spelling::kExact) {
      if (!mark.closing && !open_) {
        open_ = mark;
        openRunsOn_ = false;
        lastMark_ = mark.nameEnd;
        return std::nullopt;
      }
      if (mark.closing && mark.closedAtOnce && open_ && !openRunsOn_) {
        // An opening tag as written ends with its name.
        const Range opening{open_->offset, open_->nameEnd};
        open_.reset();
        lastMark_ = mark.nameEnd;
        return ElementPlace{opening, mark.offset, true};
      }
    }
    return MarkAny(text, mark, findings);
  }
  // Whether an element written right would pair at once: nothing open, pending or misspelt.
  bool PairsAtOnce() const { return !slip_ && pendingCount_ == 0 && !open_; }
  // What Mark makes of the two marks of an element written "<NAME></NAME>" where PairsAtOnce,
  // its "<" at open, nameSize the size of its name: a body of empty VAR elements is paired so.
  ElementPlace PairWritten(std::size_t open, std::size_t nameSize) {
    openRunsOn_ = false;
    const std::size_t close = open + nameSize + 2;
    lastMark_ = close + 2 + nameSize;
    return {{open, open + 1 + nameSize}, close, true};
  }
  // At the end of the scope: an element still open is never closed.
  void Finish(std::string_view text, const ScopeEnd& end, Findings& findings);
  // Whether an element was opened and no closing tag has been seen since.
  bool IsOpen() const { return open_.has_value() && !openRunsOn_; }

 private:
  std::optional<ElementPlace> MarkAny(std::string_view text, const TagMark& mark,
                                      Findings& findings);
  std::optional<ElementPlace> MarkOne(std::string_view text, const TagMark& mark,
                                      Findings& findings);
  void Resolve(std::string_view text, bool closed, const ScopeEnd* end, Findings& findings);
  std::size_t lastMark_ = 0;  // past the last mark told, where a look back stops

  // A misspelt opening tag outside any element, told once the next mark shows whether its
  // closing tag follows.
  void TellSlip(std::string_view text, const TagMark* closing, Findings& findings);
  std::optional<TagMark> slip_;

  std::optional<TagMark> open_;  // the opening tag of the element being read
  bool openRunsOn_ = false;      // opened by a name that runs on ("<VARIANT")
  int absorbed_ = 0;             // inner openings whose closing tag ends the outer element
  bool slipSeen_ = false;        // a misspelt opening tag, whose closing tag closes nothing
  // Openings inside the open element: nested when a closing tag of the scope follows, never
  // closed when none does, which only a later mark tells. Those the findings would not keep
  // are counted only.
  std::vector<TagMark> pending_;
  std::size_t pendingCount_ = 0;
};

// An upper- or mixed-case tag a slip away from a tag name: "<METHD", "</COMPONNET>". An error
// where it is meant as the tag (it writes the tag's attributes, or closing, the closing tag of
// the element follows it), which the generator writes into the page; closing is that closing
// tag, for a note.
void UnknownTag(Findings& findings, std::string_view text, const TagMark& mark, bool meant = false,
                const TagMark* closing = nullptr);

}  // namespace qvr
