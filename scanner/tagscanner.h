// Finds tags, elements, attributes and element content by plain substring search.
// Tag and attribute names are passed in upper case and hold no "<", "/" or ">"; every result is an
// exact substring of the text searched (list entries: of the working text the list loop leaves).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qvr {

// Index of the ">" ending the first opening tag "<" + name (case counts), the first ">" after
// the "<" outside double quotes; npos when there is no such tag or it never ends.
std::size_t OpeningTagEnd(std::string_view text, std::string_view name);
// The same for the tag whose "<" stands at lt.
std::size_t TagEndAt(std::string_view text, std::size_t lt);
// An attribute is read in two steps, so that several can be read of one tag: the first opening
// tag of tagName (from its "<" through its ">"; empty without one), and from that the value of
// attrName (any case), as a view into it; empty (and not necessarily inside openingTag) when
// the attribute or its closing quote is missing.
std::string_view OpeningTag(std::string_view text, std::string_view tagName);
std::string_view AttributeView(std::string_view openingTag, std::string_view attrName);
// Several attributes of one tag (names in upper case, at most 32) from one look at it: values[k]
// is AttributeView(openingTag, names[k]).
void ReadAttributes(std::string_view openingTag, std::span<const std::string_view> names,
                    std::span<std::string_view> values);
// ReadAttributes of the first opening tag of tagName in text. A tag that never ends (a quote
// left open) has no attributes, but each value is then an empty view where it would begin on
// the tag's line, up to the next "<": the place that the map of the unit puts the lines made
// from it at.
void ReadAttributesOfTag(std::string_view text, std::string_view tagName,
                         std::span<const std::string_view> names,
                         std::span<std::string_view> values);
// The part of text between the first opening tag of name and the first "</NAME>" anywhere in
// text; empty when either is missing or the closing tag comes first.
std::string_view ElementContentView(std::string_view text, std::string_view name);

// What the list loop takes out of the text: elements (from the first marker in any case
// through the closing tag, matched ignoring case) or self-closing tags (from the marker through
// the first "/>").
enum class TagForm { kElement, kEmptyTag };

// The list loop: while the working text holds "<" + name (case counts), take the first
// element (or self-closing tag) out of it; the loop stops at the first extraction that finds
// nothing. Its entries, in document order, lie in text as spans: from the 0-based offset of an
// entry's first character to one past its last. An entry the loop joined across earlier
// extractions spans those too, and begins before the end of the entry before it; every other
// entry is text.substr(begin, end - begin). The text the loop leaves is text without the spans.
struct Span {
  std::size_t begin;
  std::size_t end;
  bool operator==(const Span&) const = default;
};

// The entries of one list loop over a text: where each lies, and the texts of those the loop
// joined, which the text does not hold in one piece (rare: damaged templates).
struct EntryList {
  std::vector<Span> spans;
  std::vector<std::pair<std::size_t, std::string>> joined;  // entry index, its text

  std::size_t size() const { return spans.size(); }
  bool empty() const { return spans.empty(); }
  // Entry i of the list over text.
  std::string_view Text(std::string_view text, std::size_t i) const;
};
// The list loop's entries.
EntryList ListEntries(std::string_view text, std::string_view name, TagForm form);

// text := the working text the loop leaves, which is also what deleting each entry's first
// occurrence in turn leaves of it, for elements and for self-closing tags, in place.
void DeleteElements(std::string& text, std::string_view name);
void DeleteEmptyTags(std::string& text, std::string_view name);

}  // namespace qvr
