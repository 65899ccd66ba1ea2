#include "sections/uses.h"

#include <unordered_set>
#include <vector>

#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "scanner/vocabulary.h"

namespace qvr {

namespace {

struct FoldedHash {
  std::size_t operator()(std::string_view s) const {
    std::size_t h = 1469598103934665603u;
    for (const char c : s) h = (h ^ static_cast<unsigned char>(UpperChar(c))) * 1099511628211u;
    return h;
  }
};
struct FoldedEqual {
  bool operator()(std::string_view a, std::string_view b) const { return EqualsFolded(a, b); }
};

}  // namespace

// The tags lie all over the template, so each is read once.
std::vector<NamedUnit> NamedUnits(EntryTexts tags) {
  std::unordered_set<std::string_view, FoldedHash, FoldedEqual> named;
  std::vector<NamedUnit> units;
  std::size_t i = 0;
  tags.ForEach([&](std::string_view tag) {
    const std::string_view file =
        AttributeView(OpeningTag(tag, kWebComponentTag.name), kFileAttribute);
    if (!TrimView(file).empty() && named.insert(file).second) units.push_back({i, file});
    ++i;
  });
  return units;
}

// The rule trims its two halves: the first is the USES value, a "," when it is not empty and
// the fixed units; the second holds a line per tag, the unit or an empty line, with a ","
// after each unit that a later one follows. Trimmed, the second half runs from the first unit
// named to the last one, and the last loses what it ends with up to a space.
void AppendUsesClause(TextSink& out, std::string_view usesValue, EntryTexts webComponentTags) {
  out.append("USES ").append(CRLF);
  std::string_view uses = usesValue;
  while (!uses.empty() && static_cast<unsigned char>(uses.front()) <= ' ') uses.remove_prefix(1);
  out.AppendValue(uses);
  if (!usesValue.empty()) out.append(",");
  for (std::size_t k = 0; k < kFixedUnits.size(); ++k) {
    if (k > 0) out.append(",");
    out.append(kFixedUnits[k]);
  }
  const std::vector<NamedUnit> units = NamedUnits(webComponentTags);
  std::size_t next = units.empty() ? 0 : units.front().tag;  // the tag whose line comes next
  for (const NamedUnit& u : units) {
    if (u.tag == units.front().tag) out.append(",");
    for (; next < u.tag; ++next) out.append(CRLF);  // the empty lines of tags skipped between
    if (u.tag == units.back().tag) {
      const std::string unit = std::string(kUnitPrefix).append(u.file);
      // The unit's name is made from FILE: a message about it goes to the attribute.
      TracedCopy trace(out.Trace());
      trace.MadeFrom(0, kUnitPrefix.size(), u.file.data());
      trace.Copied(kUnitPrefix.size(), u.file);
      trace.Place(unit);
      out.AppendValue(TrimView(unit));
    } else {
      out.Place(u.file.data()).append(kUnitPrefix).AppendValue(u.file).append(",").append(CRLF);
    }
    next = u.tag + 1;
  }
  out.append(";");
}

}  // namespace qvr
