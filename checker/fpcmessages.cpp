#include "checker/fpcmessages.h"

#include <optional>

#include "generator/unitpath.h"

namespace qvr {

namespace {

constexpr std::string_view kUnitSuffix = ".pas(";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number at line[at...], moving at past it; false when there is none (or it overflows).
bool ReadNumber(std::string_view line, std::size_t& at, std::size_t& value) {
  const std::size_t from = at;
  value = 0;
  for (; at < line.size() && IsDigit(line[at]); ++at) {
    if (at - from >= 18) return false;
    value = value * 10 + static_cast<std::size_t>(line[at] - '0');
  }
  return at > from;
}

// Where the path that ends at to begins: after the last blank or "(" before it.
std::size_t PathStart(std::string_view line, std::size_t to) {
  while (to > 0 && line[to - 1] != ' ' && line[to - 1] != '\t' && line[to - 1] != '(') --to;
  return to;
}

}  // namespace

std::vector<UnitPosition> FindUnitPositions(std::string_view line) {
  std::vector<UnitPosition> found;
  std::size_t from = 0;
  for (std::size_t suffix; (suffix = line.find(kUnitSuffix, from)) != std::string_view::npos;) {
    from = suffix + 1;
    const std::size_t begin = PathStart(line, suffix);
    const std::string_view path = line.substr(begin, suffix + 4 - begin);
    // The file name, after the path's last "/" or "\", is a unit's.
    const std::size_t slash = path.find_last_of("/\\");
    const std::optional<std::string_view> base =
        TemplateBaseOfUnit(path.substr(slash == std::string_view::npos ? 0 : slash + 1));
    if (!base) continue;
    std::size_t at = suffix + kUnitSuffix.size();
    UnitPosition p{begin, 0, path, *base, 0, 0};
    if (!ReadNumber(line, at, p.line) || p.line == 0) continue;
    if (at < line.size() && line[at] == ',') {
      ++at;
      if (!ReadNumber(line, at, p.column)) continue;
    }
    if (at >= line.size() || line[at] != ')') continue;
    p.end = at + 1;
    found.push_back(p);
    from = p.end;
  }
  return found;
}

std::string FormatFpcPosition(std::string_view path, std::size_t line, std::size_t column) {
  std::string out(path);
  out.append("(").append(std::to_string(line));
  if (column != 0) out.append(",").append(std::to_string(column));
  return out.append(")");
}

}  // namespace qvr
