#include "checker/unitnames.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "checker/nearmiss.h"
#include "checker/pascal.h"
#include "generator/unitpath.h"
#include "scanner/linebreaks.h"
#include "scanner/search.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "scanner/templateindex.h"
#include "scanner/vocabulary.h"
#include "sections/uses.h"

namespace qvr {

namespace {

std::string UnitOf(std::string_view baseName) { return std::string(kUnitPrefix).append(baseName); }

// The base name with every character a unit name cannot hold made "_".
std::string Mended(std::string_view baseName) {
  std::string out(baseName);
  for (char& c : out) {
    if (!IsIdentifierChar(c)) c = '_';
  }
  return out;
}

void CheckFile(std::string_view path, const TemplateModel& model, std::string_view file,
               const FilesBeside* beside, Findings& findings) {
  const Range range = model.RangeOf(file);
  if (!IsDottedIdentifier(UnitOf(file))) {
    findings.Error(Check::kFileName, range,
                   [](const Values& v) {
                     return "FILE " + Quoted(v.Text(0)) + " gives the unit name " +
                            UnitOf(v.Text(0)) +
                            ", which is no Pascal identifier: name the template with letters, "
                            "digits and \"_\" only";
                   },
                   {file});
    return;
  }
  if (EqualsFolded(file, BaseName(path))) {
    findings.Error(Check::kFileName, range, [](const Values&) {
      return std::string(
          "FILE names this template itself: its classes are in this unit already, and a unit "
          "cannot use itself; leave FILE out");
    });
    return;
  }
  if (beside == nullptr) return;
  const FilesBeside::Look& look = beside->LookFor(file);
  if (look.found) return;
  const bool near = !look.near.second.empty() && look.near.second != FileNamePart(path);
  findings.Error(
      Check::kMissingTemplate, range,
      [](const Values& v) {
        std::string message = "FILE " + Quoted(v.Text(0)) +
                              " names no template beside this one, nor a unit " +
                              UnitOf(v.Text(0)) + ".pas, so the compiler will not find the unit";
        if (v.Text(2).empty()) return message;
        message += ": did you mean " + Quoted(v.Text(1)) + " (" + std::string(v.Text(2)) + ")?";
        if (v.Flag(3)) message += " The compiler looks for the unit file in the case FILE gives";
        return message;
      },
      {file, near ? look.near.first : std::string_view(),
       near ? look.near.second : std::string_view(), std::size_t{look.caseOnly}});
}

// The classes the template itself declares, for the sub-components without FILE: whether one
// is among them, and the one a name is a slip of. Looked up by name once each however many
// tags name it; in a template of many classes, a slip is looked for among its neighbours in
// the names sorted forwards and backwards (a slip keeps the part before it or the part after
// it), a window of them, so that the look stays short.
class OwnClasses {
 public:
  explicit OwnClasses(const TemplateModel& model);
  bool Holds(std::string_view name) const { return folded_.contains(UpperCase(name)); }
  std::string_view SlipOf(std::string_view name);

