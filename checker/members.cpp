#include "checker/members.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "body/methods.h"
#include "checker/attributes.h"
#include "checker/nearmiss.h"
#include "checker/pascal.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "scanner/vocabulary.h"
#include "sections/properties.h"
#include "sections/signature.h"

namespace qvr {

namespace {

using Kind = Declarations::Kind;

// What each kind of declaration is told as, before its name.
constexpr std::array<std::string_view, 10> kKindWords = {
    "class ",         "the method ",
    "property ",      "the field of property ",
    "sub-component ", "the field of sub-component ",
    "event ",         "the field of event ",
    "method ",        "the event type T"};

// The letter the generator puts before the name a declaration of this kind writes.
std::string_view PrefixOf(Kind kind) {
  switch (kind) {
    case Kind::kPropertyField:
    case Kind::kSubcomponentField:
    case Kind::kEventField:
      return kFieldPrefix;
    case Kind::kEventType:
      return kEventTypePrefix;
    default:
      return "";
  }
}

std::string What(Kind kind, std::string_view name, std::string_view owner) {
  std::string what = std::string(kKindWords[static_cast<std::size_t>(kind)]).append(name);
  if (!owner.empty()) what.append(" of class ").append(owner);
  return what;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// The name and the storage field a member of this kind declares.
// One finding for a member whose name and field both clash.
void DeclareWithField(Declarations& names, std::string_view name, Kind kind, Kind fieldKind,
                      std::size_t offset, Findings& findings) {
  const bool clashed = names.Declare({"", name}, {kind, name, {}, offset}, findings);
  names.Declare({kFieldPrefix, name}, {fieldKind, name, {}, offset}, findings, clashed);
}

// A property's type is a type's name (Pascal takes no other): a second ":" (or "="), which the
// generator writes as "=", or a "," outside brackets, mean the ";" between two entries is
// missing, or was written ","; anything else ("array of Integer") wants a name of its own.
void CheckPropertyType(const TemplateModel& model, std::string_view entry, std::size_t colon,
                       Findings& findings) {
  const std::string_view type = TrimView(entry.substr(colon + 1));
  // What is wrong: 0 a second ":", 1 a ",", 2 no type's name; and where.
  std::size_t why = 3, at = 0;
  int depth = 0;
  for (std::size_t i = colon + 1; i < entry.size() && why == 3; ++i) {
    const char c = entry[i];
    if (c == '(' || c == '[') ++depth;
    if ((c == ')' || c == ']') && depth > 0) --depth;
    if (c == ':' || c == '=') {
      why = 0;
      at = i;
    } else if (c == ',' && depth == 0) {
      why = 1;
      at = i;
    }
  }
  if (why == 3) {
    // A generic's specialisation ("TList<Integer>") is left to the compiler.
    if (EqualsFolded(type, "string") || IsDottedIdentifier(type) ||
        type.find('<') != std::string_view::npos) {
      return;
    }
    why = 2;
    at = static_cast<std::size_t>(type.data() - entry.data());
  }
  findings.Error(Check::kPropertyEntry, model.RangeOf(why == 2 ? type : entry.substr(at, 1)),
                 [](const Values& v) {
                   switch (v.Number(1)) {
                     case 1:
                       return "entry " + Quoted(v.Text(0)) +
                              " in PROPERTIES has a \",\" in its type: entries are separated by "
                              "\";\"; write \";\" for it";
                     case 2:
                       return "entry " + Quoted(v.Text(0)) +
                              " in PROPERTIES has a type that is no type's name, which a property "
                              "cannot have: declare the type in a TYPE element and name it here";
                     default:
                       return "entry " + Quoted(v.Text(0)) +
                              " in PROPERTIES has a second \":\", which the generator writes as "
                              "\"=\" in its type: is the \";\" before the next entry missing?";
                   }
                 },
                 {TrimView(entry), why});
}

void CheckProperties(const TemplateModel& model, std::string_view list, Declarations& members,
                     Findings& findings) {
  // The entries as the generator makes them, each a view into the list.
  ForEachPropertyEntry(list, [&](std::string_view entry) {
    const std::size_t separator =
        static_cast<std::size_t>(entry.data() - list.data()) + entry.size();
    const std::size_t at = model.OffsetOf(entry);
    if (TrimView(entry).empty()) {
      // Point at the separator that makes the empty entry.
      const bool lineEnd = separator < list.size() && list[separator] != ';';
      const std::size_t place = entry.data() > list.data() ? at - 1 : at;
      findings.Error(Check::kPropertyEntry, RangeAt(place, 1),
                     [](const Values& v) {
                       return std::string(
                                  "empty entry in PROPERTIES: the generator declares a property "
                                  "without a name, which does not compile; ") +
                              (v.Flag(0) ? "a line break separates entries as \";\" does, so "
                                           "leave out the \";\" at the end of the line"
                                         : "remove the extra \";\"");
                     },
                     {std::size_t{lineEnd}});
      return;
    }
    const std::size_t colon = entry.find_first_of(":=");
    const std::string_view name = entry.substr(0, colon);
    if (colon == std::string_view::npos || TrimView(entry.substr(colon + 1)).empty()) {
      findings.Error(Check::kPropertyEntry, model.RangeOf(entry),
                     [](const Values& v) {
                       return "entry " + Quoted(v.Text(0)) + " in PROPERTIES has no type: write " +
                              std::string(v.Text(1)) + ":Type";
                     },
                     {TrimView(entry), TrimView(name)});
      return;
    }
    if (!IsIdentifier(TrimRight(name))) {
      // Why: 0 a blank that stays in the name, 1 a reserved word, 2 other characters.
      const std::size_t why = IsIdentifier(TrimView(name))     ? 0
                              : IsReservedWord(TrimView(name)) ? 1
                                                               : 2;
      findings.Error(Check::kPropertyEntry, model.RangeOf(name),
                     [](const Values& v) {
                       std::string message =
                           "property name " + Quoted(v.Text(0)) + " is no Pascal identifier";
                       if (v.Number(1) == 0) {
                         message +=
                             ": a blank after \";\" or at the start of a line stays in the name "
                             "(field \"f" +
                             std::string(v.Text(0)) + "\"); write the entries without it";
                       } else if (v.Number(1) == 1) {
                         message += ": it is a reserved word; choose another name";
                       } else {
                         message += ": use letters, digits and \"_\" only, beginning with a letter";
                       }
                       return message;
                     },
                     {name, why});
      return;
    }
    CheckPropertyType(model, entry, colon, findings);
    DeclareWithField(members, TrimRight(name), Kind::kProperty, Kind::kPropertyField, at, findings);
  });
}

// The identifier the NAME of a tag or element declares, as Pascal reads it: blanks around it
// do not count, nor the empty parameter list of a method's "Name()"; empty when it is none (the
// attribute check reports it).
std::string_view WrittenName(std::string_view written, bool method) {
  std::string_view name = TrimView(written);
  if (method && name.ends_with("()")) name = TrimView(name.substr(0, name.size() - 2));
  return IsIdentifier(name) ? name : std::string_view{};
}
std::string_view DeclaredName(std::string_view element, std::string_view tagName) {
  return WrittenName(ReadSignature(element, tagName).name, tagName == kMethodTag.name);
}

// What is wrong with a signature's attribute, for its message.
enum class SignatureFault : std::size_t {
  kReturnColon,      // RETURN=": string": the generator writes the ":" itself
  kParentheses,      // PARAMETERS="(a: Integer)": and the parentheses
  kJoined,           // PARAMETERS and PARAMS joined with nothing between
  kEmptyGroup,       // ";;", or a ";" at an end of the list
  kNoName,           // a group that does not begin with a name
  kNoColon,          // names and a type with no ":" between ("Who string")
  kNoType,           // names without a type, and no const, var or out that allows none
  kCommaAfterType,   // "a: Integer, b: string": groups are separated by ";"
  kReturnSemicolon,  // RETURN="Integer;": the generator writes the ";" after it
};

void SignatureError(const TemplateModel& model, std::string_view attribute, std::string_view at,
                    SignatureFault fault, Findings& findings) {
  findings.Error(Check::kSignatureSyntax, model.RangeOf(at),
                 [](const Values& v) -> std::string {
                   const std::string name(v.Text(0));
                   const std::string group = Quoted(v.Text(2));
                   switch (static_cast<SignatureFault>(v.Number(1))) {
                     case SignatureFault::kReturnColon:
                       return "RETURN is the result type alone: the generator writes the \":\" "
                              "before it, so the heading gets two; leave it out";
                     case SignatureFault::kParentheses:
                       return name +
                              " is the parameter list without its parentheses, which the "
                              "generator writes; leave them out";
                     case SignatureFault::kJoined:
                       return "the generator appends PARAMS to PARAMETERS with nothing between, "
                              "so the last parameter of one runs into the first of the other; "
                              "end PARAMETERS with \"; \"";
                     case SignatureFault::kEmptyGroup:
                       return "the parameter list has an empty entry, between two \";\" or at "
                              "its end, which does not compile; remove the extra \";\"";
                     case SignatureFault::kNoName:
                       return "parameter " + group + " in " + name + " does not begin with a name";
                     case SignatureFault::kNoColon:
                       return "parameter " + group + " in " + name +
                              " has no \":\" between its name and its type";
                     case SignatureFault::kCommaAfterType:
                       return "a \",\" after a parameter's type in " + name +
                              ": parameters of different types are separated by \";\"; write "
                              "\";\" for it";
                     case SignatureFault::kReturnSemicolon:
                       return "RETURN is the result type alone: the generator writes the \";\" "
                              "after it, so the heading gets two; leave it out";
                     default:
                       return "parameter " + group + " in " + name +
                              " has no type: write \"name: Type\" (only const, var and out "
                              "parameters may have none)";
                   }
                 },
                 {attribute, static_cast<std::size_t>(fault), at});
}

// The groups of one parameter list attribute, between its ";" outside brackets and strings;
// each(group) a view into it; false where one is empty, which each is not called for (the last
// one blank is told apart: lastBlank).
template <typename Each>
void ForEachGroup(std::string_view list, Each each, bool& emptyInside, bool& lastBlank,
                  bool& firstBlank) {
  int depth = 0;
  bool quoted = false;
  std::size_t from = 0;
  emptyInside = lastBlank = firstBlank = false;
  for (std::size_t i = 0; i <= list.size(); ++i) {
    const char c = i < list.size() ? list[i] : ';';
    if (quoted) {
      if (c == '\'') quoted = false;
      continue;
    }
    if (c == '\'') quoted = true;
    if (c == '(' || c == '[') ++depth;
    if ((c == ')' || c == ']') && depth > 0) --depth;
    if (c != ';' || depth > 0) continue;
    const std::string_view group = TrimView(list.substr(from, i - from));
    if (group.empty()) {
      if (i == list.size()) {
        lastBlank = from > 0;
      } else if (from == 0) {
        firstBlank = true;
      } else {
        emptyInside = true;
      }
    } else {
      each(group);
    }
    from = i + 1;
  }
}

// A parameter group "[const|var|out|constref] names [: type [= default]]": what is wrong with it,
// and where; kNone for nothing.
constexpr std::size_t kFine = static_cast<std::size_t>(-1);
std::pair<std::size_t, std::size_t> GroupFault(std::string_view g) {
  std::size_t i = 0;
  const auto word = [&]() {
    const std::size_t b = i;
    while (i < g.size() && IsIdentifierChar(g[i])) ++i;
    return g.substr(b, i - b);
  };
  const auto blanks = [&] {
    while (i < g.size() && static_cast<unsigned char>(g[i]) <= ' ') ++i;
  };
  if (!IsIdentifierStart(g[0])) return {static_cast<std::size_t>(SignatureFault::kNoName), 0};
  std::string_view first = word();
  bool untypedAllowed = false;
  for (const std::string_view m : {"const", "var", "out", "constref"}) {
    if (EqualsFolded(first, m)) untypedAllowed = true;
  }
  blanks();
  if (untypedAllowed) {
    if (i == g.size() || !IsIdentifierStart(g[i])) {
      return {static_cast<std::size_t>(SignatureFault::kNoName), i};
    }
    word();
    blanks();
  }
  for (;;) {
    if (i == g.size()) {
      if (untypedAllowed) return {kFine, 0};
      return {static_cast<std::size_t>(SignatureFault::kNoType), 0};
    }
    if (g[i] == ':') {
      // The type, up to a default value: a "," there begins another group's names.
      int depth = 0;
      for (std::size_t k = i + 1; k < g.size(); ++k) {
        const char c = g[k];
        if (c == '\'') {
          const std::size_t close = g.find('\'', k + 1);
          if (close == std::string_view::npos) break;
          k = close;
        } else if (c == '(' || c == '[' || c == '<') {
          ++depth;
        } else if ((c == ')' || c == ']' || c == '>') && depth > 0) {
          --depth;
        } else if (depth == 0 && c == '=') {
          break;
        } else if (depth == 0 && c == ',') {
          return {static_cast<std::size_t>(SignatureFault::kCommaAfterType), k};
        }
      }
      return {kFine, 0};
    }
    if (g[i] != ',') {
      if (IsIdentifierStart(g[i])) return {static_cast<std::size_t>(SignatureFault::kNoColon), i};
      return {kFine, 0};  // something Pascal may read; the compiler tells
    }
    ++i;
    blanks();
    if (i == g.size() || !IsIdentifierStart(g[i])) {
      return {static_cast<std::size_t>(SignatureFault::kNoName), i};
    }
    word();
    blanks();
  }
}

// PARAMETERS, PARAMS and RETURN as the heading writes them: "(" + PARAMETERS + PARAMS + ")",
// then ":" + RETURN.
void CheckSignature(const TemplateModel& model, const Signature& sig, Findings& findings) {
  const std::string_view ret = TrimView(sig.returnType);
  if (!ret.empty() && ret.front() == ':') {
    SignatureError(model, kReturnAttribute, ret.substr(0, 1), SignatureFault::kReturnColon,
                   findings);
  } else if (!ret.empty() && ret.back() == ';') {
    SignatureError(model, kReturnAttribute, ret.substr(ret.size() - 1),
                   SignatureFault::kReturnSemicolon, findings);
  }
  const std::string_view parameters = TrimView(sig.parameters);
  const std::string_view params = TrimView(sig.params);
  for (const auto& [attribute, list] :
       {std::pair{kParametersAttribute, parameters}, {kParamsAttribute, params}}) {
    if (!list.empty() && list.front() == '(') {
      SignatureError(model, attribute, list.substr(0, 1), SignatureFault::kParentheses, findings);
      return;
    }
  }
  // A list of names may go on from one to the other ("a, " and "b: Integer").
  if (!parameters.empty() && !params.empty() && parameters.back() != ';' && params.front() != ';' &&
      parameters.back() != ',' && params.front() != ',') {
    SignatureError(model, kParamsAttribute, params.substr(0, 1), SignatureFault::kJoined, findings);
    return;
  }
  for (const std::pair<std::string_view, std::string_view>& entry :
       {std::pair{kParametersAttribute, parameters}, {kParamsAttribute, params}}) {
    // Named, as clang 14 lets no lambda capture a structured binding.
    const std::string_view attribute = entry.first;
    const std::string_view list = entry.second;
    if (list.empty()) continue;
    // PARAMETERS and PARAMS meet: the ";" at the end of one or the start of the other is the
    // separator, and a list of names ending in "," goes on in PARAMS.
    const bool first = attribute == kParametersAttribute;
    const bool meets = first ? !params.empty() : !parameters.empty();
    const bool goesOn = first && meets && list.back() == ',';
    bool told = false, emptyInside = false, lastBlank = false, firstBlank = false;
    ForEachGroup(
        list,
        [&](std::string_view group) {
          if (told || (goesOn && group.data() + group.size() == list.data() + list.size())) {
            return;
          }
          const auto [fault, at] = GroupFault(group);
          if (fault == kFine) return;
          told = true;
          const auto f = static_cast<SignatureFault>(fault);
          SignatureError(model, attribute,
                         f == SignatureFault::kCommaAfterType ? group.substr(at, 1) : group, f,
                         findings);
        },
        emptyInside, lastBlank, firstBlank);
    const bool trailing = lastBlank && !(first && meets);
    const bool leading = firstBlank && !(!first && meets);
    if (!told && (emptyInside || trailing || leading)) {
      SignatureError(model, attribute, list, SignatureFault::kEmptyGroup, findings);
    }
  }
}

// The life-cycle methods as the base class writes them, for messages.
constexpr std::array<std::string_view, 7> kLifeCycleMethods = {
    "OnCreate", "OnDestroy", "OnExecute", "OnStart", "OnStop", "OnPause", "OnResume"};

// The life-cycle method a name is one slip away from ("OnCreat", "OnCraete"); none for a name
// that goes on past one ("OnStarted"), which is a name of its own.
std::string_view LifeCycleSlip(std::string_view name) {
  for (const std::string_view m : kLifeCycleMethods) {
    if (name.size() > m.size() && EqualsFolded(name.substr(0, m.size()), m)) return {};
  }
  for (const std::string_view m : kLifeCycleMethods) {
    if (EditDistance(name, m, 1) <= 1) return m;
  }
  return {};
}

// A method meant to override a life-cycle method that does not: the generator says
// "override;" only for a NAME that is one of the seven as written, so the base class's method
// runs instead and this one is never called.
void CheckLifeCycleName(const TemplateModel& model, const Signature& signature,
                        Findings& findings) {
  const std::string_view written = signature.name;
  if (written.empty() || IsLifeCycleName(written)) return;
  const std::string_view name = WrittenName(written, true);
  if (name.empty()) return;
  // How it misses: 0 written with blanks or "()" around the name, 1 a slip of the name.
  std::string_view meant;
  std::size_t how = 0;
  if (IsLifeCycleName(name)) {
    meant = name;
  } else {
    meant = LifeCycleSlip(name);
    how = 1;
  }
  if (meant.empty()) return;
  findings.Warning(Check::kLifeCycleName, model.RangeOf(written),
                   [](const Values& v) {
                     if (v.Number(2) == 0) {
                       return "method " + Quoted(v.Text(0)) +
                              " does not override the life-cycle method " + std::string(v.Text(1)) +
                              ": the generator takes the name as written, so it is never called; "
                              "write NAME=" +
                              Quoted(v.Text(1));
                     }
                     return "method " + std::string(v.Text(0)) +
                            " is no life-cycle method, so nothing calls it: did you mean " +
                            std::string(v.Text(1)) + "?";
                   },
                   {written, meant, how});
}

void CheckLifeCycle(const TemplateModel& model, const Signature& signature, std::string_view name,
                    Findings& findings) {
  if (!IsLifeCycleName(name)) return;
  const bool parameters = HasParameters(signature);
  const bool result = IsFunction(signature);
  if (!parameters && !result) return;
  findings.Error(
      Check::kLifeCycleSignature, model.RangeOf(name),
      [](const Values& v) {
        const bool withParameters = v.Flag(1), withResult = v.Flag(2);
        return "method " + std::string(v.Text(0)) +
               " overrides the base class's, which has no parameters and no result: "
               "leave out " +
               (withParameters ? std::string("PARAMETERS and PARAMS") : std::string("")) +
               (withParameters && withResult ? " and " : "") + (withResult ? "RETURN" : "") +
               ", or choose another name";
      },
      {name, std::size_t{parameters}, std::size_t{result}});
}

}  // namespace

bool Declarations::Identifier::operator==(const Identifier& other) const {
  // The identifiers as written out ("f" + "Count" is "fCount"), ignoring case. A prefix is a
  // letter or none.
  if (prefix.size() == other.prefix.size() && (prefix.empty() || prefix[0] == other.prefix[0])) {
    return EqualsFolded(name, other.name);
  }
  if (prefix.size() + name.size() != other.prefix.size() + other.name.size()) return false;
  const auto at = [](const Identifier& id, std::size_t i) {
    return UpperChar(i < id.prefix.size() ? id.prefix[i] : id.name[i - id.prefix.size()]);
  };
  for (std::size_t i = 0; i < prefix.size() + name.size(); ++i) {
    if (at(*this, i) != at(other, i)) return false;
  }
  return true;
}

namespace {

// Letters hashed without their case bit; other characters may then share a hash, which the
// comparison tells apart.
std::size_t FoldedHash(const Declarations::Identifier& identifier) {
  std::size_t hash = 14695981039346656037ULL;
  const auto mix = [&hash](std::string_view part) {
    for (const char c : part)
      hash = (hash ^ (static_cast<unsigned char>(c) & 0xDFu)) * 1099511628211ULL;
  };
  mix(identifier.prefix);
  mix(identifier.name);
  return hash;
}

}  // namespace

void Declarations::Reset(std::string_view className) {
  className_ = className;
  unit_ = false;
  Clear();
}

void Declarations::Clear() {
  if (entries_.empty()) return;
  // A large class's slots are not cleared again for every small one after it.
  if (slots_.size() > 1024 && slots_.size() > 8 * entries_.size()) {
    std::vector<std::uint32_t>().swap(slots_);
  } else {
    std::fill(slots_.begin(), slots_.end(), 0);
  }
  entries_.clear();
  hashes_.clear();
  lastEntry_.fill(static_cast<std::size_t>(-1));
}

void Declarations::Grow() {
  std::vector<std::uint32_t> slots(std::max<std::size_t>(16, 2 * slots_.size()), 0);
  const std::size_t mask = slots.size() - 1;
  for (std::size_t e = 0; e < entries_.size(); ++e) {
    std::size_t at = hashes_[e] & mask;
    while (slots[at] != 0) at = (at + 1) & mask;
    slots[at] = static_cast<std::uint32_t>(e + 1);
  }
  slots_.swap(slots);
}

const Declarations::Declared& Declarations::Remember(Identifier identifier,
                                                     const Declared& declared) {
  // Written the same as the last one looked up, byte for byte: the same entry. Compared from
  // the end, where names made one after another ("Item17", "Item18") differ.
  const std::size_t memo = identifier.prefix.empty() ? 0 : 1;
  const auto same = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = a.size(); i-- > 0;) {
      if (a[i] != b[i]) return false;
    }
    return true;
  };
  if (lastEntry_[memo] < entries_.size() && same(identifier.name, last_[memo].name) &&
      same(identifier.prefix, last_[memo].prefix)) {
    fresh_ = false;
    return entries_[lastEntry_[memo]].declared;
  }
  last_[memo] = identifier;
  if (2 * (entries_.size() + 1) > slots_.size()) Grow();
  const std::size_t hash = FoldedHash(identifier);
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  for (; slots_[at] != 0; at = (at + 1) & mask) {
    const std::size_t e = slots_[at] - 1;
    if (hashes_[e] == hash && entries_[e].identifier == identifier) {
      fresh_ = false;
      lastEntry_[memo] = e;
      return entries_[e].declared;
    }
  }
  lastEntry_[memo] = entries_.size();
  slots_[at] = static_cast<std::uint32_t>(entries_.size() + 1);
  entries_.push_back({identifier, declared});
  hashes_.push_back(hash);
  fresh_ = true;
  return entries_.back().declared;
}

