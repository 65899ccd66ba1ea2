#include "generator/unitmap.h"

#include <algorithm>

#include "generator/unit.h"
#include "scanner/textsink.h"

namespace qvr {

UnitMap MapUnit(std::string_view baseName, std::string_view templateText) {
  TextTrace trace(templateText);
  {
    TextSink out(trace);
    BuildUnit(out, baseName, templateText);
  }
  return {trace.TakeText(), trace.Origins()};
}

std::optional<std::size_t> UnitMap::OffsetOf(std::size_t line, std::size_t column) const {
  if (line == 0) return std::nullopt;
  const auto byLine = [](const Origin& o, std::size_t l) { return o.line < l; };
  const auto first = std::lower_bound(origins.begin(), origins.end(), line - 1, byLine);
  auto end = first;
  while (end != origins.end() && end->line == line - 1) ++end;
  if (first == end) return std::nullopt;
  // Copied text answers for its own columns and those around it; a line without any is
  // placed where the text it is made from begins.
  const Origin* before = nullptr;  // the last copy that starts at or before the column
  const Origin* firstCopy = nullptr;
  for (auto o = first; o != end; ++o) {
    if (o->size == 0) continue;
    if (firstCopy == nullptr) firstCopy = &*o;
    if (column != 0 && o->column <= column - 1) before = &*o;
  }
  if (firstCopy == nullptr) return first->offset;
  if (column == 0 || before == nullptr) return firstCopy->offset;
  const std::size_t into = column - 1 - before->column;
  return before->offset + std::min(into, before->size);
}

}  // namespace qvr
