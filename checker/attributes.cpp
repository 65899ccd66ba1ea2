#include "checker/attributes.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "body/methods.h"
#include "checker/nearmiss.h"
#include "checker/pascal.h"
#include "scanner/search.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"

namespace qvr {

namespace {

using Form = WrittenAttribute::Form;

// The attributes the generator reads from a tag.
std::span<const std::string_view> AttributesOf(Tag tag) { return WordsOf(tag).attributes; }

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The attributes the unit cannot do without, and what it gets without them.
struct Needed {
  Tag tag;
  std::string_view attribute;
  std::string_view without;
};
constexpr std::array<Needed, 5> kNeeded = {{
    {Tag::kComponent, kClassAttribute, "the class gets no name, which does not compile"},
    {Tag::kWebComponent, kNameAttribute, "its field is named \"f\" alone"},
    {Tag::kWebComponent, kClassAttribute, "its field gets no type, which does not compile"},
    {Tag::kEvent, kNameAttribute, "the event and its type get no name, which does not compile"},
    {Tag::kMethod, kNameAttribute, "the method gets no name, which does not compile"},
}};

bool NeedsAnAttribute(Tag tag) {
  return std::any_of(kNeeded.begin(), kNeeded.end(), [&](const Needed& n) { return n.tag == tag; });
}

// A method's NAME written as Pascal calls it, "Name()", with no parameters given: the heading
// "procedure Name();" compiles.
bool IsEmptyParameterList(std::string_view name, std::string_view openingTag) {
  return name.size() > 2 && name.ends_with("()") && IsIdentifier(name.substr(0, name.size() - 2)) &&
         AttributeView(openingTag, kParametersAttribute).empty() &&
         AttributeView(openingTag, kParamsAttribute).empty();
}

std::string_view Example(std::string_view attribute) {
  return attribute == kClassAttribute ? "TName" : "Name";
}

const WrittenAttribute* Find(const std::vector<WrittenAttribute>& attributes,
                             std::string_view name) {
  for (const WrittenAttribute& a : attributes) {
    if (EqualsFolded(a.name, name)) return &a;
  }
  return nullptr;
}

std::string Described(std::string_view value) { return value.empty() ? "nothing" : Quoted(value); }

// The attribute as written: its name through its value and closing quote.
Range AttributeRange(const TemplateModel& model, std::string_view openingTag,
                     const WrittenAttribute& a) {
  const std::size_t begin = model.OffsetOf(a.name.empty() ? a.value.data() - 1 : a.name.data());
  const char* last = a.name.data() + a.name.size();
  if (a.form != Form::kNoValue) {
    last = a.value.data() + a.value.size();
    const bool quoted = a.form == Form::kGood || a.form == Form::kSingleQuoted ||
                        a.form == Form::kStrayValue || a.form == Form::kBlanksAroundEquals;
    if (quoted && last < openingTag.data() + openingTag.size() && (*last == '"' || *last == '\'')) {
      ++last;
    }
  }
  const std::size_t end = model.OffsetOf(last - 1) + 1;
  return {begin, std::max(begin, end)};
}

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

// Where the generator found the attribute's name, told by what it stands in: 0 inside the
// name of another, 1 inside its value, 2 elsewhere; and that other attribute's name.
std::pair<std::size_t, std::string_view> WhereFound(
    std::string_view openingTag, std::string_view attribute,
    const std::vector<WrittenAttribute>& attributes) {
  const std::size_t key = FindFolded(openingTag, UpperCase(attribute).append("="));
  for (const WrittenAttribute& a : attributes) {
    if (key == std::string_view::npos) break;
    const char* at = openingTag.data() + key;
    const auto inside = [&](std::string_view s) {
      return !s.empty() && s.data() <= at && at < s.data() + s.size();
    };
    if (inside(a.name)) return {0, a.name};
    if (inside(a.value)) return {1, a.name};
  }
  return {2, {}};
}

// attribute-shadowed: the attribute (a name of the table) read from elsewhere in the tag. Read
// from a name that is the attribute's own with one letter more before it ("CCLASS="), where
// the tag does not write the attribute itself, it gives the value meant: a warning.
void ReadFromElsewhere(Range range, std::string_view openingTag, std::string_view attribute,
                       const std::vector<WrittenAttribute>& attributes, bool written,
                       Findings& findings) {
  const auto [where, other] = WhereFound(openingTag, attribute, attributes);
  const bool meant = !written && where == 0 && other.size() == attribute.size() + 1;
  findings.Add(Check::kAttributeShadowed, meant ? Severity::kWarning : Severity::kError, range,
               [](const Values& v) {
                 const std::string name(v.Text(0));
                 const std::string around(v.Text(3));
                 const std::string found = v.Number(2) == 0   ? "inside the name " + around
                                           : v.Number(2) == 1 ? "inside the value of " + around
                                                              : "elsewhere in the tag";
                 if (v.Flag(4)) {
                   return name + " is read from the \"" + name + "=\" " + found + ", as " +
                          Described(v.Text(1)) +
                          ", which seems meant: the generator finds an attribute's name anywhere "
                          "in the tag; write " +
                          name;
                 }
                 return name + " is read from the \"" + name + "=\" " + found + ", as " +
                        Described(v.Text(1)) +
                        ": the generator finds an attribute's name anywhere in the tag; write " +
                        name + (around.empty() ? " first" : " before " + around);
               },
               {attribute, AttributeView(openingTag, attribute), where, other, std::size_t{meant}});
}

// A sub-component's FILE that the generator does not read costs the uses clause nothing when
// another tag names the same unit.
bool NamedElsewhere(const TemplateModel& model, Tag tag, std::string_view attribute,
                    std::string_view value) {
  return tag == Tag::kWebComponent && EqualsFolded(attribute, kFileAttribute) &&
         !TrimView(value).empty() && model.NamesUnitOf(value);
}

void CheckForm(const TemplateModel& model, Tag tag, std::string_view openingTag,
               const WrittenAttribute& a, Findings& findings) {
  const Values values{a.name, AttributeView(openingTag, a.name), a.value};
  const Range range = AttributeRange(model, openingTag, a);
  const Severity severity =
      NamedElsewhere(model, tag, a.name, a.value) ? Severity::kWarning : Severity::kError;
  switch (a.form) {
    case Form::kBlanksAroundEquals:
      findings.Add(
          Check::kAttributeSyntax, severity, range,
          [](const Values& v) {
            const std::string name(v.Text(0));
            return "blanks around \"=\": the generator reads " + name + " as " +
                   Described(v.Text(1)) + "; write " + name + "=" + Quoted(v.Text(2));
          },
          values);
      break;
    case Form::kSingleQuoted:
      findings.Add(
          Check::kAttributeSyntax, severity, range,
          [](const Values& v) {
            const std::string name(v.Text(0));
            return name + " is in single quotes: the generator reads double quotes only, so " +
                   name + " reads as " + Described(v.Text(1)) + "; write " + name + "=" +
                   Quoted(v.Text(2));
          },
          values);
      break;
    case Form::kUnquoted:
      findings.Add(
          Check::kAttributeSyntax, severity, range,
          [](const Values& v) {
            const std::string name(v.Text(0));
            return "the value of " + name + " is not quoted: the generator reads it as " +
                   Described(v.Text(1)) + "; write " + name + "=" + Quoted(v.Text(2));
          },
          values);
      break;
    case Form::kNoValue:
      findings.Add(
          Check::kAttributeSyntax, severity, range,
          [](const Values& v) {
            const std::string name(v.Text(0));
            return name + " has no value: write " + name + "=\"...\"";
          },
          values);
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

// An attribute the tag does not read. A slip of one it reads is an error: the value written
// is not in the unit (unless the tag writes the one it reads as well).
void CheckUnknown(const TemplateModel& model, Tag tag, const WrittenAttribute& a,
                  const std::vector<WrittenAttribute>& attributes, AbsentNeeded& absentNeeded,
                  Findings& findings) {
  const std::span<const std::string_view> known = AttributesOf(tag);
  // A name that ends in a known one ("FILENAME") is read as that one; the check of the known
  // attribute says so.
  for (const std::string_view k : known) {
    if (a.name.size() > k.size() && EqualsFolded(a.name.substr(a.name.size() - k.size()), k)) {
      return;
    }
  }
  const std::string_view meant = NearMiss(a.name, known);
  if (!meant.empty() && IsNeeded(tag, meant) && absentNeeded(meant)) return;
  const bool dropped = !meant.empty() && Find(attributes, meant) == nullptr &&
                       !NamedElsewhere(model, tag, meant, a.value);
  findings.Add(
      Check::kUnknownAttribute, dropped ? Severity::kError : Severity::kWarning,
      model.RangeOf(a.name),
      [](const Values& v) {
        const std::string tagName(TagName(static_cast<Tag>(v.Number(0))));
        std::string message = tagName + " has no attribute " + std::string(v.Text(1)) + ": ";
        if (v.Flag(4)) {
          message += "did you mean " + std::string(v.Text(2)) +
                     "? The generator ignores it, so its value is not in the unit";
        } else if (!v.Text(2).empty()) {
          message += "did you mean " + std::string(v.Text(2)) + "? The generator ignores it";
        } else if (v.Flag(3)) {
          message += "a " + tagName + " tag takes no attributes, so it is ignored";
        } else {
          message += "the generator ignores it";
        }
        return message;
      },
      {static_cast<std::size_t>(tag), a.name, meant, std::size_t{known.empty()},
       std::size_t{dropped}});
}

// A name right after the closing quote of the value before it, with no "=" of its own: the
// quote stands inside the value, which the generator reads up to it.
void QuoteInside(const TemplateModel& model, const WrittenAttribute& before,
                 const WrittenAttribute& a, Findings& findings) {
  findings.Error(Check::kAttributeSyntax, model.RangeOf(a.name),
                 [](const Values& v) {
                   const std::string name(v.Text(0));
                   if (v.Text(1).empty()) {
                     return "a doubled quote ends the value of " + name +
                            " at once, so the generator reads it as nothing and ignores " +
                            Quoted(v.Text(2)) + "; write " + name + "=\"" + std::string(v.Text(2)) +
                            "...\"";
                   }
                   return "the closing quote of " + name + " stands before " + Quoted(v.Text(2)) +
                          ", so the generator reads " + name + " as " + Quoted(v.Text(1)) +
                          "; put the quote after " + Quoted(v.Text(2));
                 },
                 {before.name, before.value, a.name});
}

// reads[k] is what the generator reads of the tag's known attribute k.
void CheckNeeded(const TemplateModel& model, Tag tag, std::string_view openingTag,
                 const std::vector<WrittenAttribute>& attributes,
                 std::span<const std::string_view> reads, Findings& findings) {
  const std::span<const std::string_view> known = AttributesOf(tag);
  for (const Needed& n : kNeeded) {
    if (n.tag != tag) continue;
    const WrittenAttribute* a = Find(attributes, n.attribute);
    if (a != nullptr && a->form != Form::kGood) continue;  // its form is reported
    const auto k = std::find(known.begin(), known.end(), n.attribute);
    const std::string_view read = k != known.end()
                                      ? reads[static_cast<std::size_t>(k - known.begin())]
                                      : AttributeView(openingTag, n.attribute);
    if (a != nullptr && read.data() != a->value.data()) continue;  // read from elsewhere
    if (TrimView(read).empty()) {
      // What the tag has: 0 no attribute, 1 an empty one, 2 a slip of its name.
      std::size_t has = a == nullptr ? 0 : 1;
      std::string_view value = Example(n.attribute);
      std::string_view place = a == nullptr ? openingTag.substr(1, TagName(tag).size()) : a->name;
      std::string_view slipName;
      if (const WrittenAttribute* slip =
              a == nullptr ? SlipOf(attributes, tag, n.attribute) : nullptr) {
        has = 2;
        slipName = slip->name;
        value = slip->value;
        place = slip->name;
      }
      findings.Error(Check::kMissingAttribute, model.RangeOf(place),
                     [](const Values& v) {
                       const std::string attribute(v.Text(1));
                       const std::string what = v.Number(2) == 0 ? " has no " + attribute
                                                : v.Number(2) == 1
                                                    ? " has an empty " + attribute
                                                    : " has " + std::string(v.Text(3)) + " where " +
                                                          attribute + " is needed";
                       return std::string(TagName(static_cast<Tag>(v.Number(0)))) + " tag" + what +
                              ": " + std::string(v.Text(5)) + "; write " + attribute + "=" +
                              Quoted(v.Text(4));
                     },
                     {static_cast<std::size_t>(tag), n.attribute, has, slipName, value, n.without});
      continue;
    }
    const bool qualified = tag == Tag::kWebComponent && n.attribute == kClassAttribute;
    const auto isName = [&](std::string_view s) {
      return qualified ? IsDottedIdentifier(s) : IsIdentifier(s);
    };
    if (isName(read)) continue;
    // Why it is none: 0 a reserved word, 1 blanks around an identifier, 2 other characters.
    const std::string_view trimmed = TrimView(read);
    const std::size_t why = IsReservedWord(read) ? 0 : trimmed != read && isName(trimmed) ? 1 : 2;
    if (why == 1 && tag == Tag::kMethod && IsLifeCycleName(trimmed)) continue;  // never called
    if (why == 2 && tag == Tag::kMethod && IsEmptyParameterList(read, openingTag)) continue;
    // The unit compiles all the same where no letter is put before the name: a class, and a
    // method's name, which stands after a blank or a "."; before a field's or event type's
    // name only a blank after it is harmless.
    const bool harmless = why == 1 && (n.attribute == kClassAttribute || tag == Tag::kMethod ||
                                       !IsBlank(read.front()));
    findings.Add(
        Check::kInvalidName, harmless ? Severity::kWarning : Severity::kError, model.RangeOf(read),
        [](const Values& v) {
          const std::string attribute(v.Text(0));
          if (v.Flag(4)) {
            return attribute + " " + Quoted(v.Text(1)) +
                   " has blanks around its name, which the unit copies as written; it compiles, "
                   "but write " +
                   attribute + "=" + Quoted(v.Text(3));
          }
          std::string message = attribute + " " + Quoted(v.Text(1)) + " is no Pascal identifier";
          if (v.Number(2) == 0) {
            message += ": it is a reserved word; choose another name";
          } else if (v.Number(2) == 1) {
            message += ": values are copied into the unit as written, blanks too; write " +
                       attribute + "=" + Quoted(v.Text(3));
          } else {
            message += ": use letters, digits and \"_\" only, beginning with a letter";
          }
          return message;
        },
        {n.attribute, read, why, trimmed, std::size_t{harmless}});
  }
}

}  // namespace

std::vector<WrittenAttribute> ReadAttributes(std::string_view openingTag, Tag tag) {
  std::vector<WrittenAttribute> out;
  ReadAttributes(openingTag, tag, out);
  return out;
}

void ReadAttributes(std::string_view openingTag, Tag tag, std::vector<WrittenAttribute>& out) {
  out.clear();
  const std::size_t from = 1 + TagName(tag).size();
  if (openingTag.size() < from + 1) return;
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
  std::size_t afterQuote = std::string_view::npos;  // just after a value's closing quote
  for (std::size_t i = skipBlanks(0); i < n; i = skipBlanks(i)) {
    const char c = r[i];
    const bool glued = i == afterQuote;
    afterQuote = std::string_view::npos;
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
      if (named) out.push_back({name, {}, Form::kNoValue, glued});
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
      if (named) out.push_back({name, value, form, glued});
      i = next;
      if (next == static_cast<std::size_t>(value.data() + value.size() - r.data()) + 1) {
        afterQuote = next;
      }
      continue;
    }
    std::size_t end = open;
    while (end < n && !IsBlank(r[end])) ++end;
    if (named)
      out.push_back(
          {name, r.substr(open, end - open), blanks ? Form::kBlanksAroundEquals : Form::kUnquoted});
    i = std::max(end, equals + 1);
  }
  return;
}

namespace {

// A value that runs on into the next attribute: where the value meant ends, and what follows.
struct RunOn {
  const char* at;
  std::string_view name, next;
};

std::optional<RunOn> RunOnIn(const std::vector<WrittenAttribute>& attributes) {
  for (const WrittenAttribute& a : attributes) {
    if (a.form != Form::kGood) continue;
    const std::size_t at = RunOnAt(a.value);
    if (at == std::string_view::npos) continue;
    std::string_view next = a.value.substr(at);
    while (IsBlank(next.front())) next.remove_prefix(1);
    return RunOn{a.value.data() + at, a.name, next};
  }
  return std::nullopt;
}

void ReportRunOn(const TemplateModel& model, const RunOn& runOn, Findings& findings) {
  const std::size_t begin = model.OffsetOf(runOn.at);
  const std::size_t end = model.OffsetOf(runOn.next.data() + runOn.next.size() - 1) + 1;
  findings.Error(Check::kAttributeSyntax, {begin, end},
                 [](const Values& v) {
                   return "the value of " + std::string(v.Text(0)) + " runs on into " +
                          Quoted(v.Text(1)) + ": a closing double quote is missing before it";
                 },
                 {runOn.name, runOn.next});
}

// A tag whose quotes do not pair up, where a value runs on into the next attribute; written is
// the tag from its "<" up to where it seems to end.
bool RunsOn(const TemplateModel& model, std::string_view written, Tag tag, Findings& findings) {
  thread_local std::vector<WrittenAttribute> attributes;  // room kept from one tag to the next
  ReadAttributes(written, tag, attributes);
  const std::optional<RunOn> runOn = RunOnIn(attributes);
  if (!runOn) return false;
  ReportRunOn(model, *runOn, findings);
  return true;
}

bool StartsWithTag(std::string_view text, Tag tag) {
  const std::string_view name = TagName(tag);
  if (text.size() <= name.size() || text[0] != '<' || text.compare(1, name.size(), name) != 0) {
    return false;
  }
  const char after = text[1 + name.size()];
  return !((after >= 'A' && after <= 'Z') || (after >= 'a' && after <= 'z') ||
           (after >= '0' && after <= '9') || after == '_' || after == '-');
}

}  // namespace

// Not a "<" in a type name ("TList<Integer>") or a Pascal string ("'<p>'") of a value, nor a
// "%>" inside double quotes.
std::size_t SwallowedMarkup(std::string_view opening, Tag tag) {
  const std::size_t from = 1 + TagName(tag).size();
  // Nearly every tag holds neither "<" nor "%" after its name: a block of bytes at a time tells.
  if (opening.size() <= 256 &&
      !HoldsEither(opening.substr(std::min(from, opening.size())), '<', '%')) {
    return std::string_view::npos;
  }
  std::size_t found = std::string_view::npos;
  for (std::size_t i = opening.find('<', from);
       i != std::string_view::npos && i + 1 < opening.size(); i = opening.find('<', i + 1)) {
    const char next = opening[i + 1];
    const bool begins = (next >= 'A' && next <= 'Z') || (next >= 'a' && next <= 'z') ||
                        next == '/' || next == '%' || next == '!';
    const bool letter = (next >= 'A' && next <= 'Z') || (next >= 'a' && next <= 'z');
    const char before = opening[i - 1];
    if (begins && !(letter && IsIdentifierChar(before)) && before != '\'') {
      found = i;
      break;
    }
  }
  // The quotes before each "%" counted a stretch at a time: a tag can be megabytes long.
  if (opening.size() <= from) return found;
  const std::size_t end = std::min(found, opening.size() - 1);
  bool quoted = false;
  for (std::size_t i = from; i < end;) {
    const std::size_t percent = std::min(opening.find('%', i), end);
    const auto quotes = std::count(opening.begin() + static_cast<std::ptrdiff_t>(i),
                                   opening.begin() + static_cast<std::ptrdiff_t>(percent), '"');
    if (quotes % 2 == 1) quoted = !quoted;
    if (percent == end) break;
    if (!quoted && opening[percent + 1] == '>') return percent;
    i = percent + 1;
  }
  return found;
}

namespace {

// A tag whose ">" (or "/>", or a quote) is missing runs on into the markup after it, which the
// generator reads as part of it; end is where the generator ends it.
bool RunsAway(const TemplateModel& model, std::string_view opening, std::string_view end, Tag tag,
              Findings& findings) {
  const std::size_t swallowed = SwallowedMarkup(opening, tag);
  if (swallowed == std::string_view::npos) return false;
  findings
      .Error(
          Check::kRunawayTag, model.RangeOf(opening.substr(0, 1 + TagName(tag).size())),
          [](const Values& v) {
            const bool selfClosing = IsSelfClosing(static_cast<Tag>(v.Number(0)));
            return std::string(TagName(static_cast<Tag>(v.Number(0)))) +
                   " tag runs on into the markup after it, which the generator reads as part "
                   "of the tag" +
                   (selfClosing ? " and cuts out of the page" : "; the content begins after it") +
                   ": is its " + (selfClosing ? "\"/>\"" : "\">\"") + " or a double quote missing?";
          },
          {static_cast<std::size_t>(tag)})
      .Note(model.RangeOf(opening.substr(swallowed, 1)),
            [](const Values&) { return std::string("the tag takes in the markup from here"); })
      .Note(model.RangeOf(end),
            [](const Values&) { return std::string("the generator's tag ends here"); });
  return true;
}

void CheckAttributes(const TemplateModel& model, Tag tag, std::string_view openingTag,
                     Findings& findings, const TagRead* already) {
  // A bare tag ("<VAR>") of a tag that needs no attribute has nothing to tell: elements of
  // that kind come by the million.
  if (openingTag.size() == TagName(tag).size() + 2 && !NeedsAnAttribute(tag)) return;
  thread_local std::vector<WrittenAttribute> written;  // room kept from one tag to the next
  ReadAttributes(openingTag, tag, written);
  const std::vector<WrittenAttribute>& attributes = written;
  if (const std::optional<RunOn> runOn = RunOnIn(attributes)) {
    // What the generator reads of this tag from here on is no use to tell.
    ReportRunOn(model, *runOn, findings);
    return;
  }
  AbsentNeeded absentNeeded(attributes, openingTag);
  const std::span<const std::string_view> known = AttributesOf(tag);
  // What the generator reads of each known attribute, from one look at the tag.
  constexpr std::size_t kMostKnown = [] {
    std::size_t most = 0;
    for (const TagWords& words : kTags) most = std::max(most, words.attributes.size());
    return most;
  }();
  std::array<std::string_view, kMostKnown> readBuffer;
  const std::span<std::string_view> reads(readBuffer.data(), known.size());
  if (already != nullptr && known.size() <= already->reads.size()) {
    // Read by the member checks from this opening tag.
    std::copy_n(already->reads.begin(), known.size(), reads.begin());
  } else if (!known.empty() && !ReadAsWritten(openingTag, attributes, known, reads)) {
    ReadAttributes(openingTag, known, reads);
  }
  // The first of each known attribute: at most one each, so no room is allocated for them.
  std::array<const WrittenAttribute*, kMostKnown> seenBuffer{};
  std::size_t seenCount = 0;
  bool strayTold = false;  // one stray value a tag is enough to tell
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    const WrittenAttribute& a = attributes[i];
    if (a.form == Form::kStrayValue) {
      if (strayTold || (i > 0 && attributes[i - 1].form == Form::kNoValue)) continue;
      strayTold = true;
      findings.Warning(Check::kAttributeSyntax, AttributeRange(model, openingTag, a),
                       [](const Values&) {
                         return std::string(
                             "a value without an attribute name, which the generator ignores: "
                             "is a name or an \"=\" missing?");
                       });
      continue;
    }
    const auto k = std::find_if(known.begin(), known.end(),
                                [&](std::string_view name) { return EqualsFolded(name, a.name); });
    if (a.glued && a.form == Form::kNoValue && i > 0 &&
        attributes[i - 1].form != Form::kStrayValue) {
      QuoteInside(model, attributes[i - 1], a, findings);
      continue;
    }
    if (k == known.end()) {
      CheckUnknown(model, tag, a, attributes, absentNeeded, findings);
      continue;
    }
    const auto seen = std::span(seenBuffer).first(seenCount);
    const auto first = std::find_if(seen.begin(), seen.end(), [&](const WrittenAttribute* s) {
      return EqualsFolded(s->name, a.name);
    });
    if (first != seen.end()) {
      findings
          .Warning(Check::kDuplicateAttribute, model.RangeOf(a.name),
                   [](const Values& v) {
                     return std::string(v.Text(0)) +
                            " is given twice: the generator reads the first one";
                   },
                   {a.name, *k})
          .Note(model.RangeOf((*first)->name),
                [](const Values& v) { return "the first " + std::string(v.Text(1)); });
      continue;
    }
    seenBuffer[seenCount++] = &a;
    if (a.form != Form::kGood) {
      CheckForm(model, tag, openingTag, a, findings);
      continue;
    }
    const std::string_view read = reads[static_cast<std::size_t>(k - known.begin())];
    if (read.data() == a.value.data() && read.size() == a.value.size()) continue;
    if (read.empty() && a.value.empty()) continue;
    ReadFromElsewhere(AttributeRange(model, openingTag, a), openingTag, *k, attributes, true,
                      findings);
  }
  // A known attribute not written at all can still be read, from inside another one.
  for (std::size_t j = 0; j < known.size(); ++j) {
    const std::string_view k = known[j];
    const std::string_view read = reads[j];
    if (read.empty() || Find(attributes, k) != nullptr) continue;
    ReadFromElsewhere(model.RangeOf(read), openingTag, k, attributes, false, findings);
  }
  CheckNeeded(model, tag, openingTag, attributes, reads, findings);
}

}  // namespace

bool ReadAsWritten(std::string_view openingTag, const std::vector<WrittenAttribute>& attributes,
                   std::span<const std::string_view> known, std::span<std::string_view> reads) {
  const auto equals =
      static_cast<std::size_t>(std::count(openingTag.begin(), openingTag.end(), '='));
  if (equals != attributes.size()) return false;
  for (const WrittenAttribute& a : attributes) {
    if (a.form != Form::kGood) return false;
  }
  for (std::size_t k = 0; k < known.size(); ++k) {
    reads[k] = {};
    for (const WrittenAttribute& a : attributes) {
      // Only a name's own letters stand before its "=": before it is a blank, a quote or,
      // for a name that begins with no letter, the tag's name.
      if (a.name.size() >= known[k].size() &&
          EqualsFolded(a.name.substr(a.name.size() - known[k].size()), known[k])) {
        reads[k] = a.value;
        break;
      }
    }
  }
  return true;
}

void CheckElementTag(const TemplateModel& model, std::string_view element, Tag tag,
                     Findings& findings, const TagRead* read) {
  if (!StartsWithTag(element, tag)) return;  // another case or a longer name: reported apart
  // A bare tag ("<VAR>") of an element that needs no attribute is whole and has nothing to
  // tell; elements of that kind come by the million.
  if (element[1 + TagName(tag).size()] == '>' && !NeedsAnAttribute(tag)) return;
  const std::string_view opening =
      read != nullptr ? read->opening : OpeningTag(element, TagName(tag));
  if (opening.empty()) {
    const std::string_view written = element.substr(0, element.find('>') + 1);
    if (RunsOn(model, written, tag, findings)) return;
    findings.Error(Check::kUnterminatedTag,
                   model.RangeOf(element.substr(0, 1 + TagName(tag).size())),
                   [](const Values& v) {
                     return std::string(v.Text(0)) +
                            " tag never ends: no \">\" follows outside double quotes, so the "
                            "generator reads none of its attributes and no content; a closing "
                            "quote is missing";
                   },
                   {TagName(tag)});
    return;
  }
  if (RunsAway(model, opening, opening.substr(opening.size() - 1), tag, findings)) return;
  CheckAttributes(model, tag, opening, findings, read);
}

void CheckSelfClosingTag(const TemplateModel& model, std::string_view tagText, Tag tag,
                         Findings& findings, const TagRead* read) {
  if (!StartsWithTag(tagText, tag)) return;
  const std::string_view opening =
      read != nullptr ? read->opening : OpeningTag(tagText, TagName(tag));
  if (opening.empty()) {
    if (RunsOn(model, tagText, tag, findings)) return;
    findings.Error(Check::kUnterminatedTag,
                   model.RangeOf(tagText.substr(0, 1 + TagName(tag).size())),
                   [](const Values& v) {
                     return "the double quotes of this " + std::string(v.Text(0)) +
                            " tag do not pair up before its \"/>\", so the generator reads none "
                            "of its attributes: a closing quote is missing, or a value holds "
                            "\"/>\"";
                   },
                   {TagName(tag)});
    return;
  }
  if (RunsAway(model, opening, tagText.substr(tagText.size() - 2), tag, findings)) return;
  if (opening.size() < tagText.size()) {
    findings
        .Error(Check::kSelfClosing, model.RangeOf(opening.substr(opening.size() - 1)),
               [](const Values& v) {
                 return std::string(v.Text(0)) +
                        " tag ends with \">\" where \"/>\" is needed: the generator takes the "
                        "text up to the next \"/>\" as part of the tag and cuts it out of the "
                        "page; write \"/>\"";
               },
               {TagName(tag)})
        .Note(model.RangeOf(tagText.substr(tagText.size() - 2)), [](const Values& v) {
          return "the generator's " + std::string(v.Text(0)) + " tag ends here";
        });
  }
  CheckAttributes(model, tag, opening, findings, read);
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