bool Declarations::Declare(Identifier identifier, Declared declared, Findings& findings,
                           bool quiet) {
  // The methods every class has, which the generator declares, are known without a table.
  const Declared* earlier = nullptr;
  static constexpr std::array<Declared, 3> kEveryClass = {{
      {Kind::kGeneratedMethod, kConstructorName, {}, kGenerated},
      {Kind::kGeneratedMethod, kDestructorName, {}, kGenerated},
      {Kind::kGeneratedMethod, kExecuteName, {}, kGenerated},
  }};
  if (!unit_) {
    // Told apart by length first: nearly every name is none of them.
    const std::size_t length = identifier.prefix.size() + identifier.name.size();
    for (const Declared& method : kEveryClass) {
      if (length == method.name.size() && identifier == Identifier{"", method.name}) {
        earlier = &method;
      }
    }
  }
  if (earlier == nullptr) {
    earlier = &Remember(identifier, declared);
    if (fresh_) return false;
  }
  if (quiet) return true;
  // A class of a million events named alike: each clash past the limit only counted.
  if (!findings.Keeps(declared.offset)) {
    findings.Count(Check::kDuplicateName, Severity::kError);
    return true;
  }
  const Declared& first = *earlier;
  // How they clash: 0 with what the generator declares, 1 the same declared twice, 2 two
  // declarations of one identifier.
  const bool same = declared.kind == first.kind && EqualsFolded(declared.name, first.name) &&
                    EqualsFolded(declared.owner, first.owner);
  const std::size_t how = first.offset == kGenerated ? 0 : same ? 1 : 2;
  // Both kinds, how, and whether the scope is the unit, in one number.
  const std::size_t packed = static_cast<std::size_t>(declared.kind) |
                             static_cast<std::size_t>(first.kind) << 4 | how << 8 |
                             std::size_t{unit_} << 10;
  Findings::Report report = findings.Error(
      Check::kDuplicateName, RangeAt(declared.offset, declared.name.size()),
      [](const Values& v) {
        const std::size_t kinds = v.Number(0);
        const auto kind = static_cast<Kind>(kinds & 0xF);
        const std::string what = What(kind, v.Text(1), v.Text(2));
        const std::string firstWhat =
            What(static_cast<Kind>(kinds >> 4 & 0xF), v.Text(3), v.Text(4));
        const std::string scope =
            (kinds >> 10 & 1) != 0 ? "the unit" : "class " + std::string(v.Text(5));
        switch (kinds >> 8 & 3) {
          case 0:
            return what + " clashes with " + firstWhat + ", which the generator declares in " +
                   scope + ": choose another name";
          case 1:
            return what + " is declared twice in " + scope + ": give each its own name";
          default:
            return what + " clashes with " + firstWhat + " in " + scope + ": both declare " +
                   Quoted(std::string(PrefixOf(kind)).append(v.Text(1))) +
                   "; give each its own name";
        }
      },
      {packed, declared.name, declared.owner, first.name, first.owner, className_});
  if (first.offset != kGenerated) {
    report.Note(RangeAt(first.offset, first.name.size()), [](const Values& v) {
      return What(static_cast<Kind>(v.Number(0) >> 4 & 0xF), v.Text(3), v.Text(4)) +
             " is declared here";
    });
  }
  return true;
}

