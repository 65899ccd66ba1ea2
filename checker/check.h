// All checks of one template: what the generator makes of it, reported at the template's
// lines. The generator itself is not run and nothing is written.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "checker/findings.h"
#include "checker/model.h"
#include "checker/unitnames.h"

namespace qvr {

// Like a compiler's error limit: past this many findings of a template, the rest are counted.
inline constexpr std::size_t kDefaultMaxFindings = 20;

struct CheckResult {
  std::vector<Finding> findings;         // the first ones by place, at most the limit
  std::size_t errors = 0, warnings = 0;  // of all findings, those kept and the rest
  // The template as loaded and the path as given, which the findings' ranges and values view.
  std::unique_ptr<const CheckedText> text;

  std::size_t NotShown() const { return errors + warnings - findings.size(); }
};

// path as given on the command line (it gives the unit's name); bytes the file's bytes, taken
// over and loaded in their own buffer as the generator loads them, so a large template is not
// held twice (room for it to grow to CR LF line breaks is best reserved before it is read);
// beside the files beside it, or nullptr when they are not known, which must outlive the
// result (the findings view its names); maxFindings the most findings kept, 0 for all.
CheckResult CheckTemplate(std::string_view path, std::string bytes, const FilesBeside* beside,
                          std::size_t maxFindings = kDefaultMaxFindings);

// Every finding's lines, in order, "PATH:LINE:COLUMN: error|warning: MESSAGE [check]" and a
// "PATH:LINE:COLUMN: note: MESSAGE" line for each note, LINE:COLUMN where its range begins;
// then, when findings were not kept, one line that says how many.
std::string FormatFindings(std::string_view path, const CheckResult& result);

}  // namespace qvr
