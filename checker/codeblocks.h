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

// content is the body (a view into the model's texts), vars its VAR elements as the list
// loop takes them; end names the place where it ends, for the note of a code block never
// closed ("" for none).
void CheckBody(const TemplateModel& model, std::string_view content, std::string_view end,
               const std::vector<Span>& vars, Findings& findings);

}  // namespace qvr