namespace {

// What the generator reads of a tag's known attributes (names), as ReadAttributesOfTag reads
// them, kept in read (while there is room) with the opening tag found on the way. False where
// the tag has no opening tag: the caller then reads it by itself, and its checks are told so.
bool ReadKept(std::string_view text, std::string_view tagName,
              std::span<const std::string_view> names, std::vector<TagRead>* read,
              std::array<std::string_view, 4>& values) {
  const std::string_view opening = OpeningTag(text, tagName);
  if (opening.empty()) {
    if (read != nullptr && read->size() < kMostTagsRead) read->push_back({text, opening, {}});
    return false;
  }
  ReadAttributes(opening, names, std::span(values).first(names.size()));
  if (read != nullptr && read->size() < kMostTagsRead) read->push_back({text, opening, values});
  return true;
}

// The signature of an EVENT tag or a METHOD element, as ReadSignature reads it.
Signature ReadSigned(std::string_view text, std::string_view tagName, std::vector<TagRead>* read) {
  std::array<std::string_view, 4> values;
  if (!ReadKept(text, tagName, kSignatureAttributes, read, values)) {
    return ReadSignature(text, tagName);  // read from the marker on, by itself
  }
  return {values[0], values[1], values[2], values[3]};
}

}  // namespace

void CheckComponentMembers(const TemplateModel& model, const ComponentView& component,
                           Declarations& unit, Findings& findings, MemberTagsRead* read) {
  if (read != nullptr) {
    read->subcomponents.clear();
    read->events.clear();
    read->methods.clear();
  }
  const std::string_view opening =
      component.main ? std::string_view{} : OpeningTag(component.text, kComponentTag.name);
  // Blanks around a class name stay in the unit, where Pascal passes over them.
  const std::string_view className =
      component.main ? kMainClass : TrimView(AttributeView(opening, kClassAttribute));
  if (!component.main && IsIdentifier(className)) {
    unit.Declare({"", className}, {Kind::kClass, className, {}, model.OffsetOf(className)},
                 findings);
  }

  thread_local Declarations members;  // its room kept from one class to the next
  members.Reset(className);
  // A tag that runs on into its markup reads that as its attributes, which tells nothing.
  if (!component.main && SwallowedMarkup(opening, Tag::kComponent) == std::string_view::npos)
    CheckProperties(model, AttributeView(opening, kPropertiesAttribute), members, findings);
  const std::string_view text = component.text;
  ForEachWholeEntry(text, component.index.subcomponents.spans, [&](std::string_view tag) {
    // The NAME as ReadSignature reads it: each attribute is read apart from the others.
    static_assert(kWebComponentAttributes[0] == kNameAttribute);
    std::array<std::string_view, 4> values;
    const std::string_view name = ReadKept(tag, kWebComponentTag.name, kWebComponentAttributes,
                                           read != nullptr ? &read->subcomponents : nullptr, values)
                                      ? WrittenName(values[0], false)
                                      : DeclaredName(tag, kWebComponentTag.name);
    if (name.empty()) return;
    DeclareWithField(members, name, Kind::kSubcomponent, Kind::kSubcomponentField,
                     model.OffsetOf(name), findings);
  });
  // One event type per name, however often it repeats.
  thread_local Declarations typed;
  typed.Reset(className);
  ForEachWholeEntry(text, component.index.events.spans, [&](std::string_view tag) {
    const Signature signature =
        ReadSigned(tag, kEventTag.name, read != nullptr ? &read->events : nullptr);
    CheckSignature(model, signature, findings);
    const std::string_view name = WrittenName(signature.name, false);
    if (name.empty()) return;
    const std::size_t at = model.OffsetOf(name);
    DeclareWithField(members, name, Kind::kEvent, Kind::kEventField, at, findings);
    typed.Remember({"", name}, {Kind::kEventType, name, className, at});
    if (typed.Fresh()) {
      unit.Declare({kEventTypePrefix, name}, {Kind::kEventType, name, className, at}, findings);
    }
  });
  for (std::size_t i = 0; i < component.methods.Count(); ++i) {
    if (!component.methods.Whole(i)) continue;
    const Signature signature = ReadSigned(component.methods.Element(i), kMethodTag.name,
                                           read != nullptr ? &read->methods : nullptr);
    CheckSignature(model, signature, findings);
    const std::string_view name = WrittenName(signature.name, true);
    if (name.empty()) continue;
    members.Declare({"", name}, {Kind::kMethod, name, {}, model.OffsetOf(name)}, findings);
    CheckLifeCycle(model, signature, name, findings);
    CheckLifeCycleName(model, signature, findings);
  }
}

}  // namespace qvr
