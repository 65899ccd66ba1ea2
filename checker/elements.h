// Element tags paired as the generator pairs them: an element ends at the first closing tag of
// its name, in the scope the generator searches (the template for COMPONENT, TYPE and CONST,
// the component for METHOD, the body for VAR).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "checker/bodies.h"
#include "checker/findings.h"
#include "checker/tags.h"

namespace qvr {

struct ElementPlace {
  std::size_t open;   // the "<" of the opening tag
  std::size_t close;  // the "<" of the closing tag
  bool exactClose;    // closed by the upper-case closing tag, which the content is read up to
};

// Reports elements never closed, closed in another letter case or by a misspelt tag, nested
// in one of their own name, and closing tags that close nothing. Gives the VAR elements of
// each body, in order.
std::vector<std::vector<ElementPlace>> CheckElementPairs(std::string_view text,
                                                         const std::vector<TagMark>& marks,
                                                         const Bodies& bodies, Findings& findings);

// The tag as written, for messages: "<METHOD", "</method>".
std::string_view WrittenTag(std::string_view text, const TagMark& mark);

}  // namespace qvr
