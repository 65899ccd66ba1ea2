// VAR elements: which one gives a body its var section, and HTML's <var> where the list loop
// takes it for one.
#pragma once

#include <string_view>
#include <vector>

#include "checker/bodies.h"
#include "checker/elements.h"
#include "checker/findings.h"
#include "checker/model.h"

namespace qvr {

// vars holds the VAR elements of each body, as CheckElementPairs gives them.
void CheckVarElements(const Bodies& bodies, const std::vector<std::vector<ElementPlace>>& vars,
                      Findings& findings);

// HTML's <var> in a body, cut out of the page where a VAR element follows it; content is the
// body, vars its VAR elements as the list loop takes them, and methods the method elements of
// a component body (which the generator cuts out with it), empty for a method's body.
void CheckHtmlVar(const TemplateModel& model, std::string_view content,
                  const std::vector<Span>& vars, const std::vector<MethodText>& methods,
                  Findings& findings);

}  // namespace qvr
