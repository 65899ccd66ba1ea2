#include "checker/findings.h"

#include <algorithm>

namespace qvr {

namespace {

void AppendPlace(std::string& out, std::string_view path,
                 const std::vector<std::size_t>& lineStarts, std::size_t offset) {
  const Position p = PositionAt(lineStarts, offset);
  out.append(path).append(":").append(std::to_string(p.line));
  out.append(":").append(std::to_string(p.column)).append(": ");
}

}  // namespace

std::string Quoted(std::string_view text) {
  constexpr std::size_t kLongest = 60;
  std::string out("\"");
  if (text.size() <= kLongest) return out.append(text).append("\"");
  return out.append(text.substr(0, kLongest - 3)).append("...\"");
}

Finding& Findings::Error(std::size_t offset, std::string_view check, std::string message) {
  return list_.emplace_back(
      Finding{Severity::kError, offset, std::string(check), std::move(message), {}});
}

Finding& Findings::Warning(std::size_t offset, std::string_view check, std::string message) {
  return list_.emplace_back(
      Finding{Severity::kWarning, offset, std::string(check), std::move(message), {}});
}

std::vector<Finding> Findings::Sorted() && {
  std::stable_sort(list_.begin(), list_.end(),
                   [](const Finding& a, const Finding& b) { return a.offset < b.offset; });
  return std::move(list_);
}

std::string FormatFinding(std::string_view path, const std::vector<std::size_t>& lineStarts,
                          const Finding& finding) {
  std::string out;
  AppendPlace(out, path, lineStarts, finding.offset);
  out.append(finding.severity == Severity::kError ? "error: " : "warning: ");
  out.append(finding.message).append(" [").append(finding.check).append("]\n");
  for (const Note& note : finding.notes) {
    AppendPlace(out, path, lineStarts, note.offset);
    out.append("note: ").append(note.message).append("\n");
  }
  return out;
}

}  // namespace qvr
