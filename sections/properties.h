// Storage fields and published properties from property lists: a component's PROPERTIES
// attribute and the list its WEBCOMPONENT tags make.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scanner/lanes.h"
#include "scanner/templateindex.h"
#include "scanner/textsink.h"
#include "sections/subcomponents.h"

namespace qvr {

// The name of an entry and whether it gives a type (holds ":" or "="), and that type.
struct PropertyEntry {
  std::string_view name;
  std::string_view type;
  bool typed;
};
PropertyEntry SplitPropertyEntry(std::string_view entry);

// A property list read for its fields and its properties: the list as it stands with, for a
// short list, its entries, and for a long one an index from each name to the first entry that
// gives it a type. Entries are
// separated by ";" and line breaks (the list ends at a NUL); an entry's name is what stands
// before its first ":" (or "="), and every ":" after it reads as "=".
class PropertyTable {
 public:
  explicit PropertyTable(std::string_view list);

  // Calls line(name, type) for every entry in order, type being the part after the name of the
  // first entry whose name equals it ignoring ASCII case and that has a ":" (or "="); empty
  // without one. The type is given as written: AppendType writes it with ":" as "=".
  template <typename Line>
  void ForEachEntry(Line line) const;

 private:
  std::string_view TypeFor(std::string_view name) const;

  std::string_view list_;
  // A short list's entries (the usual case), searched directly for each name.
  static constexpr std::size_t kDirect = 16;
  std::array<PropertyEntry, kDirect> entries_{};
  std::size_t count_ = 0;
  // Open addressing: 1 + the offset of the first typed entry of each name (0 for a free slot)
  // and part of the name's hash.
  template <typename Offset>
  struct Slot {
    Offset at;
    std::uint32_t tag;
  };
  std::vector<Slot<std::uint32_t>> slots_;
  std::vector<Slot<std::uint64_t>> wideSlots_;  // the same, for a list of 4 GB or more
};

// The storage field and the published property of every entry.
void AppendPropertyFields(TextSink& out, const PropertyTable& table);
void AppendPropertyDeclarations(TextSink& out, const PropertyTable& table);
// The property list of a component's WEBCOMPONENT tags: "NAME:CLASS" per tag, ";" between.
// With a trace, says where its names and classes come from (Place is the caller's).
std::string ListSubcomponentsOf(EntryTexts webComponentTags, TracedCopy* trace = nullptr);
// The same from the tags' NAME and CLASS, read before.
std::string ListSubcomponents(std::span<const SubcomponentNames> tags, TracedCopy* trace = nullptr);

// Where the entry at i ends: the first ";", line break or NUL from i on, or the list's end.
inline std::size_t PropertyEntryEnd(std::string_view list, std::size_t i) {
  using namespace lanes;
  const std::size_t n = list.size();
  for (; i + kLanes <= n; i += kLanes) {
    const Bytes v = Load(list.data() + i);
    const std::uint32_t ends =
        Mask(Equal(v, ';') | Equal(v, '\r') | Equal(v, '\n') | Equal(v, '\0'));
    if (ends != 0) return i + static_cast<std::size_t>(std::countr_zero(ends));
  }
  while (i < n && list[i] != ';' && list[i] != '\r' && list[i] != '\n' && list[i] != '\0') ++i;
  return i;
}

// Walks the entries of a list: entry(text) for each, as the line list makes them.
template <typename Entry>
void ForEachPropertyEntry(std::string_view list, Entry entry) {
  std::size_t i = 0;
  const std::size_t n = list.size();
  while (i < n && list[i] != '\0') {
    const std::size_t e = PropertyEntryEnd(list, i);
    entry(list.substr(i, e - i));
    i = e;
    if (i < n && list[i] == ';') {
      ++i;
      continue;
    }
    if (i < n && list[i] == '\r') ++i;
    if (i < n && list[i] == '\n') ++i;
  }
}

template <typename Line>
void PropertyTable::ForEachEntry(Line line) const {
  if (count_ <= kDirect) {
    for (std::size_t i = 0; i < count_; ++i) line(entries_[i].name, TypeFor(entries_[i].name));
    return;
  }
  // A list that repeats an entry asks for its type once a run.
  std::string_view lastName, lastType;
  bool last = false;
  ForEachPropertyEntry(list_, [&](std::string_view entry) {
    const std::string_view name = SplitPropertyEntry(entry).name;
    if (!last || name != lastName) {
      lastName = name;
      lastType = TypeFor(name);
      last = true;
    }
    line(name, lastType);
  });
}

}  // namespace qvr
