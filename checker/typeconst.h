// The unit's type and const sections: the const section stands first, so a constant cannot
// use what a TYPE element declares.
#pragma once

#include <cstddef>
#include <vector>

#include "checker/findings.h"
#include "checker/model.h"

namespace qvr {

// Also gives the offsets at which the list loops take a TYPE or CONST element that begins
// with a tag in another letter case.
void CheckTypeAndConst(const TemplateModel& model, std::vector<std::size_t>& otherCase,
                       Findings& findings);

}  // namespace qvr
