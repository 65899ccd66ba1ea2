#include "sections/properties.h"

#include <unordered_map>

#include "scanner/linebreaks.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"

namespace qvr {

namespace {

// One "name=type" line per entry: ";" and line breaks separate entries, ":" separates the
// name from the type (a second ":" stays in the type as "=").
Lines EntryTable(std::string_view list) {
  return SetText(ReplaceAll(ReplaceAll(list, ";", CRLF), ":", "="));
}

// Walks the entries and hands each name with the type the table gives it: the value of the
// first line with "=" whose name equals it ignoring ASCII case, as the line list's value
// lookup answers (LiteralPropertyFields in testing/references). A short list (the usual case)
// is searched directly; a long one through an index, so the lookups stay linear in the list.
template <typename Line>
void ForEachEntry(std::string_view list, Line line) {
  const Lines table = EntryTable(list);
  constexpr std::size_t kDirect = 16;
  if (table.size() <= kDirect) {
    for (const std::string& entry : table) {
      const std::string_view name = NameOfLine(entry);
      std::string_view type;
      for (const std::string& other : table) {
        const std::size_t eq = other.find('=');
        if (eq != std::string::npos && EqualsFolded(std::string_view(other).substr(0, eq), name)) {
          type = std::string_view(other).substr(eq + 1);
          break;
        }
      }
      line(name, type);
    }
    return;
  }
  std::unordered_map<std::string, std::string_view> firstValue;
  firstValue.reserve(table.size());
  for (const std::string& entry : table) {
    const std::size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;
    firstValue.try_emplace(UpperCase(std::string_view(entry).substr(0, eq)),
                           std::string_view(entry).substr(eq + 1));
  }
  for (const std::string& entry : table) {
    const std::string_view name = NameOfLine(entry);
    const auto found = firstValue.find(UpperCase(name));
    line(name, found == firstValue.end() ? std::string_view{} : found->second);
  }
}

void AppendFieldLine(std::string& out, std::string_view name, std::string_view type) {
  out.append("  f").append(name).append(" : ").append(type).append(";").append(CRLF);
}

void AppendPropertyLine(std::string& out, std::string_view name, std::string_view type) {
  out.append(" property ").append(name).append(" : ").append(type);
  out.append(" read f").append(name).append(" write f").append(name).append(";").append(CRLF);
}

}  // namespace

PropertyLines BuildPropertyLines(std::string_view list) {
  PropertyLines lines;
  ForEachEntry(list, [&](std::string_view name, std::string_view type) {
    AppendFieldLine(lines.fields, name, type);
    AppendPropertyLine(lines.declarations, name, type);
  });
  return lines;
}

std::string ListSubcomponentsOf(const TagTexts& webComponentTags) {
  std::string out;
  bool first = true;
  for (const std::string& tag : webComponentTags) {
    if (!first) out.append(";");
    first = false;
    const std::string_view head = OpeningTag(tag, "WEBCOMPONENT");
    out.append(AttributeOf(head, "NAME")).append(":").append(AttributeOf(head, "CLASS"));
  }
  return out;
}

}  // namespace qvr
