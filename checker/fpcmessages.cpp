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

// Whether the reference that ends before at is the one an fpc message begins with: " Kind: "
// follows it.
bool BeginsMessage(std::string_view line, std::size_t at) {
  for (const std::string_view kind :
       {" Fatal: ", " Error: ", " Warning: ", " Note: ", " Hint: ", " Info: ", " Debug: "}) {
    if (line.substr(at, kind.size()) == kind) return true;
  }
  return false;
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
    UnitPosition p{begin, 0, path, *base, 0, 0, false};
    if (!ReadNumber(line, at, p.line) || p.line == 0) continue;
    if (at < line.size() && line[at] == ',') {
      ++at;
      if (!ReadNumber(line, at, p.column)) continue;
      p.hasColumn = true;
    }
    if (at >= line.size() || line[at] != ')') continue;
    p.end = at + 1;
    // A directory with a blank in its name: the position a message begins with runs from the
    // line's start (where nothing else stands: no ": " of a message before it).
    if (found.empty() && begin > 0 && slash != std::string_view::npos &&
        BeginsMessage(line, p.end) && line.substr(0, begin).find(": ") == std::string_view::npos) {
      p.begin = 0;
      p.path = line.substr(0, suffix + 4);
    }
    found.push_back(p);
    from = p.end;
  }
  return found;
}

std::string FormatMappedPosition(std::string_view templatePath, const UnitPosition& p,
                                 std::size_t line, std::size_t column) {
  std::string out(templatePath);
  out.append("(").append(std::to_string(line));
  if (p.hasColumn) out.append(",").append(std::to_string(column));
  return out.append(")");
}

std::string WithKeptPositions(std::string_view rest, const std::vector<UnitPosition>& kept) {
  if (kept.empty()) return std::string(rest);
  std::size_t body = rest.size();
  if (body > 0 && rest[body - 1] == '\n') --body;
  if (body > 0 && rest[body - 1] == '\r') --body;
  std::string out(rest.substr(0, body));
  out.append(" (");
  for (const UnitPosition& p : kept) {
    if (&p != &kept.front()) out.append(", ");
    out.append(p.path).append(":").append(std::to_string(p.line));
    if (p.hasColumn) out.append(":").append(std::to_string(p.column));
  }
  out.append(": the unit's last line)");
  return out.append(rest.substr(body));
}

std::string FormatFpcPosition(std::string_view path, std::size_t line, std::size_t column) {
  std::string out(path);
  out.append("(").append(std::to_string(line));
  if (column != 0) out.append(",").append(std::to_string(column));
  return out.append(")");
}

}  // namespace qvr
