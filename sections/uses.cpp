#include "sections/uses.h"

#include <unordered_set>
#include <vector>

#include "scanner/strings.h"
#include "scanner/tagscanner.h"

namespace qvr {

namespace {

constexpr std::string_view kUnitPrefix = "QVR_WC";

}  // namespace

// The USES value of the first COMPONENT tag, then the units every generated unit needs.
std::string ListComponentUses(std::string_view templateText) {
  std::string out = GetAttribute(templateText, "COMPONENT", "USES");
  if (!out.empty()) out.append(",");
  out.append("classes,QVRBase").append(CRLF);
  return out;
}

// One line per WEBCOMPONENT tag: the generated unit of its FILE, or an empty line when FILE
// is blank or names a unit already listed (a unit named twice does not compile). The ","
// follows a unit only when a later line holds one.
std::string ListSubcomponentUnits(std::string_view templateText) {
  const TagTexts tags = ListEmptyTags(templateText, "WEBCOMPONENT");
  std::vector<std::string> units(tags.size());  // "" for a skipped tag
  std::unordered_set<std::string> listed;
  std::size_t lastUsed = tags.size();
  for (std::size_t i = 0; i < tags.size(); ++i) {
    const std::string file = GetAttribute(tags[i], "WEBCOMPONENT", "FILE");
    if (TrimView(file).empty()) continue;
    std::string unit(kUnitPrefix);
    unit.append(file);
    if (!listed.insert(UpperCase(unit)).second) continue;
    units[i] = std::move(unit);
    lastUsed = i;
  }
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    out.append(units[i]);
    if (!units[i].empty() && i != lastUsed) out.append(",");
    out.append(CRLF);
  }
  return out;
}

std::string BuildUsesClause(std::string_view templateText) {
  const std::string uses = ListComponentUses(templateText);
  const std::string units = ListSubcomponentUnits(templateText);
  const std::string_view first = TrimView(uses);
  const std::string_view second = TrimView(units);
  std::string out("USES ");
  out.append(CRLF).append(first);
  if (!first.empty() && !second.empty()) out.append(",");
  out.append(second).append(";");
  return out;
}

}  // namespace qvr
