#include "checker/checks.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "testing/programs.h"

namespace qvr {
namespace {

// The checks the man page lists under "Errors:" and under "Warnings:" in its CHECKS section,
// each the ".B" line after a ".TP".
struct Listed {
  std::set<std::string> errors, warnings;
};

Listed ListedInManPage() {
  std::istringstream page(testing::ReadFile(std::string(QVR_SOURCE_DIR) + "/docs/QVRCheck.1"));
  Listed listed;
  std::set<std::string>* section = nullptr;
  bool inChecks = false, afterTp = false;
  for (std::string line; std::getline(page, line);) {
    if (line.starts_with(".SH")) inChecks = line == ".SH CHECKS";
    if (!inChecks) continue;
    if (line == "Errors:") section = &listed.errors;
    if (line == "Warnings:") section = &listed.warnings;
    if (afterTp && section != nullptr && line.starts_with(".B ")) section->insert(line.substr(3));
    afterTp = line == ".TP";
  }
  return listed;
}

TEST(Checks, TheTableAndTheManPageListTheSameChecksAndSeverities) {
  std::set<std::string> errors, warnings;
  for (std::size_t i = 0; i < kChecks.size(); ++i) {
    const CheckInfo& info = kChecks[i];
    EXPECT_EQ(static_cast<std::size_t>(info.check), i) << info.name << " out of its place";
    if (MayReport(info.check, Severity::kError)) errors.insert(std::string(info.name));
    if (MayReport(info.check, Severity::kWarning)) warnings.insert(std::string(info.name));
  }
  const Listed listed = ListedInManPage();
  EXPECT_EQ(listed.errors, errors);
  EXPECT_EQ(listed.warnings, warnings);
}

}  // namespace
}  // namespace qvr
