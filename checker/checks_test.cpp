/*
 * Holds kChecks, the man page and the guide to the same list of checks and severities. Two small
 * line readers pull the documented names out of the files under QVR_SOURCE_DIR, and each test
 * builds the same shape from kChecks and compares the two. A check added, renamed or given other
 * severities must change in all three places.
 */
#include "checker/checks.h"

#include <gtest/gtest.h>

#include <map>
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

// Headings are matched as whole lines, so a trailing blank would hide one.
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
    // Set last, so that the test above sees whether the line before was ".TP".
    afterTp = line == ".TP";
  }
  return listed;
}

// The checks the guide's table under "What QVRCheck reports" lists, each with what it
// reports as: "error", "warning" or "error, warning".
std::map<std::string, std::string> ListedInGuide() {
  std::istringstream guide(
      testing::ReadFile(std::string(QVR_SOURCE_DIR) + "/docs/template-language.md"));
  std::map<std::string, std::string> listed;
  bool inTable = false;
  for (std::string line; std::getline(guide, line);) {
    // Any heading, of whatever level, ends the table's section.
    if (line.starts_with("#")) inTable = line == "### What QVRCheck reports";
    // Only rows that start with a name in backquotes count, which passes over the table's head and
    // rule.
    if (!inTable || !line.starts_with("| `")) continue;
    const std::size_t nameEnd = line.find('`', 3);
    // In "| `nul-byte` | warning |" the name ends at 11 and the next bar is at 13, so the severity
    // is read from 15 up to 22.
    const std::size_t reportsFrom = line.find('|', nameEnd) + 2;
    const std::size_t reportsTo = line.find(" |", reportsFrom);
    listed[line.substr(3, nameEnd - 3)] = line.substr(reportsFrom, reportsTo - reportsFrom);
  }
  return listed;
}

TEST(Checks, TheGuideListsEveryCheckWithWhatItReportsAs) {
  std::map<std::string, std::string> want;
  for (const CheckInfo& info : kChecks) {
    want[std::string(info.name)] = info.reports == Reports::kBoth     ? "error, warning"
                                   : info.reports == Reports::kErrors ? "error"
                                                                      : "warning";
  }
  EXPECT_EQ(ListedInGuide(), want);
}

TEST(Checks, TheTableAndTheManPageListTheSameChecksAndSeverities) {
  std::set<std::string> errors, warnings;
  for (std::size_t i = 0; i < kChecks.size(); ++i) {
    const CheckInfo& info = kChecks[i];
    // InfoOf depends on this: row i must hold the check whose value is i.
    EXPECT_EQ(static_cast<std::size_t>(info.check), i) << info.name << " out of its place";
    // A kBoth check goes into both sets, so the man page must list it under both headings.
    if (MayReport(info.check, Severity::kError)) errors.insert(std::string(info.name));
    if (MayReport(info.check, Severity::kWarning)) warnings.insert(std::string(info.name));
  }
  const Listed listed = ListedInManPage();
  EXPECT_EQ(listed.errors, errors);
  EXPECT_EQ(listed.warnings, warnings);
}

}  // namespace
}  // namespace qvr
