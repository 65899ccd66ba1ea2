#include "checker/members.h"

#include <array>
#include <unordered_set>

#include "checker/pascal.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "sections/properties.h"

namespace qvr {

namespace {

// The base class declares these virtual without parameters or result, and a method of one
// of these names overrides it.
constexpr std::array<std::string_view, 7> kLifeCycleNames = {
    "ONCREATE", "ONDESTROY", "ONEXECUTE", "ONSTART", "ONSTOP", "ONPAUSE", "ONRESUME"};

constexpr std::string_view kMainClass = "_QVRMain";

bool IsLifeCycleName(std::string_view name) {
  for (const std::string_view n : kLifeCycleNames) {
    if (EqualsFolded(name, n)) return true;
  }
  return false;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// The name and the storage field a member of this kind declares.
// One finding for a member whose name and field both clash.
void DeclareWithField(Declarations& names, std::string_view name, std::string_view kind,
                      std::string_view fieldKind, std::size_t offset, std::string_view scope,
                      Findings& findings) {
  const bool clashed = names.Declare({"", name}, {kind, name, {}, offset}, scope, findings);
  names.Declare({"f", name}, {fieldKind, name, {}, offset}, scope, findings, clashed);
}

void CheckProperties(const TemplateModel& model, std::string_view list, Declarations& members,
                     std::string_view className, Findings& findings) {
  // The entries as the generator makes them, each a view into the list.
  ForEachPropertyEntry(list, [&](std::string_view entry) {
    const std::size_t separator =
        static_cast<std::size_t>(entry.data() - list.data()) + entry.size();
    const std::size_t at = model.OffsetOf(entry);
    if (TrimView(entry).empty()) {
      // Point at the separator that makes the empty entry.
      const bool lineEnd = separator < list.size() && list[separator] != ';';
      const std::size_t place = entry.data() > list.data() ? at - 1 : at;
      findings.Error(place, "property-entry",
                     std::string("empty entry in PROPERTIES: the generator declares a property "
                                 "without a name, which does not compile; ") +
                         (lineEnd ? "a line break separates entries as \";\" does, so leave "
                                    "out the \";\" at the end of the line"
                                  : "remove the extra \";\""));
      return;
    }
    const std::size_t colon = entry.find_first_of(":=");
    const std::string_view name = entry.substr(0, colon);
    if (colon == std::string_view::npos || TrimView(entry.substr(colon + 1)).empty()) {
      findings.Error(at, "property-entry",
                     "entry " + Quoted(TrimView(entry)) + " in PROPERTIES has no type: write " +
                         std::string(TrimView(name)) + ":Type");
      return;
    }
    if (!IsIdentifier(TrimRight(name))) {
      std::string message = "property name " + Quoted(name) + " is no Pascal identifier";
      if (IsIdentifier(TrimView(name))) {
        message += ": a blank after \";\" or at the start of a line stays in the name (field \"f" +
                   std::string(name) + "\"); write the entries without it";
      } else if (IsReservedWord(TrimView(name))) {
        message += ": it is a reserved word; choose another name";
      } else {
        message += ": use letters, digits and \"_\" only, beginning with a letter";
      }
      findings.Error(at, "property-entry", std::move(message));
      return;
    }
    DeclareWithField(members, TrimRight(name), "property ", "the field of property ", at, className,
                     findings);
  });
}

// The NAME of a tag or element, as read, with its place; empty when it is missing (reported
// by the attribute check).
std::string_view NameOf(std::string_view openingTag) {
  const std::string_view name = AttributeView(openingTag, "NAME");
  return IsIdentifier(name) ? name : std::string_view{};
}

}  // namespace

std::string Declarations::Declared::What() const {
  std::string what = std::string(kind).append(name);
  if (!owner.empty()) what.append(" of class ").append(owner);
  return what;
}

bool Declarations::Identifier::operator==(const Identifier& other) const {
  // The identifiers as written out ("f" + "Count" is "fCount"), ignoring case.
  if (prefix == other.prefix) return EqualsFolded(name, other.name);
  if (prefix.size() + name.size() != other.prefix.size() + other.name.size()) return false;
  const auto at = [](const Identifier& id, std::size_t i) {
    return UpperChar(i < id.prefix.size() ? id.prefix[i] : id.name[i - id.prefix.size()]);
  };
  for (std::size_t i = 0; i < prefix.size() + name.size(); ++i) {
    if (at(*this, i) != at(other, i)) return false;
  }
  return true;
}

std::size_t Declarations::FoldedHash::operator()(const Identifier& identifier) const {
  std::size_t hash = 14695981039346656037ULL;
  for (const std::string_view part : {identifier.prefix, identifier.name}) {
    for (const char c : part) {
      hash = (hash ^ static_cast<unsigned char>(UpperChar(c))) * 1099511628211ULL;
    }
  }
  return hash;
}

bool Declarations::Declare(Identifier identifier, Declared declared, std::string_view scope,
                           Findings& findings, bool quiet) {
  const auto [it, fresh] = byName_.try_emplace(identifier, declared);
  if (fresh || declared.offset == kGenerated) return false;
  if (quiet) return true;
  const Declared& first = it->second;
  const std::string what = declared.What();
  const std::string firstWhat = first.What();
  std::string message;
  if (first.offset == kGenerated) {
    message = what + " clashes with " + firstWhat + ", which the generator declares in " +
              std::string(scope) + ": choose another name";
  } else if (EqualsFolded(what, firstWhat)) {
    message = what + " is declared twice in " + std::string(scope) + ": give each its own name";
  } else {
    message = what + " clashes with " + firstWhat + " in " + std::string(scope) +
              ": both declare " + Quoted(std::string(identifier.prefix).append(identifier.name)) +
              "; give each its own name";
  }
  Finding& f = findings.Error(declared.offset, "duplicate-name", std::move(message));
  if (first.offset != kGenerated) {
    f.notes.push_back({first.offset, firstWhat + " is declared here"});
  }
  return true;
}

void CheckComponentMembers(const TemplateModel& model, const ComponentText& component,
                           const ComponentBodies& bodies, Declarations& unit, Findings& findings) {
  const std::string_view opening =
      component.main ? std::string_view{} : OpeningTag(component.text, "COMPONENT");
  const std::string_view className = component.main ? kMainClass : AttributeView(opening, "CLASS");
  const std::string scope = "class " + std::string(className);
  if (!component.main && IsIdentifier(className)) {
    unit.Declare({"", className}, {"class ", className, {}, model.OffsetOf(className)}, "the unit",
                 findings);
  }

  Declarations members;
  for (const std::string_view generated : {"create", "destroy", "Execute"}) {
    members.Declare({"", generated}, {"the method ", generated, {}, Declarations::kGenerated},
                    scope, findings);
  }
  if (!component.main) {
    CheckProperties(model, AttributeView(opening, "PROPERTIES"), members, scope, findings);
  }
  for (const std::string_view tag : bodies.subcomponents) {
    const std::string_view name = NameOf(OpeningTag(tag, "WEBCOMPONENT"));
    if (name.empty()) continue;
    DeclareWithField(members, name, "sub-component ", "the field of sub-component ",
                     model.OffsetOf(name), scope, findings);
  }
  // One event type per name, however often it repeats.
  std::unordered_set<Declarations::Identifier, Declarations::FoldedHash> typed;
  for (const std::string_view tag : bodies.events) {
    const std::string_view name = NameOf(OpeningTag(tag, "EVENT"));
    if (name.empty()) continue;
    const std::size_t at = model.OffsetOf(name);
    DeclareWithField(members, name, "event ", "the field of event ", at, scope, findings);
    if (typed.insert({"", name}).second) {
      unit.Declare({"T", name}, {"the event type T", name, className, at}, "the unit", findings);
    }
  }
  for (const MethodText& method : bodies.methods) {
    const std::string_view head = OpeningTag(method.element, "METHOD");
    const std::string_view name = NameOf(head);
    if (name.empty()) continue;
    const std::size_t at = model.OffsetOf(name);
    members.Declare({"", name}, {"method ", name, {}, at}, scope, findings);
    if (!IsLifeCycleName(name)) continue;
    const bool parameters =
        !AttributeView(head, "PARAMETERS").empty() || !AttributeView(head, "PARAMS").empty();
    const bool result = !TrimView(AttributeView(head, "RETURN")).empty();
    if (!parameters && !result) continue;
    findings.Error(at, "life-cycle-signature",
                   "method " + std::string(name) +
                       " overrides the base class's, which has no parameters and no result: "
                       "leave out " +
                       (parameters ? std::string("PARAMETERS and PARAMS") : std::string("")) +
                       (parameters && result ? " and " : "") + (result ? "RETURN" : "") +
                       ", or choose another name");
  }
}

}  // namespace qvr
