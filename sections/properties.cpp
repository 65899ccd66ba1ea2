#include "sections/properties.h"

#include <cstring>

#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "scanner/vocabulary.h"

namespace qvr {

namespace {

std::uint64_t FoldedHash(std::string_view s) {
  std::uint64_t h = 1469598103934665603u;  // FNV-1a
  for (const char c : s) {
    h ^= static_cast<unsigned char>(UpperChar(c));
    h *= 1099511628211u;
  }
  return h;
}

// The entry that starts at offset in the list.
std::string_view EntryAt(std::string_view list, std::size_t offset) {
  return list.substr(offset, PropertyEntryEnd(list, offset) - offset);
}

// Puts the first typed entry of each name into the table: a slot holds 1 + its offset (0 for a
// free slot) and the upper half of its name's hash, which spares most comparisons of names. The
// table grows with the names it holds, not with the entries, of which a list may repeat a few
// many times over.
template <typename Slot>
void IndexEntries(std::string_view list, std::vector<Slot>& slots) {
  std::size_t size = 16, names = 0;
  slots.assign(size, Slot{});
  const auto place = [&](std::uint64_t hash, Slot slot) {
    std::size_t k = hash & (size - 1);
    while (slots[k].at != 0) k = (k + 1) & (size - 1);
    slots[k] = slot;
  };
  const auto grow = [&] {
    std::vector<Slot> old(2 * size, Slot{});
    old.swap(slots);
    size *= 2;
    for (const Slot& slot : old) {
      if (slot.at != 0)
        place(FoldedHash(SplitPropertyEntry(EntryAt(list, slot.at - 1)).name), slot);
    }
  };
  ForEachPropertyEntry(list, [&](std::string_view entry) {
    const PropertyEntry e = SplitPropertyEntry(entry);
    if (!e.typed) return;
    const std::uint64_t hash = FoldedHash(e.name);
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t k = hash & (size - 1);; k = (k + 1) & (size - 1)) {
      if (slots[k].at == 0) break;
      if (slots[k].tag == tag &&
          EqualsFolded(SplitPropertyEntry(EntryAt(list, slots[k].at - 1)).name, e.name)) {
        return;
      }
    }
    if (2 * (names + 1) > size) grow();
    place(hash, {static_cast<decltype(Slot::at)>(entry.data() - list.data() + 1), tag});
    ++names;
  });
}

template <typename Slot>
std::string_view Lookup(std::string_view list, const std::vector<Slot>& slots,
                        std::string_view name) {
  const std::size_t size = slots.size();
  const std::uint64_t hash = FoldedHash(name);
  const auto tag = static_cast<std::uint32_t>(hash >> 32);
  for (std::size_t k = hash & (size - 1); slots[k].at != 0; k = (k + 1) & (size - 1)) {
    if (slots[k].tag != tag) continue;
    const PropertyEntry e = SplitPropertyEntry(EntryAt(list, slots[k].at - 1));
    if (EqualsFolded(e.name, name)) return e.type;
  }
  return {};
}

// The type as the unit writes it: every ":" in it reads as "=".
void AppendType(TextSink& out, std::string_view type) {
  for (std::size_t colon; (colon = type.find(':')) != std::string_view::npos;) {
    out.append(type.substr(0, colon)).append("=");
    type.remove_prefix(colon + 1);
  }
  out.AppendValue(type);
}

}  // namespace

PropertyEntry SplitPropertyEntry(std::string_view entry) {
  for (std::size_t at = 0; at < entry.size(); ++at) {
    if (entry[at] == ':' || entry[at] == '=')
      return {entry.substr(0, at), entry.substr(at + 1), true};
  }
  // No name and no type, but the entry's place, for the map of the unit's lines.
  return {entry.substr(0, 0), entry.substr(0, 0), false};
}

// Lists up to kDirect entries keep them and are searched directly for each name; longer ones
// through the index, so the lookups stay linear in the list.
PropertyTable::PropertyTable(std::string_view list) : list_(list) {
  std::size_t count = 0;
  ForEachPropertyEntry(list, [&](std::string_view entry) {
    if (count < kDirect) entries_[count] = SplitPropertyEntry(entry);
    ++count;
  });
  count_ = count;
  if (count <= kDirect) return;
  if (list.size() < UINT32_MAX) {
    IndexEntries(list, slots_);
  } else {
    IndexEntries(list, wideSlots_);
  }
}

