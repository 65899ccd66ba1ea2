// The tags the generator lists and their attributes as the user wrote them, set against what
// the generator reads: tags it ends elsewhere, values it reads as empty or wrong, attributes
// it ignores, ones the unit needs.
#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "checker/findings.h"
#include "checker/model.h"
#include "checker/tags.h"

namespace qvr {

struct WrittenAttribute {
  enum class Form {
    kGood,  // NAME="value"
    kBlanksAroundEquals,
    kSingleQuoted,
    kUnquoted,
    kNoValue,     // a name alone
    kStrayValue,  // a quoted value without a name
  };
  std::string_view name;   // empty for a stray value
  std::string_view value;  // without its quotes
  Form form;
  bool glued = false;  // the name begins right after the closing quote of the value before
};

// openingTag runs from its "<" through its ">", as OpeningTag gives it; the attributes are
// read after the tag name, up to the ">" (or "/>").
std::vector<WrittenAttribute> ReadAttributes(std::string_view openingTag, Tag tag);
// The same into out, whose room is kept.
void ReadAttributes(std::string_view openingTag, Tag tag, std::vector<WrittenAttribute>& out);

// What the generator reads of each of known in openingTag (ReadAttributes of
// scanner/tagscanner), told from its attributes as written where they tell it: when every "="
// of the tag is a written attribute's and each is NAME="value". False, with reads untouched,
// for any other tag.
bool ReadAsWritten(std::string_view openingTag, const std::vector<WrittenAttribute>& attributes,
                   std::span<const std::string_view> known, std::span<std::string_view> reads);

// A WEBCOMPONENT or EVENT tag or a METHOD element as the member checks read it, handed on so
// that its own checks do not read it again: the text the checks are given, its opening tag
// (OpeningTag) and, where that is not empty, what the generator reads of each of the tag's
// known attributes, in their order.
struct TagRead {
  std::string_view text;
  std::string_view opening;
  std::array<std::string_view, 4> reads;
};

// Checks the opening tag of an element the generator lists (a view into the model's texts,
// from its "<" on), or of a self-closing tag from its marker to the first "/>": whether its
// quotes pair up and it ends where the generator ends it, and its attributes. With read, the
// tag as the member checks read it (its text is the one given here), which is not read again.
void CheckElementTag(const TemplateModel& model, std::string_view element, Tag tag,
                     Findings& findings, const TagRead* read = nullptr);
void CheckSelfClosingTag(const TemplateModel& model, std::string_view tagText, Tag tag,
                         Findings& findings, const TagRead* read = nullptr);

// Where an opening tag as the generator reads it (from its "<" through its ">") takes in the
// markup after it, its own ">" missing: a "<" that begins a tag, a code block or a comment
// after a blank, a ">" or a quote, or a code block's "%>"; npos for none.
std::size_t SwallowedMarkup(std::string_view opening, Tag tag);

// Whether the opening tag at `from` (up to limit) writes one of the tag's attributes in upper
// case: a tag in another letter case that is meant as the template's own.
bool WritesAttributeInUpperCase(std::string_view text, const TagMark& mark, std::size_t limit);

}  // namespace qvr
