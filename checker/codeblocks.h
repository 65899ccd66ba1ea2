// A body as the translator walks it: code blocks opened and closed as the layout takes them,
// declarations cut out, sub-component tags run in place; what its code blocks and its markup
// lines become.
#pragma once

#include <string_view>
#include <vector>

#include "checker/findings.h"
#include "checker/model.h"
#include "scanner/tagscanner.h"

namespace qvr {

// What the list loops take from a body, as spans of its text: what the translator cuts out
// (VAR, EVENT, METHOD, TYPE and CONST) and the sub-components it runs in place.
struct BodyLists {
  std::vector<Span> vars, events, methods, types, consts, subcomponents;
};
// All of them, from one walk of the body; known holds the events, methods and sub-components
// already taken from the body's text, which are not taken again.
BodyLists ListsOf(std::string_view content, const BodyLists* known = nullptr);

// content is the body (a view into the model's texts); end names the place where it ends, for
// the note of a code block never closed ("" for none).
void CheckBody(const TemplateModel& model, std::string_view content, std::string_view end,
               const BodyLists& lists, Findings& findings);

}  // namespace qvr
