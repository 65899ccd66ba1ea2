// Finds tags, elements, attributes and element content by plain substring search.
// Tag and attribute names are passed in upper case and hold no "<", "/" or ">"; every result is an
// exact substring of the text searched (list entries: of the working text the list loop leaves).
#pragma once

#include <cstddef>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qvr {

// Tags or elements as the list operations find them: each the exact text of the template
// (or of the working text the list loop leaves), in document order.
using TagTexts = std::vector<std::string>;

// Index of the ">" ending the first opening tag "<" + name (case counts), the first ">" after
// the "<" outside double quotes; npos when there is no such tag or it never ends.
std::size_t OpeningTagEnd(std::string_view text, std::string_view name);
// The same for the tag whose "<" stands at lt.
std::size_t TagEndAt(std::string_view text, std::size_t lt);
// Value of attrName (any case) in the first opening tag of tagName, searched from the tag's "<"
// to its ">"; "" when tag, attribute or closing quote is missing.
std::string GetAttribute(std::string_view text, std::string_view tagName,
                         std::string_view attrName);
// GetAttribute in two steps, for reading several attributes of one tag: the opening tag it
// reads (from its "<" through its ">"; empty without one), and the attribute read from that.
std::string_view OpeningTag(std::string_view text, std::string_view tagName);
std::string AttributeOf(std::string_view openingTag, std::string_view attrName);
// The value AttributeOf reads, as a view into openingTag; empty (and not necessarily inside
// openingTag) when AttributeOf gives "".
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
enum class TagForm { element, emptyTag };

// The list loop: while the working text holds "<" + name (case counts), take the first
// element (or self-closing tag) out of it. Entries in document order; the loop stops at the
// first extraction that finds nothing. rest is the working text the loop leaves, which is
// also what deleting each entry's first occurrence in turn leaves of text. starts holds where
// each entry's first character stands in text (an entry joined across an earlier extraction
// is not one piece of text, but its first character has its place there too).
struct Extraction {
  TagTexts entries;
  std::vector<std::size_t> starts;
  std::string rest;
};
Extraction ExtractElements(std::string_view text, std::string_view name);
Extraction ExtractEmptyTags(std::string_view text, std::string_view name);

// ExtractElements with each entry as a view: into text where the entry stands whole in it,
// else (an entry the loop joined across an earlier extraction) into its copy in joined, whose
// strings stay where they are when the whole is moved. Not copyable, as the views would dangle.
struct ExtractionViews {
  std::vector<std::string_view> entries;
  std::vector<std::size_t> starts;
  std::deque<std::string> joined;
  std::string rest;

  ExtractionViews() = default;
  ExtractionViews(ExtractionViews&&) = default;
  ExtractionViews& operator=(ExtractionViews&&) = default;
  ExtractionViews(const ExtractionViews&) = delete;
  ExtractionViews& operator=(const ExtractionViews&) = delete;
};
ExtractionViews ExtractElementViews(std::string_view text, std::string_view name);

// Where the list loop's entries lie in text: from the 0-based offset of an entry's first
// character to one past its last. An entry the loop joined across earlier extractions spans
// those too, and begins before the end of the entry before it; every other entry is
// text.substr(begin, end - begin). The text the loop leaves is text without the spans.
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
// The list loop, as ExtractElements and ExtractEmptyTags take it, as an entry list.
EntryList ListEntries(std::string_view text, std::string_view name, TagForm form);
// Its places alone.
std::vector<Span> ListElementSpans(std::string_view text, std::string_view name);

// text := ExtractElements(text, name).rest, and the same for empty tags, in place.
void DeleteElements(std::string& text, std::string_view name);
void DeleteEmptyTags(std::string& text, std::string_view name);
// The entries alone, without building what the loop leaves.
TagTexts ListElements(std::string_view text, std::string_view name);
TagTexts ListEmptyTags(std::string_view text, std::string_view name);

}  // namespace qvr
