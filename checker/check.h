// All checks of one template: what the generator makes of it, reported at the template's
// lines. The generator itself is not run and nothing is written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "checker/findings.h"
#include "checker/unitnames.h"

namespace qvr {

struct CheckResult {
  std::vector<Finding> findings;        // sorted by place
  std::vector<std::size_t> lineStarts;  // of the text as loaded, which places the findings
};

// path as given on the command line (it gives the unit's name); bytes the file's bytes, taken
// over and loaded in their own buffer as the generator loads them, so a large template is not
// held twice; beside the files beside it, or nullptr when they are not known.
CheckResult CheckTemplate(std::string_view path, std::string bytes, const FilesBeside* beside);

// Every finding's lines, in order.
std::string FormatFindings(std::string_view path, const CheckResult& result);

}  // namespace qvr
