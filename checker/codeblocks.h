// A body as the translator walks it: code blocks opened and closed as the layout takes them,
// declarations cut out, sub-component tags run in place; what its code blocks and its markup
// lines become.
#pragma once

#include <string_view>

#include "checker/findings.h"
#include "checker/model.h"

namespace qvr {

// content is the body (a view into the model's texts); end names the place where it ends,
// for the note of a code block never closed ("" for none).
void CheckBody(const TemplateModel& model, std::string_view content, std::string_view end,
               Findings& findings);

}  // namespace qvr
