// What QVRCheck prints for a template, for the checker's tests: the findings of the template
// text as the lines of its output.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/check.h"

namespace qvr::testing {

// siblings: the names of the files beside the template, when they are known.
inline std::string CheckOutput(std::string_view text, std::string_view path = "page.tpl",
                               const std::vector<std::string>* siblings = nullptr,
                               std::size_t maxFindings = kDefaultMaxFindings) {
  if (siblings == nullptr)
    return FormatFindings(path, CheckTemplate(path, std::string(text), nullptr, maxFindings));
  const FilesBeside beside(*siblings);
  return FormatFindings(path, CheckTemplate(path, std::string(text), &beside, maxFindings));
}

// The same with the files beside the template given with their bytes, by name, which the
// checker reads through FilesBeside's reader as the command line reads the disk.
inline std::string CheckOutputBeside(std::string_view text,
                                     const std::map<std::string, std::string>& files,
                                     std::string_view path = "page.tpl") {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  const FilesBeside beside(names, 0, [&files](std::string_view name) -> std::optional<std::string> {
    const auto it = files.find(std::string(name));
    if (it == files.end()) return std::nullopt;
    return it->second;
  });
  return FormatFindings(path, CheckTemplate(path, std::string(text), &beside));
}

// A table of templates and what the checker prints for each.
struct CheckCase {
  std::string_view text;
  std::string_view want;
};

inline void ExpectOutputs(const std::vector<CheckCase>& cases) {
  for (const CheckCase& c : cases) EXPECT_EQ(CheckOutput(c.text), c.want) << c.text;
}

}  // namespace qvr::testing