std::string_view PropertyTable::TypeFor(std::string_view name) const {
  if (!slots_.empty()) return Lookup(list_, slots_, name);
  if (!wideSlots_.empty()) return Lookup(list_, wideSlots_, name);
  for (std::size_t i = 0; i < count_; ++i) {
    if (entries_[i].typed && EqualsFolded(entries_[i].name, name)) return entries_[i].type;
  }
  return {};
}

namespace {

// Writes the pieces of a line where the sink has room for them (the type with ":" as "="), else
// appends them, as a traced sink needs.
class LineWriter {
 public:
  LineWriter(TextSink& out, std::size_t size) : out_(out), w_(out.Room(size)) {}
  ~LineWriter() {
    if (w_ != nullptr) out_.Took(w_);
  }
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  LineWriter& Put(std::string_view piece) {
    if (w_ == nullptr) {
      out_.append(piece);
    } else {
      std::memcpy(w_, piece.data(), piece.size());
      w_ += piece.size();
    }
    return *this;
  }
  // A value of the template: with a trace, an empty one still has its place recorded.
  LineWriter& Value(std::string_view value) {
    if (w_ == nullptr) {
      out_.AppendValue(value);
      return *this;
    }
    return Put(value);
  }
  LineWriter& Type(std::string_view type) {
    if (w_ == nullptr) {
      AppendType(out_, type);
      return *this;
    }
    for (const char c : type) *w_++ = c == ':' ? '=' : c;
    return *this;
  }

 private:
  TextSink& out_;
  char* w_;
};

constexpr std::string_view kFieldIndent = "  ";
constexpr std::string_view kFieldColon = " : ";
constexpr std::string_view kFieldEnd = ";\r\n";
constexpr std::string_view kProperty = " property ";
constexpr std::string_view kRead = " read ";
constexpr std::string_view kWrite = " write ";

}  // namespace

void AppendPropertyFields(TextSink& out, const PropertyTable& table) {
  table.ForEachEntry([&](std::string_view name, std::string_view type) {
    LineWriter(out, kFieldIndent.size() + kFieldPrefix.size() + name.size() + kFieldColon.size() +
                        type.size() + kFieldEnd.size())
        .Put(kFieldIndent)
        .Put(kFieldPrefix)
        .Value(name)
        .Put(kFieldColon)
        .Type(type)
        .Put(kFieldEnd);
  });
}

void AppendPropertyDeclarations(TextSink& out, const PropertyTable& table) {
  table.ForEachEntry([&](std::string_view name, std::string_view type) {
    LineWriter(out, kProperty.size() + name.size() + kFieldColon.size() + type.size() +
                        kRead.size() + kWrite.size() + 2 * (kFieldPrefix.size() + name.size()) +
                        kFieldEnd.size())
        .Put(kProperty)
        .Value(name)
        .Put(kFieldColon)
        .Type(type)
        .Put(kRead)
        .Put(kFieldPrefix)
        .Put(name)
        .Put(kWrite)
        .Put(kFieldPrefix)
        .Put(name)
        .Put(kFieldEnd);
  });
}

std::string ListSubcomponentsOf(EntryTexts webComponentTags, TracedCopy* trace) {
  std::vector<SubcomponentNames> tags(webComponentTags.size());
  ReadSubcomponentNames(webComponentTags, tags);
  return ListSubcomponents(tags, trace);
}

std::string ListSubcomponents(std::span<const SubcomponentNames> tags, TracedCopy* trace) {
  std::string out;
  bool first = true;
  for (const SubcomponentNames& tag : tags) {
    if (!first) out.append(";");
    first = false;
    if (trace != nullptr) trace->Copied(out.size(), tag.name);
    out.append(tag.name).append(":");
    if (trace != nullptr) trace->Copied(out.size(), tag.className);
    out.append(tag.className);
  }
  return out;
}

}  // namespace qvr
