// Template bytes in, unit text out, the way the driver runs it: the bytes as loading leaves
// them, then the whole unit build.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "generator/unit.h"
#include "generator/unitmap.h"
#include "testing/builders.h"
#include "testing/references.h"
#include "testing/unitframe.h"

using qvr::fuzz::HasOnlyCrLfLines;
using qvr::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = qvr::fuzz::AsText(data, size);
  const std::string text = qvr::NormalizeLineBreaks(bytes);
  Require(HasOnlyCrLfLines(text), "loaded text has CR LF lines only");
  Require(qvr::GetText(qvr::SetText(bytes)) == text,
          "loading through the line list gives the same text");

  const std::string unit = qvr::BuildUnit("fuzz", text);
  Require(qvr::IsFramedAsUnit(unit, "fuzz"), "unit starts with its heading and ends with end.");
  Require(HasOnlyCrLfLines(unit), "every unit line ends with CR LF, no lone CR or LF, no NUL");
  Require(qvr::BuildUnit("fuzz", text) == unit, "same bytes give the same unit");
  // Built in the template's own block, which may make the main component where it stands.
  std::string block = text;
  block.resize(text.size() + qvr::kMainComponentDress);
  qvr::TextSink inBlock;
  qvr::BuildUnit(inBlock, "fuzz", qvr::TemplateBlock{block.data(), text.size(), block.size()});
  Require(inBlock.Text() == unit, "built in its block, a template gives the same unit");
  // Line breaks are made right where each template value is appended; built with the values
  // as written and normalised as a whole, the unit must come out the same.
  qvr::TextSink plain(qvr::TextSink::Values::kAsWritten);
  qvr::BuildUnit(plain, "fuzz", text);
  Require(qvr::NormalizeLineBreaks(plain.Text()) == unit,
          "values normalised where appended give the unit normalised as a whole");
  // The map's build is the same unit, and every place it records is in the template and,
  // for copied text, holds that text.
  const qvr::UnitMap map = qvr::MapUnit("fuzz", text);
  Require(map.unit == unit, "the traced build gives the unit");
  std::vector<std::size_t> lineStarts{0};
  for (std::size_t i = 0; i + 1 < unit.size(); ++i) {
    if (unit[i] == '\n') lineStarts.push_back(i + 1);
  }
  for (const qvr::Origin& o : map.origins) {
    Require(o.offset + (o.size == 0 ? 1 : o.size) <= text.size(), "a place inside the template");
    Require(o.line < lineStarts.size(), "a place on a unit line");
    Require(std::string_view(unit).substr(lineStarts[o.line] + o.column, o.size) ==
                std::string_view(text).substr(o.offset, o.size),
            "copied text is the template's text at its place");
  }
  return 0;
}
