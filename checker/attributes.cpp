#include "checker/attributes.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "checker/nearmiss.h"
#include "checker/pascal.h"
#include "scanner/search.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"

namespace qvr {

namespace {

constexpr std::array<std::string_view, 3> kComponentAttributes = {"CLASS", "USES", "PROPERTIES"};
constexpr std::array<std::string_view, 3> kSubcomponentAttributes = {"NAME", "CLASS", "FILE"};
constexpr std::array<std::string_view, 4> kMemberAttributes = {"NAME", "PARAMETERS", "PARAMS",
                                                               "RETURN"};

using Form = WrittenAttribute::Form;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The attributes the unit cannot do without, and what it gets without them.
struct Needed {
  Tag tag;
  std::string_view attribute;
  std::string_view without;
};
constexpr std::array<Needed, 5> kNeeded = {{
    {Tag::kComponent, "CLASS", "the class gets no name, which does not compile"},
    {Tag::kWebComponent, "NAME", "its field is named \"f\" alone"},
    {Tag::kWebComponent, "CLASS", "its field gets no type, which does not compile"},
    {Tag::kEvent, "NAME", "the event and its type get no name, which does not compile"},
    {Tag::kMethod, "NAME", "the method gets no name, which does not compile"},
}};

std::string_view Example(std::string_view attribute) {
  return attribute == "CLASS" ? "TName" : "Name";
}

const WrittenAttribute* Find(const std::vector<WrittenAttribute>& attributes,
                             std::string_view name) {
  for (const WrittenAttribute& a : attributes) {
    if (EqualsFolded(a.name, name)) return &a;
  }
  return nullptr;
}

std::string Describe(std::string_view value) { return value.empty() ? "nothing" : Quoted(value); }

// A value that ends with " NAME=": the closing quote after the value before it was left out,
// so the value ran on into the next attribute.
std::size_t RunOnAt(std::string_view value) {
  if (value.empty() || value.back() != '=') return std::string_view::npos;
  std::size_t i = value.size() - 1;
  while (i > 0 && IsIdentifierChar(value[i - 1])) --i;
  if (i == value.size() - 1 || i == 0 || !IsBlank(value[i - 1])) return std::string_view::npos;
  std::size_t end = i - 1;  // where the value meant ends: before the blanks
  while (end > 0 && IsBlank(value[end - 1])) --end;
  return end;
}

// Where the generator found the attribute's name, told by what it stands in.
std::string WhereFound(std::string_view openingTag, std::string_view attribute,
                       const std::vector<WrittenAttribute>& attributes, std::string& before) {
  const std::size_t key = FindFolded(openingTag, UpperCase(attribute).append("="));
  for (const WrittenAttribute& a : attributes) {
    if (key == std::string_view::npos) break;
    const char* at = openingTag.data() + key;
    const auto inside = [&](std::string_view s) {
      return !s.empty() && s.data() <= at && at < s.data() + s.size();
    };
    if (inside(a.name)) {
      before = std::string(a.name);
      return "inside the name " + std::string(a.name);
    }
    if (inside(a.value)) {
      before = std::string(a.name);
      return "inside the value of " + std::string(a.name);
    }
  }
  return "elsewhere in the tag";
}

std::string ReadFromElsewhere(std::string_view openingTag, std::string_view attribute,
                              const std::vector<WrittenAttribute>& attributes) {
  std::string before;
  const std::string where = WhereFound(openingTag, attribute, attributes, before);
  const std::string name(attribute);
  return name + " is read from the \"" + name + "=\" " + where + ", as " +
         Describe(AttributeView(openingTag, attribute)) +
         ": the generator finds an attribute's name anywhere in the tag; write " + name +
         (before.empty() ? " first" : " before " + before);
}

void CheckForm(const TemplateModel& model, std::string_view openingTag, const WrittenAttribute& a,
               Findings& findings) {
  const std::string name(a.name);
  const std::string read = Describe(AttributeView(openingTag, a.name));
  const std::string write = name + "=" + Quoted(a.value);
  switch (a.form) {
    case Form::kBlanksAroundEquals:
      findings.Error(
          model.OffsetOf(a.name), "attribute-syntax",
          "blanks around \"=\": the generator reads " + name + " as " + read + "; write " + write);
      break;
    case Form::kSingleQuoted:
      findings.Error(model.OffsetOf(a.name), "attribute-syntax",
                     name + " is in single quotes: the generator reads double quotes only, so " +
                         name + " reads as " + read + "; write " + write);
      break;
    case Form::kUnquoted:
      findings.Error(model.OffsetOf(a.name), "attribute-syntax",
                     "the value of " + name + " is not quoted: the generator reads it as " + read +
                         "; write " + write);
      break;
    case Form::kNoValue:
      findings.Error(model.OffsetOf(a.name), "attribute-syntax",
                     name + " has no value: write " + name + "=\"...\"");
      break;
    default:
      break;
  }
}

// An attribute the tag does not read, written where a needed one is missing: the check of
// the missing one tells of it.
const WrittenAttribute* SlipOf(const std::vector<WrittenAttribute>& attributes, Tag tag,
                               std::string_view needed) {
  for (const WrittenAttribute& a : attributes) {
    if (a.form != Form::kStrayValue && NearMiss(a.name, AttributesOf(tag)) == needed) return &a;
  }
  return nullptr;
}

bool IsNeeded(Tag tag, std::string_view attribute) {
  return std::any_of(kNeeded.begin(), kNeeded.end(),
                     [&](const Needed& n) { return n.tag == tag && n.attribute == attribute; });
}

// Whether a needed attribute is neither written nor read from elsewhere in the tag, asked once
// per name and tag however many names near it are written (a tag of many misspelt names must
// not be searched once for each).
class AbsentNeeded {
 public:
  AbsentNeeded(const std::vector<WrittenAttribute>& attributes, std::string_view openingTag)
      : attributes_(attributes), openingTag_(openingTag) {}
  bool operator()(std::string_view name) {
    for (const auto& [known, absent] : asked_) {
      if (known == name) return absent;
    }
    const bool absent =
        Find(attributes_, name) == nullptr && TrimView(AttributeView(openingTag_, name)).empty();
    asked_.emplace_back(name, absent);
    return absent;
  }

