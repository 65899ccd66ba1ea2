#include "checker/unitnames.h"

#include <algorithm>
#include <unordered_map>

#include "checker/nearmiss.h"
#include "checker/pascal.h"
#include "generator/unitpath.h"
#include "scanner/search.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"

namespace qvr {

namespace {

constexpr std::string_view kUnitPrefix = "QVR_WC";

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
  const std::size_t at = model.OffsetOf(file);
  if (!IsDottedIdentifier(UnitOf(file))) {
    findings.Error(at, "file-name",
                   "FILE " + Quoted(file) + " gives the unit name " + UnitOf(file) +
                       ", which is no Pascal identifier: name the template with letters, "
                       "digits and \"_\" only");
    return;
  }
  if (EqualsFolded(file, BaseName(path))) {
    findings.Error(at, "file-name",
                   "FILE names this template itself: its classes are in this unit already, and "
                   "a unit cannot use itself; leave FILE out");
    return;
  }
  if (beside == nullptr) return;
  const std::string missing = beside->Missing(file, FileNamePart(path));
  if (!missing.empty()) findings.Warning(at, "missing-template", missing);
}

}  // namespace

void CheckUnitName(std::string_view path, Findings& findings) {
  const std::string_view base = BaseName(path);
  if (IsDottedIdentifier(UnitOf(base))) return;
  const std::string_view name = FileNamePart(path);
  const std::string mended = Mended(base) + std::string(name.substr(base.size()));
  findings.Error(0, "unit-name",
                 "the file name gives the unit name " + UnitOf(base) +
                     ", which is no Pascal identifier: name the template with letters, digits "
                     "and \"_\" only, for example " +
                     mended);
}

void CheckUnitFileName(std::string_view path, const FilesBeside* beside, Findings& findings) {
  if (beside == nullptr || beside->LongestName() == 0) return;
  const std::size_t size = FileNamePart(OutputPath(path)).size();
  if (size <= beside->LongestName()) return;
  const std::size_t over = size - beside->LongestName();
  findings.Error(0, "unit-file-name",
                 "the unit's file name, " + std::string(kUnitPrefix) + " + the base name + " +
                     ".pas, is " + std::to_string(size) + " bytes, more than the " +
                     std::to_string(beside->LongestName()) +
                     " a file name may have in this directory, so QVRPreprocessor cannot "
                     "create the unit: shorten the template's name by " +
                     std::to_string(over) + (over == 1 ? " byte" : " bytes") + " or more");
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
}

std::optional<std::string> FilesBeside::Read(std::string_view name) const {
  if (!read_) return std::nullopt;
  return read_(name);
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
  for (const auto& [base, name] : templates_) {
    if (EqualsFolded(base, file)) {
      look.near = {base, name};
      look.caseOnly = true;
      return look;
    }
  }
  std::vector<std::string_view> bases;
  bases.reserve(templates_.size());
  for (const auto& t : templates_) bases.push_back(t.first);
  if (const std::string_view near = NearMiss(file, bases); !near.empty()) {
    look.near = *std::lower_bound(templates_.begin(), templates_.end(), Entry{near, {}});
  }
  return look;
}

std::string FilesBeside::Missing(std::string_view file, std::string_view self) const {
  const Look& look = LookFor(file);
  if (look.found) return {};
  std::string message = "FILE " + Quoted(file) +
                        " names no template beside this one, so its unit " + UnitOf(file) +
                        " will not be found unless it is made elsewhere";
  if (look.near.second.empty() || look.near.second == self) return message;
  message +=
      ": did you mean " + Quoted(look.near.first) + " (" + std::string(look.near.second) + ")?";
  if (look.caseOnly) message += " The compiler looks for the unit file in the case FILE gives";
  return message;
}

void CheckUses(std::string_view path, const TemplateModel& model, const FilesBeside* beside,
               Findings& findings) {
  const std::string_view text = model.text;
  // The units the clause names, by their upper-case spelling: first the generator's own and
  // the sub-components', then those of USES, each of which must be new.
  enum class By { kGenerator, kFile, kUses };
  struct Named {
    std::size_t offset;
    By by;
  };
  std::unordered_map<std::string, Named> named{{"CLASSES", {0, By::kGenerator}},
                                               {"QVRBASE", {0, By::kGenerator}}};
  for (const std::string_view tag : WholeEntries(text, model.index.subcomponents.spans)) {
    const std::string_view file = AttributeView(OpeningTag(tag, "WEBCOMPONENT"), "FILE");
    if (TrimView(file).empty()) continue;
    // A unit named again, in any case, is left out of the clause: only the first one counts.
    if (!named.try_emplace(UpperCase(UnitOf(file)), Named{model.OffsetOf(file), By::kFile})
             .second) {
      continue;
    }
    CheckFile(path, model, file, beside, findings);
  }

  const std::string_view first = OpeningTag(text, "COMPONENT");
  const std::string_view uses = AttributeView(first, "USES");
  for (std::size_t from = 0; !uses.empty() && from <= uses.size();) {
    const std::size_t comma = std::min(uses.find(',', from), uses.size());
    const std::string_view entry = uses.substr(from, comma - from);
    const std::string_view unit = TrimView(entry);
    const std::size_t at = model.OffsetOf(entry.data());
    from = comma + 1;
    if (!IsDottedIdentifier(unit)) {
      findings.Error(at, "uses-entry",
                     unit.empty() ? std::string("empty entry in USES: the uses clause gets two "
                                                "commas in a row; remove the extra \",\"")
                                  : "USES entry " + Quoted(unit) + " is no unit name");
      continue;
    }
    const auto [it, fresh] = named.try_emplace(UpperCase(unit), Named{at, By::kUses});
    if (fresh) continue;
    const By by = it->second.by;
    Finding& f =
        findings.Error(at, "duplicate-unit",
                       "unit " + std::string(unit) +
                           " is named twice in the uses clause, which does not "
                           "compile: " +
                           (by == By::kGenerator ? "the generator names classes and QVRBase itself"
                            : by == By::kFile    ? "a sub-component's FILE names it"
                                                 : "USES names it already") +
                           "; leave it out of USES");
    if (by != By::kGenerator) f.notes.push_back({it->second.offset, "named here too"});
  }

  // USES is read from the first COMPONENT tag only.
  for (const ComponentText& c : model.components) {
    if (c.main) continue;
    const std::string_view opening = OpeningTag(c.text, "COMPONENT");
    if (opening.data() == first.data()) continue;
    const std::string_view ignored = AttributeView(opening, "USES");
    if (ignored.empty()) continue;
    Finding& f = findings.Warning(model.OffsetOf(ignored), "ignored-uses",
                                  "USES is read from the first COMPONENT tag only, so these "
                                  "units are not used: move them to the first one");
    if (!first.empty()) f.notes.push_back({model.OffsetOf(first), "the first COMPONENT tag"});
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
  findings.Warning(at, "nul-byte",
                   "NUL byte: the generator drops it and everything after it (" +
                       std::to_string(bytes.size() - nul) + " bytes); remove it");
}

}  // namespace qvr