 private:
  static constexpr std::size_t kWindow = 16;
  std::vector<std::string_view> classes_;  // as written
  std::unordered_map<std::string, std::string_view> folded_;
  // The names folded, and folded and reversed, each beside the name as written, sorted by both
  // as pairs of strings would be; views into foldedText_, so that the sort moves views only.
  struct Folded {
    std::string_view folded, written;
    std::uint64_t key = 0;  // eight bytes of folded past what every name begins with
  };
  static void Sort(std::vector<Folded>& names);
  std::string foldedText_;
  std::vector<Folded> forwards_, backwards_;
  std::unordered_map<std::string, std::string_view> slips_;
};

OwnClasses::OwnClasses(const TemplateModel& model) {
  std::vector<std::string_view>& classes = classes_;
  const std::string_view text = model.Text();
  for (std::size_t i = 0; i < model.PlaceCount(); ++i) {
    const ComponentPlace place = model.PlaceAt(i);
    if (place.entry == ComponentPlace::kJoined) continue;
    const std::string_view component =
        text.substr(place.span.begin, place.span.end - place.span.begin);
    const std::string_view name =
        TrimView(AttributeView(OpeningTag(component, kComponentTag.name), kClassAttribute));
    if (!name.empty()) classes.push_back(name);
  }
  if (model.HasMain()) classes.emplace_back(kMainClass);
  for (const std::string_view c : classes_) folded_.try_emplace(UpperCase(c), c);
}

std::string_view OwnClasses::SlipOf(std::string_view name) {
  std::string upper = UpperCase(name);
  const auto [it, fresh] = slips_.try_emplace(upper);
  if (!fresh) return it->second;
  if (classes_.size() <= kWindow) {
    it->second = NearMiss(name, classes_);
    return it->second;
  }
  if (forwards_.empty()) {  // made when a slip is first looked for
    std::size_t size = 0;
    for (const std::string_view c : classes_) size += c.size();
    foldedText_.reserve(2 * size);  // never grown after, so the views stay
    for (const std::string_view c : classes_) {
      std::string folded = UpperCase(c);
      const std::size_t at = foldedText_.size(), n = folded.size();
      foldedText_ += folded;
      std::reverse(folded.begin(), folded.end());
      foldedText_ += folded;
      forwards_.push_back({std::string_view(foldedText_).substr(at, n), c});
      backwards_.push_back({std::string_view(foldedText_).substr(at + n, n), c});
    }
    Sort(forwards_);
    Sort(backwards_);
  }
  std::vector<std::string_view> near;
  const auto window = [&](const std::vector<Folded>& sorted, const std::string& key) {
    const auto at =
        std::lower_bound(sorted.begin(), sorted.end(), std::string_view(key),
                         [](const Folded& e, std::string_view k) { return e.folded < k; });
    const auto from = at - std::min<std::ptrdiff_t>(kWindow, at - sorted.begin());
    const auto to = at + std::min<std::ptrdiff_t>(kWindow, sorted.end() - at);
    for (auto i = from; i != to; ++i) near.push_back(i->written);
  };
  window(forwards_, upper);
  std::reverse(upper.begin(), upper.end());
  window(backwards_, upper);
  it->second = NearMiss(name, near);
  return it->second;
}

// By the folded name, then as written: the order, ties and all, that sorting the pairs gave.
// Names of many classes share long beginnings ("TOrderLine0001"), which every comparison would
// read again: the part all of them share is passed over once, and the next eight bytes,
// compared as one number, tell nearly every pair apart.
void OwnClasses::Sort(std::vector<Folded>& names) {
  if (names.empty()) return;
  std::size_t shared = names.front().folded.size();
  for (const Folded& n : names) {
    const std::string_view a = names.front().folded.substr(0, shared);
    shared = static_cast<std::size_t>(
        std::mismatch(a.begin(), a.end(), n.folded.begin(), n.folded.end()).first - a.begin());
  }
  for (Folded& n : names) {
    // Big-endian, a name's end as zeros: a smaller key is a smaller name; equal keys are
    // compared whole.
    n.key = 0;
    for (std::size_t k = 0; k < 8; ++k) {
      const std::size_t at = shared + k;
      const auto byte = at < n.folded.size() ? static_cast<unsigned char>(n.folded[at]) : 0U;
      n.key = n.key << 8 | byte;
    }
  }
  std::sort(names.begin(), names.end(), [](const Folded& a, const Folded& b) {
    if (a.key != b.key) return a.key < b.key;
    const int c = a.folded.compare(b.folded);
    return c != 0 ? c < 0 : a.written < b.written;
  });
}

// A near miss of name among classes, or the one class when there is one.
std::string_view Nearest(std::span<const std::string_view> classes, std::string_view name) {
  const std::string_view near = NearMiss(name, classes);
  if (!near.empty() || classes.size() != 1) return near;
  return classes.front();
}

void UnknownClass(const TemplateModel& model, std::string_view name, std::string_view where,
                  std::string_view meant, std::size_t how, Findings& findings,
                  std::optional<Range> declared = std::nullopt) {
  Findings::Report report = findings.Error(
      Check::kUnknownClass, model.RangeOf(name),
      [](const Values& v) {
        const std::string quoted = Quoted(v.Text(0));
        const std::string suggested =
            v.Text(2).empty() ? "" : ": did you mean " + Quoted(v.Text(2)) + "?";
        switch (v.Number(3)) {
          case 0:
            return "CLASS " + quoted + ": " + std::string(v.Text(1)) +
                   ", which FILE names, declares no class of that name, so the "
                   "compiler does not find it" +
                   suggested;
          case 1:
            return "CLASS " + quoted +
                   ": this template declares no class of that name, and no FILE "
                   "names a template that does" +
                   suggested;
          default:
            return "CLASS " + quoted + " is declared in " + std::string(v.Text(1)) +
                   ", but the tag has no FILE, so its unit is not in the uses clause "
                   "and the compiler does not find the class; write FILE=" +
                   Quoted(v.Text(2));
        }
      },
      {name, where, meant, how});
  if (declared) {
    report.Note(*declared, [](const Values& v) {
      return "class " + std::string(v.Text(2)) + " is declared here";
    });
  }
}

// Whether a USES value names a unit other than those of the run-time library, which hold no
// component.
bool UsesOwnUnits(std::string_view uses) {
  constexpr std::array<std::string_view, 12> kLibrary = {
      "SysUtils", "Classes", "Math",    "StrUtils",  "DateUtils", "Types",
      "Variants", "Contnrs", "TypInfo", "Character", "RegExpr",   "fpjson"};
  for (std::size_t from = 0; from <= uses.size();) {
    const std::size_t comma = std::min(uses.find(',', from), uses.size());
    const std::string_view unit = TrimView(uses.substr(from, comma - from));
    from = comma + 1;
    if (unit.empty()) continue;
    if (std::none_of(kLibrary.begin(), kLibrary.end(),
                     [&](std::string_view l) { return EqualsFolded(l, unit); })) {
      return true;
    }
  }
  return false;
}

// Whether a USES value names the unit, in any case.
bool NamesUnit(std::string_view uses, std::string_view unit) {
  for (std::size_t from = 0; from <= uses.size();) {
    const std::size_t comma = std::min(uses.find(',', from), uses.size());
    if (EqualsFolded(TrimView(uses.substr(from, comma - from)), unit)) return true;
    from = comma + 1;
  }
  return false;
}

// Each sub-component's CLASS against the template that declares it: the one FILE names, read
// beside this one; without FILE, this template, or the template beside named after the class.
void CheckSubcomponentClasses(const TemplateModel& model, const FilesBeside* beside,
                              Findings& findings) {
  const std::string_view text = model.Text();
  const std::size_t first = model.Index().componentTag;
  const std::string_view uses =
      first == std::string_view::npos
          ? std::string_view()
          : TrimView(
                AttributeView(OpeningTag(text.substr(first), kComponentTag.name), kUsesAttribute));
  std::optional<OwnClasses> own;
  std::unordered_map<std::string, std::string_view> nearest;  // by file and name, once each
  ForEachWholeEntry(text, model.Index().subcomponents.spans, [&](std::string_view tag) {
    const std::string_view opening = OpeningTag(tag, kWebComponentTag.name);
    const std::string_view name = TrimView(AttributeView(opening, kClassAttribute));
    if (!IsIdentifier(name)) return;  // none, or qualified by its unit
    const std::string_view file = AttributeView(opening, kFileAttribute);
    if (!TrimView(file).empty()) {
      if (beside == nullptr) return;
      const FilesBeside::Declared* declared = beside->ClassesOf(file);
      // A template that declares no class of its own is broken or not written yet: its own
      // check tells.
      if (declared == nullptr || !declared->named || declared->folded.contains(UpperCase(name))) {
        return;
      }
      const auto [it, fresh] = nearest.try_emplace(UpperCase(file) + "/" + UpperCase(name));
      if (fresh) {
        const std::vector<std::string_view> classes(declared->classes.begin(),
                                                    declared->classes.end());
        it->second = Nearest(classes, name);
      }
      UnknownClass(model, name, declared->fileName, it->second, 0, findings);
      return;
    }
    if (!own) own.emplace(model);
    if (own->Holds(name)) return;
    // Without units in USES that could hold it, the class can come from nowhere else.
    if (const std::string_view near = UsesOwnUnits(uses) ? std::string_view() : own->SlipOf(name);
        !near.empty()) {
      UnknownClass(model, name, {}, near, 1, findings, model.RangeOf(near));
      return;
    }
    // A class named after a template beside ("TCart", cart.tpl) that declares it.
    if (beside == nullptr || name.size() < 2 || UpperChar(name[0]) != 'T') return;
    const std::optional<std::pair<std::string_view, std::string_view>> named =
        beside->TemplateFolded(name.substr(1));
    if (!named) return;
    const FilesBeside::Declared* declared = beside->ClassesOf(named->first);
    // Named by the clause all the same: by USES, or by another tag's FILE.
    if (declared == nullptr || NamesUnit(uses, UnitOf(named->first)) ||
        model.NamesUnitOf(named->first)) {
      return;
    }
    if (declared->folded.contains(UpperCase(name))) {
      UnknownClass(model, name, declared->fileName, named->first, 2, findings);
    }
  });
}

}  // namespace

void CheckUnitName(std::string_view path, Findings& findings) {
  const std::string_view base = BaseName(path);
  if (IsDottedIdentifier(UnitOf(base))) return;
  const std::string_view name = FileNamePart(path);
  findings.Error(Check::kUnitName, {0, 0},
                 [](const Values& v) {
                   return "the file name gives the unit name " + UnitOf(v.Text(0)) +
                          ", which is no Pascal identifier: name the template with letters, "
                          "digits and \"_\" only, for example " +
                          Mended(v.Text(0)) + std::string(v.Text(1));
                 },
                 {base, name.substr(base.size())});
}

void CheckUnitFileName(std::string_view path, const FilesBeside* beside, Findings& findings) {
  if (beside == nullptr || beside->LongestName() == 0) return;
  const std::size_t size = FileNamePart(OutputPath(path)).size();
  if (size <= beside->LongestName()) return;
  findings.Error(Check::kUnitFileName, {0, 0},
                 [](const Values& v) {
                   const std::size_t over = v.Number(0) - v.Number(1);
                   return "the unit's file name, " + std::string(kUnitPrefix) +
                          " + the base name + " + std::string(kUnitExtension) + ", is " +
                          std::to_string(v.Number(0)) + " bytes, more than the " +
                          std::to_string(v.Number(1)) +
                          " a file name may have in this directory, so QVRPreprocessor cannot "
                          "create the unit: shorten the template's name by " +
                          std::to_string(over) + (over == 1 ? " byte" : " bytes") + " or more";
                 },
                 {size, beside->LongestName()});
}

FilesBeside::FilesBeside(std::vector<std::string> names, std::size_t longestName, ReadBeside read)
    : names_(std::move(names)), longestName_(longestName), read_(std::move(read)) {
  for (const std::string& n : names_) {
    if (const std::optional<std::string_view> unit = TemplateBaseOfUnit(n)) {
      units_.push_back(*unit);
    } else {
      templates_.emplace_back(BaseName(n), n);
    }
  }
  std::sort(units_.begin(), units_.end());
  std::sort(templates_.begin(), templates_.end());
  for (std::size_t i = 0; i < templates_.size(); ++i) {
    byFolded_.try_emplace(UpperCase(templates_[i].first), i);
  }
}

std::optional<std::pair<std::string_view, std::string_view>> FilesBeside::TemplateFolded(
    std::string_view base) const {
  const auto folded = byFolded_.find(UpperCase(base));
  if (folded == byFolded_.end()) return std::nullopt;
  return templates_[folded->second];
}

std::optional<std::string> FilesBeside::Read(std::string_view name) const {
  if (!read_) return std::nullopt;
  return read_(name);
}

const FilesBeside::Declared* FilesBeside::ClassesOf(std::string_view file) const {
  // Looked up without a copy of the name, which is made once, for the first look.
  if (const auto known = declared_.find(file); known != declared_.end()) {
    return known->second ? &*known->second : nullptr;
  }
  const auto [it, fresh] = declared_.try_emplace(std::string(file));
  using Entry = std::pair<std::string_view, std::string_view>;
  const auto at = std::lower_bound(templates_.begin(), templates_.end(), Entry{file, {}});
  if (at == templates_.end() || at->first != file) return nullptr;
  std::optional<std::string> bytes = Read(at->second);
  if (!bytes) return nullptr;
  // As the generator loads it: up to its first NUL, its line breaks made CR LF.
  bytes->resize(std::min(bytes->size(), bytes->find('\0')));
  const std::size_t size = bytes->size();
  const std::size_t loaded = NormalizedSize(*bytes);
  bytes->resize(std::max(size, loaded));
  NormalizeInPlace(bytes->data(), size, loaded);
  bytes->resize(loaded);
  Declared declared{at->second, {}, {}, false};
  const std::string_view text = *bytes;
  const TemplateIndex index = IndexTemplate(text);
  for (const std::string_view component : EntryTexts(text, index.components)) {
    const std::string_view name =
        TrimView(AttributeView(OpeningTag(component, kComponentTag.name), kClassAttribute));
    if (!name.empty()) declared.classes.emplace_back(name);
  }
  if (HasMainComponent(text, index.components)) declared.classes.emplace_back(kMainClass);
  for (const std::string& c : declared.classes) {
    declared.folded.insert(UpperCase(c));
    declared.named = declared.named || (c != kMainClass && IsIdentifier(c));
  }
  it->second = std::move(declared);
  return &*it->second;
}

const FilesBeside::Look& FilesBeside::LookFor(std::string_view file) const {
  const auto [it, fresh] = looked_.try_emplace(std::string(file));
  if (!fresh) return it->second;
  Look& look = it->second;
  using Entry = std::pair<std::string_view, std::string_view>;
  const auto at = std::lower_bound(templates_.begin(), templates_.end(), Entry{file, {}});
  look.found = std::binary_search(units_.begin(), units_.end(), file) ||
               (at != templates_.end() && at->first == file);
  if (look.found) return look;
  if (const auto folded = byFolded_.find(UpperCase(file)); folded != byFolded_.end()) {
    look.near = templates_[folded->second];
    look.caseOnly = true;
    return look;
  }
  // Only a name near in length can be a slip of it; in their sorted order, so that of two
  // equally near the first is taken.
  std::vector<std::string_view> bases;
  for (const auto& t : templates_) {
    if (NearInLength(file, t.first)) bases.push_back(t.first);
  }
  if (const std::string_view near = NearMiss(file, bases); !near.empty()) {
    look.near = *std::lower_bound(templates_.begin(), templates_.end(), Entry{near, {}});
  }
  return look;
}

void CheckUses(std::string_view path, const TemplateModel& model, const FilesBeside* beside,
               Findings& findings) {
  const std::string_view text = model.Text();
  const TemplateIndex& index = model.Index();
  // The units the clause names, by their upper-case spelling: first the generator's own and
  // the sub-components', then those of USES, each of which must be new.
  enum class By { kGenerator, kFile, kUses };
  struct Named {
    Range place;
    By by;
  };
  std::unordered_map<std::string, Named> named;
  for (const std::string_view unit : kFixedUnits) {
    named.try_emplace(UpperCase(unit), Named{{0, 0}, By::kGenerator});
  }
  // The units the generator names for the sub-components, each once; a tag the loop joined
  // across others names its unit, but stands nowhere to be told of.
  const EntrySpans& spans = index.subcomponents.spans;
  for (const NamedUnit& u : NamedUnits({text, index.subcomponents})) {
    const bool whole = u.tag == 0 || spans[u.tag].begin >= spans[u.tag - 1].end;
    const Range place = whole ? model.RangeOf(u.file) : Range{0, 0};
    named.try_emplace(UpperCase(UnitOf(u.file)), Named{place, By::kFile});
    if (whole) CheckFile(path, model, u.file, beside, findings);
  }

  const std::string_view first =
      index.componentTag == std::string_view::npos
          ? std::string_view()
          : OpeningTag(text.substr(index.componentTag), kComponentTag.name);
  const std::string_view uses = AttributeView(first, kUsesAttribute);
  for (std::size_t from = 0; !uses.empty() && from <= uses.size();) {
    const std::size_t comma = std::min(uses.find(',', from), uses.size());
    const std::string_view entry = uses.substr(from, comma - from);
    const std::string_view unit = TrimView(entry);
    const Range range = model.RangeOf(entry);
    from = comma + 1;
    if (!IsDottedIdentifier(unit)) {
      findings.Error(Check::kUsesEntry, range,
                     [](const Values& v) {
                       return v.Text(0).empty()
                                  ? std::string(
                                        "empty entry in USES: the uses clause gets two commas in "
                                        "a row; remove the extra \",\"")
                                  : "USES entry " + Quoted(v.Text(0)) + " is no unit name";
                     },
                     {unit});
      continue;
    }
    const auto [it, fresh] = named.try_emplace(UpperCase(unit), Named{range, By::kUses});
    if (fresh) continue;
    const By by = it->second.by;
    Findings::Report report = findings.Error(
        Check::kDuplicateUnit, range,
        [](const Values& v) {
          const auto namedBy = static_cast<By>(v.Number(1));
          return "unit " + std::string(v.Text(0)) +
                 " is named twice in the uses clause, which does not compile: " +
                 (namedBy == By::kGenerator ? "the generator names classes and QVRBase itself"
                  : namedBy == By::kFile    ? "a sub-component's FILE names it"
                                            : "USES names it already") +
                 "; leave it out of USES";
        },
        {unit, static_cast<std::size_t>(by)});
    if (by != By::kGenerator && it->second.place.end > 0) {
      report.Note(it->second.place, [](const Values&) { return std::string("named here too"); });
    }
  }

  CheckSubcomponentClasses(model, beside, findings);

  // USES is read from the first COMPONENT tag only.
  for (std::size_t i = 0; i < model.PlaceCount(); ++i) {
    const ComponentPlace place = model.PlaceAt(i);
    if (place.entry == ComponentPlace::kJoined) continue;
    const std::string_view component =
        text.substr(place.span.begin, place.span.end - place.span.begin);
    const std::string_view opening = OpeningTag(component, kComponentTag.name);
    if (opening.data() == first.data()) continue;
    const std::string_view ignored = AttributeView(opening, kUsesAttribute);
    if (ignored.empty()) continue;
    Findings::Report report =
        findings.Warning(Check::kIgnoredUses, model.RangeOf(ignored), [](const Values&) {
          return std::string(
              "USES is read from the first COMPONENT tag only, so these units are not used: "
              "move them to the first one");
        });
    if (!first.empty()) {
      report.Note(model.RangeOf(first),
                  [](const Values&) { return std::string("the first COMPONENT tag"); });
    }
  }
}

void CheckNulByte(std::string_view bytes, std::size_t loadedSize, Findings& findings) {
  const std::size_t nul = bytes.find('\0');
  if (nul == std::string_view::npos) return;
  // The loaded text is the bytes before the NUL with its line breaks made CR LF, and a line
  // break added when they do not end with one.
  const std::string_view before = bytes.substr(0, nul);
  const bool added = !before.empty() && before.back() != '\r' && before.back() != '\n';
  const std::size_t at = loadedSize - (added ? 2 : 0);
  findings.Warning(Check::kNulByte, {at, at},
                   [](const Values& v) {
                     return "NUL byte: the generator drops it and everything after it (" +
                            std::to_string(v.Number(0)) + " bytes); remove it";
                   },
                   {bytes.size() - nul});
}

}  // namespace qvr