 private:
  const std::vector<WrittenAttribute>& attributes_;
  std::string_view openingTag_;
  std::vector<std::pair<std::string_view, bool>> asked_;
};

void CheckUnknown(const TemplateModel& model, Tag tag, const WrittenAttribute& a,
                  AbsentNeeded& absentNeeded, Findings& findings) {
  const std::span<const std::string_view> known = AttributesOf(tag);
  // A name that ends in a known one ("FILENAME") is read as that one; the check of the known
  // attribute says so.
  for (const std::string_view k : known) {
    if (a.name.size() > k.size() && EqualsFolded(a.name.substr(a.name.size() - k.size()), k)) {
      return;
    }
  }
  std::string message =
      std::string(NameOf(tag)) + " has no attribute " + std::string(a.name) + ": ";
  const std::string_view meant = NearMiss(a.name, known);
  if (!meant.empty() && IsNeeded(tag, meant) && absentNeeded(meant)) return;
  if (!meant.empty()) {
    message += "did you mean " + std::string(meant) + "? The generator ignores it";
  } else if (known.empty()) {
    message += "a " + std::string(NameOf(tag)) + " tag takes no attributes, so it is ignored";
  } else {
    message += "the generator ignores it";
  }
  findings.Warning(model.OffsetOf(a.name), "unknown-attribute", std::move(message));
}

void CheckNeeded(const TemplateModel& model, Tag tag, std::string_view openingTag,
                 const std::vector<WrittenAttribute>& attributes, Findings& findings) {
  for (const Needed& n : kNeeded) {
    if (n.tag != tag) continue;
    const WrittenAttribute* a = Find(attributes, n.attribute);
    if (a != nullptr && a->form != Form::kGood) continue;  // its form is reported
    const std::string_view read = AttributeView(openingTag, n.attribute);
    if (a != nullptr && read.data() != a->value.data()) continue;  // read from elsewhere
    const std::string attribute(n.attribute);
    if (TrimView(read).empty()) {
      std::string what = a == nullptr ? " has no " + attribute : " has an empty " + attribute;
      std::string value(Example(n.attribute));
      std::string_view place = a == nullptr ? openingTag.substr(1) : a->name;
      if (const WrittenAttribute* slip =
              a == nullptr ? SlipOf(attributes, tag, n.attribute) : nullptr) {
        what = " has " + std::string(slip->name) + " where " + attribute + " is needed";
        value = std::string(slip->value);
        place = slip->name;
      }
      findings.Error(model.OffsetOf(place), "missing-attribute",
                     std::string(NameOf(tag)) + " tag" + what + ": " + std::string(n.without) +
                         "; write " + attribute + "=" + Quoted(value));
      continue;
    }
    const bool qualified = tag == Tag::kWebComponent && n.attribute == "CLASS";
    if (qualified ? IsDottedIdentifier(read) : IsIdentifier(read)) continue;
    std::string message = attribute + " " + Quoted(read) + " is no Pascal identifier";
    if (IsReservedWord(read)) {
      message += ": it is a reserved word; choose another name";
    } else if (const std::string_view trimmed = TrimView(read);
               trimmed != read && IsIdentifier(trimmed)) {
      message += ": values are copied into the unit as written, blanks too; write " + attribute +
                 "=" + Quoted(trimmed);
    } else {
      message += ": use letters, digits and \"_\" only, beginning with a letter";
    }
    findings.Error(model.OffsetOf(read), "invalid-name", std::move(message));
  }
}

}  // namespace

std::span<const std::string_view> AttributesOf(Tag tag) {
  switch (tag) {
    case Tag::kComponent:
      return kComponentAttributes;
    case Tag::kWebComponent:
      return kSubcomponentAttributes;
    case Tag::kEvent:
    case Tag::kMethod:
      return kMemberAttributes;
    default:
      return {};
  }
}

std::vector<WrittenAttribute> ReadAttributes(std::string_view openingTag, Tag tag) {
  std::vector<WrittenAttribute> out;
  const std::size_t from = 1 + NameOf(tag).size();
  if (openingTag.size() < from + 1) return out;
  std::string_view r = openingTag.substr(from, openingTag.size() - from - 1);
  if (!r.empty() && r.back() == '/') r.remove_suffix(1);
  const std::size_t n = r.size();
  const auto skipBlanks = [&](std::size_t i) {
    while (i < n && IsBlank(r[i])) ++i;
    return i;
  };
  const auto quoted = [&](std::size_t open) {  // the value and the place after it
    const std::size_t close = r.find(r[open], open + 1);
    const std::size_t end = close == std::string_view::npos ? n : close;
    return std::pair{r.substr(open + 1, end - open - 1), std::min(n, end + 1)};
  };
  for (std::size_t i = skipBlanks(0); i < n; i = skipBlanks(i)) {
    const char c = r[i];
    if (c == '"' || c == '\'') {
      const auto [value, next] = quoted(i);
      // A run of stray values is one mistake; the first of them tells it.
      if (out.empty() || out.back().form != Form::kStrayValue) {
        out.push_back({{}, value, Form::kStrayValue});
      }
      i = next;
      continue;
    }
    std::size_t j = i;
    while (j < n && !IsBlank(r[j]) && r[j] != '=' && r[j] != '"' && r[j] != '\'') ++j;
    const std::string_view name = r.substr(i, j - i);
    const bool named = std::any_of(name.begin(), name.end(), IsIdentifierChar);
    const std::size_t equals = skipBlanks(j);
    if (equals >= n || r[equals] != '=') {
      if (named) out.push_back({name, {}, Form::kNoValue});
      i = std::max(j, i + 1);
      continue;
    }
    const std::size_t open = skipBlanks(equals + 1);
    const bool blanks = equals != j || open != equals + 1;
    if (open < n && (r[open] == '"' || r[open] == '\'')) {
      const auto [value, next] = quoted(open);
      const Form form = blanks           ? Form::kBlanksAroundEquals
                        : r[open] == '"' ? Form::kGood
                                         : Form::kSingleQuoted;
      if (named) out.push_back({name, value, form});
      i = next;
      continue;
    }
    std::size_t end = open;
    while (end < n && !IsBlank(r[end])) ++end;
    if (named)
      out.push_back(
          {name, r.substr(open, end - open), blanks ? Form::kBlanksAroundEquals : Form::kUnquoted});
    i = std::max(end, equals + 1);
  }
  return out;
}

namespace {

std::size_t RunOnIn(const std::vector<WrittenAttribute>& attributes, std::string_view written,
                    std::string& message) {
  for (const WrittenAttribute& a : attributes) {
    if (a.form != Form::kGood) continue;
    const std::size_t at = RunOnAt(a.value);
    if (at == std::string_view::npos) continue;
    std::string_view next = a.value.substr(at);
    while (IsBlank(next.front())) next.remove_prefix(1);
    message = "the value of " + std::string(a.name) + " runs on into " + Quoted(next) +
              ": a closing double quote is missing before it";
    return static_cast<std::size_t>(a.value.data() + at - written.data());
  }
  return std::string_view::npos;
}

}  // namespace

std::size_t RunOnInto(std::string_view written, Tag tag, std::string& message) {
  return RunOnIn(ReadAttributes(written, tag), written, message);
}

void CheckAttributes(const TemplateModel& model, Tag tag, std::string_view openingTag,
                     Findings& findings) {
  const std::vector<WrittenAttribute> attributes = ReadAttributes(openingTag, tag);
  std::string runOn;
  if (const std::size_t at = RunOnIn(attributes, openingTag, runOn); at != std::string_view::npos) {
    // What the generator reads of this tag from here on is no use to tell.
    findings.Error(model.OffsetOf(openingTag.data() + at), "attribute-syntax", std::move(runOn));
    return;
  }
  AbsentNeeded absentNeeded(attributes, openingTag);
  const std::span<const std::string_view> known = AttributesOf(tag);
  std::vector<const WrittenAttribute*> seen;
  bool strayTold = false;  // one stray value a tag is enough to tell
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    const WrittenAttribute& a = attributes[i];
    if (a.form == Form::kStrayValue) {
      if (strayTold || (i > 0 && attributes[i - 1].form == Form::kNoValue)) continue;
      strayTold = true;
      findings.Warning(model.OffsetOf(a.value.data() - 1), "attribute-syntax",
                       "a value without an attribute name, which the generator ignores: is a "
                       "name or an \"=\" missing?");
      continue;
    }
    const auto k = std::find_if(known.begin(), known.end(),
                                [&](std::string_view name) { return EqualsFolded(name, a.name); });
    if (k == known.end()) {
      CheckUnknown(model, tag, a, absentNeeded, findings);
      continue;
    }
    const auto first = std::find_if(seen.begin(), seen.end(), [&](const WrittenAttribute* s) {
      return EqualsFolded(s->name, a.name);
    });
    if (first != seen.end()) {
      findings
          .Warning(model.OffsetOf(a.name), "duplicate-attribute",
                   std::string(a.name) + " is given twice: the generator reads the first one")
          .notes.push_back({model.OffsetOf((*first)->name), "the first " + std::string(*k)});
      continue;
    }
    seen.push_back(&a);
    if (a.form != Form::kGood) {
      CheckForm(model, openingTag, a, findings);
      continue;
    }
    const std::string_view read = AttributeView(openingTag, *k);
    if (read.data() == a.value.data() && read.size() == a.value.size()) continue;
    if (read.empty() && a.value.empty()) continue;
    findings.Error(model.OffsetOf(a.name), "attribute-shadowed",
                   ReadFromElsewhere(openingTag, *k, attributes));
  }
  // A known attribute not written at all can still be read, from inside another one.
  for (const std::string_view k : known) {
    const std::string_view read = AttributeView(openingTag, k);
    if (read.empty() || Find(attributes, k) != nullptr) continue;
    findings.Error(model.OffsetOf(read), "attribute-shadowed",
                   ReadFromElsewhere(openingTag, k, attributes));
  }
  CheckNeeded(model, tag, openingTag, attributes, findings);
}

bool WritesAttributeInUpperCase(std::string_view text, const TagMark& mark, std::size_t limit) {
  std::string_view region = text.substr(mark.nameEnd, std::min(limit, text.size()) - mark.nameEnd);
  region = region.substr(0, region.find('>'));
  for (const std::string_view name : AttributesOf(mark.tag)) {
    const std::string key = std::string(name).append("=");
    for (std::size_t at = region.find(key); at != std::string_view::npos;
         at = region.find(key, at + 1)) {
      if (at > 0 && IsBlank(region[at - 1])) return true;
    }
  }
  return false;
}

}  // namespace qvr
