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
  const qvr::CheckResult result = qvr::CheckTemplate("fuzz.tpl", std::string(bytes), &beside, 5);
  const std::vector<std::size_t> rawLines = qvr::LineStarts(bytes);
  const std::string_view text = result.text->text;
  const std::vector<std::size_t> lines = qvr::LineStarts(text);
  const auto inside = [&](qvr::Range r) {
    return r.begin <= r.end && r.end <= text.size() &&
           IsInside(bytes, rawLines, qvr::PositionAt(lines, r.begin));
  };
  Require(result.findings.size() <= 5 && result.findings.size() <= result.errors + result.warnings,
          "no more findings are kept than the limit and the count");
  for (const qvr::Finding& f : result.findings) {
    Require(!f.Message().empty(), "a finding has a message");
    Require(inside(f.range), "a finding's range is inside the template");
    for (const qvr::Note& n : f.Notes()) {
      Require(inside(n.range) && !f.NoteMessage(n).empty(),
              "a note's range is inside the template");
    }
  }
  Require(qvr::FormatFindings("fuzz.tpl",
                              qvr::CheckTemplate("fuzz.tpl", std::string(bytes), &beside, 5)) ==
              qvr::FormatFindings("fuzz.tpl", result),
          "same bytes give the same findings");
  // The kept findings are the first of all of them.
  const qvr::CheckResult all = qvr::CheckTemplate("fuzz.tpl", std::string(bytes), &beside, 0);
  Require(all.errors == result.errors && all.warnings == result.warnings,
          "the limit changes no count");
  for (std::size_t i = 0; i < result.findings.size(); ++i) {
    Require(all.findings[i].range == result.findings[i].range &&
                all.findings[i].check == result.findings[i].check,
            "the findings kept are the first ones");
  }
  return 0;
}
