// Template bytes in, findings out, as QVRCheck checks a template: every finding and note is
// placed inside the template as its bytes are, and the same bytes give the same findings.
#include <cstdint>
#include <string>
#include <vector>

#include "checker/check.h"
#include "checker/positions.h"
#include "fuzz/check.h"

using qvr::fuzz::Require;

namespace {

// A position of the bytes themselves: a line they hold, a column up to one past its end.
bool IsInside(std::string_view bytes, const std::vector<std::size_t>& rawLines, qvr::Position p) {
  if (p.line < 1 || p.line > rawLines.size() || p.column < 1) return false;
  const std::size_t start = rawLines[p.line - 1];
  std::size_t end = start;
  while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
  return p.column <= end - start + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = qvr::fuzz::AsText(data, size);
  const qvr::FilesBeside beside({"fuzz.tpl", "cart.tpl", "QVR_WCmenu.pas", "a"});
  const qvr::CheckResult result = qvr::CheckTemplate("fuzz.tpl", std::string(bytes), &beside);
  const std::vector<std::size_t> rawLines = qvr::LineStarts(bytes);
  for (const qvr::Finding& f : result.findings) {
    Require(!f.check.empty() && !f.message.empty(), "a finding has a check and a message");
    Require(IsInside(bytes, rawLines, qvr::PositionAt(result.lineStarts, f.offset)),
            "a finding's position is inside the template");
    for (const qvr::Note& n : f.notes) {
      Require(IsInside(bytes, rawLines, qvr::PositionAt(result.lineStarts, n.offset)),
              "a note's position is inside the template");
    }
  }
  Require(qvr::FormatFindings("fuzz.tpl",
                              qvr::CheckTemplate("fuzz.tpl", std::string(bytes), &beside)) ==
              qvr::FormatFindings("fuzz.tpl", result),
          "same bytes give the same findings");
  return 0;
}
