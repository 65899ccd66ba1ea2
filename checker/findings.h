// What the checker reports: findings with their notes, and the line each one prints.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "checker/positions.h"

namespace qvr {

enum class Severity { kWarning, kError };

// A related place: the first of two duplicates, the opening tag of an unclosed element.
struct Note {
  std::size_t offset;
  std::string message;
};

struct Finding {
  Severity severity;
  std::size_t offset;  // in the template text as the generator reads it
  std::string check;   // the name shown in brackets
  std::string message;
  std::vector<Note> notes;
};

// The findings of one template, in the order the checks make them.
class Findings {
 public:
  Finding& Error(std::size_t offset, std::string_view check, std::string message);
  Finding& Warning(std::size_t offset, std::string_view check, std::string message);
  // Sorted by place; findings at one place keep the order in which they were made.
  std::vector<Finding> Sorted() &&;

 private:
  std::vector<Finding> list_;
};

// Text of the template in a message, between double quotes; a long one is cut short, so a
// message stays one readable line.
std::string Quoted(std::string_view text);

// "PATH:LINE:COLUMN: error: MESSAGE [check]", then a "PATH:LINE:COLUMN: note: MESSAGE" line
// per note, each line ended by LF.
std::string FormatFinding(std::string_view path, const std::vector<std::size_t>& lineStarts,
                          const Finding& finding);

}  // namespace qvr
