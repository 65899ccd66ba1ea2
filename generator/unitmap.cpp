#include "generator/unitmap.h"

#include <algorithm>

#include "generator/unit.h"
#include "scanner/textsink.h"
#include "scanner/vocabulary.h"

namespace qvr {

namespace {

// The end of the last code block that the last Execute of the unit copies a code line from: a
// code line is copied whole, from its first column, so its line's first origin is a copy at
// column 0 (a write statement's starts after its "Outputstream.write('", a declaration's after
// its indent); the next "%>" after it in the template closes its block, when there is one.
// The last Execute is found by its heading's end, ".Execute;".
std::optional<std::size_t> LastCodeBlockEnd(std::string_view unit,
                                            const std::vector<Origin>& origins,
                                            std::string_view text) {
  const std::string headingEnd = std::string(".").append(kExecuteName).append(";\r\n");
  const std::size_t heading = unit.rfind(headingEnd);
  if (heading == std::string_view::npos) return std::nullopt;
  const auto headingLine = static_cast<std::size_t>(
      std::count(unit.begin(), unit.begin() + static_cast<std::ptrdiff_t>(heading), '\n'));
  for (std::size_t i = origins.size(); i > 0 && origins[i - 1].line > headingLine; --i) {
    const Origin& last = origins[i - 1];  // the last origin of its line, when it is a copy
    if (last.size == 0 || (i < origins.size() && origins[i].line == last.line)) continue;
    std::size_t first = i - 1;
    while (first > 0 && origins[first - 1].line == last.line) --first;
    if (origins[first].column != 0 || origins[first].size == 0) continue;
    const std::size_t end = last.offset + last.size;
    const std::size_t close = text.find(kCodeBlockClose, end);
    return close == std::string_view::npos ? end : close;
  }
  return std::nullopt;
}

}  // namespace

UnitMap MapUnit(std::string_view baseName, std::string_view templateText) {
  TextTrace trace(templateText);
  {
    TextSink out(trace);
    BuildUnit(out, baseName, templateText);
  }
  UnitMap map{trace.TakeText(), trace.Origins(), 0, std::nullopt};
  map.lines = static_cast<std::size_t>(std::count(map.unit.begin(), map.unit.end(), '\n'));
  map.lastLineCause = LastCodeBlockEnd(map.unit, map.origins, templateText);
  return map;
}

std::optional<std::size_t> UnitMap::OffsetOf(std::size_t line, std::size_t column) const {
  if (line == 0) return std::nullopt;
  const auto byLine = [](const Origin& o, std::size_t l) { return o.line < l; };
  const auto first = std::lower_bound(origins.begin(), origins.end(), line - 1, byLine);
  auto end = first;
  while (end != origins.end() && end->line == line - 1) ++end;
  if (first == end) return std::nullopt;
  // Copied text answers for its own columns and those around it, up to the next place on the
  // line (the generator's text made from a value, or an empty value); a line without any copy
  // is placed where the text it is made from begins.
  const Origin* before = nullptr;  // the last origin that starts at or before the column
  const Origin* firstCopy = nullptr;
  for (auto o = first; o != end; ++o) {
    if (firstCopy == nullptr && o->size != 0) firstCopy = &*o;
    if (column != 0 && o->column <= column - 1) before = &*o;
  }
  if (firstCopy == nullptr) return first->offset;
  if (column == 0 || before == nullptr) return firstCopy->offset;
  const std::size_t into = column - 1 - before->column;
  return before->offset + std::min(into, before->size);
}

}  // namespace qvr
