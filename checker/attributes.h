// The attributes of an opening tag as the user wrote them, set against what the generator
// reads: values it reads as empty or wrong, attributes it ignores, ones the unit needs.
#pragma once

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
};

// openingTag runs from its "<" through its ">", as OpeningTag gives it; the attributes are
// read after the tag name, up to the ">" (or "/>").
std::vector<WrittenAttribute> ReadAttributes(std::string_view openingTag, Tag tag);

// The attributes the generator reads from a tag, and those it needs.
std::span<const std::string_view> AttributesOf(Tag tag);

// Checks the opening tag of an element or self-closing tag the generator lists; the views
// point into the model's texts.
void CheckAttributes(const TemplateModel& model, Tag tag, std::string_view openingTag,
                     Findings& findings);

// A tag the generator reads no attributes from, since its double quotes do not pair up:
// where a value runs on into the next attribute, when one does; npos otherwise. written is
// the tag from its "<" up to where it seems to end.
std::size_t RunOnInto(std::string_view written, Tag tag, std::string& message);

// Whether the opening tag at `from` (up to limit) writes one of the tag's attributes in upper
// case: a tag in another letter case that is meant as the template's own.
bool WritesAttributeInUpperCase(std::string_view text, const TagMark& mark, std::size_t limit);

}  // namespace qvr
