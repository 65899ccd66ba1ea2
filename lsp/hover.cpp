/*
 * Builds the text shown when the editor hovers over a place in a template: help on the tag or
 * attribute name there, then the lines of the generated unit that came from it. UnitLinesIndex is
 * built once from a unit and its origins, and afterwards answers which unit lines belong to a
 * template line and byte. HoverText asks NameHelp and the index separately, since either may have
 * nothing to say, and joins what they give. Lines and bytes are 0-based throughout; only the
 * printed line numbers start at 1.
 */
#include "lsp/hover.h"

#include <algorithm>
#include <array>

#include "checker/positions.h"
#include "scanner/vocabulary.h"

namespace qvr {

namespace {

// Stands for no line, in headings_ as well as in UnitBlock. It is the largest size_t, so adding 1
// would wrap to 0; test for it before any such sum.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
// More lines than this make a hover too long to read; the rest is counted.
constexpr std::size_t kMostLines = 40;
// A unit line is shown up to this many bytes.
constexpr std::size_t kLongestLine = 200;
// How far back from an attribute name its tag's "<" is looked for.
constexpr std::size_t kLongestTag = 4096;

// What the guide says of each tag, by its name.
struct TagHelp {
  // The help texts are written as markdown. HoverText strips every backtick for a client without
  // it, so a text must still read well with them gone.
  std::string_view tag, text;
};
constexpr std::array<TagHelp, 7> kTagHelp = {{
    {kComponentTag.name,
     "A class derived from `TQVRObject`, named by `CLASS`: its body's markup and code blocks "
     "become `Execute`, and the tags in it declare the class's members."},
    {kWebComponentTag.name,
     "A sub-component of class `CLASS`: a field and property `NAME`, created and started in the "
     "constructor, run where the tag stands, paused, stopped and freed in the destructor; the "
     "unit `QVR_WC` + `FILE` joins the uses clause. The tag must end with `/>`."},
    {kEventTag.name,
     "An event of the component: a method-pointer type `T` + `NAME` ahead of the class, a field "
     "and a published property; a function with `RETURN`. The tag must end with `/>` and writes "
     "nothing to the page."},
    {kMethodTag.name,
     "A public method of the component; its body is translated like `Execute`, and the seven "
     "life-cycle names (`OnCreate`, `OnExecute`, ...) override `TQVRObject`'s."},
    {kVarTag.name,
     "The local variables of the body it stands in, `Execute` or its method: each declaration "
     "gets a line of its own in the var section. Only a body's first `VAR` element counts."},
    {kTypeTag.name,
     "Declarations copied unchanged into the unit's type section, after its const section; "
     "every `TYPE` element of the template counts."},
    {kConstTag.name,
     "Declarations copied unchanged into the unit's const section, which comes before the type "
     "section; every `CONST` element of the template counts."},
}};

// What the guide says of an attribute, for the tags that read it (tag "" for every one).
struct AttributeHelp {
  // An entry shows only if the tag's own attribute list in kTags also has the name, so an empty
  // tag here does not offer the attribute on tags that do not read it.
  std::string_view tag, name, text;
};
constexpr std::array<AttributeHelp, 11> kAttributeHelp = {{
    {kComponentTag.name, kClassAttribute, "The class name, as written."},
    {kComponentTag.name, kUsesAttribute,
     "Units for the uses clause, comma-separated; read from the template's first `COMPONENT` "
     "tag only."},
    {kComponentTag.name, kPropertiesAttribute,
     "Entries `Name:Type` separated by `;`: each a storage field `f` + name and a published "
     "property."},
    {kWebComponentTag.name, kNameAttribute,
     "The sub-component's field `f` + `NAME` and property `NAME`."},
    {kWebComponentTag.name, kClassAttribute, "The sub-component's class."},
    {kWebComponentTag.name, kFileAttribute,
     "The base name of the template that defines the class: its unit `QVR_WC` + `FILE` joins "
     "the uses clause."},
    {kEventTag.name, kNameAttribute,
     "The event's name: its type is `T` + `NAME`, its field `f` + `NAME`."},
    {kMethodTag.name, kNameAttribute, "The method's name; a life-cycle name makes it an override."},
    {"", kParametersAttribute,
     "The parameter list, without parentheses; `PARAMS` is appended to it directly."},
    {"", kParamsAttribute, "Appended to `PARAMETERS` directly, with nothing between."},
    {"", kReturnAttribute, "The result type: with it, a function."},
}};

// ASCII only: a byte of 0x80 or more ends a name, as do a hyphen and a colon.
bool IsNameByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The comparison is exact, case included; null means the name is no tag of the vocabulary.
const TagWords* TagNamed(std::string_view name) {
  for (const TagWords& t : kTags) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

std::string_view TagHelpOf(std::string_view tag) {
  for (const TagHelp& h : kTagHelp) {
    if (h.tag == tag) return h.text;
  }
  return "";
}

// Each word carries its trailing space, so that an identifier which merely begins with "function"
// is not taken for a routine. Indented lines count too.
bool StartsRoutine(std::string_view line) {
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  for (const std::string_view word : {"procedure ", "function ", "constructor ", "destructor "}) {
    if (line.starts_with(word)) return true;
  }
  return false;
}

std::string NumberedLine(const UnitLinesIndex& index, std::size_t line, std::size_t width) {
  std::string number = std::to_string(line + 1);
  std::string out(width > number.size() ? width - number.size() : 0, ' ');
  std::string_view text = index.UnitLine(line);
  // A markup line of many kilobytes is one write statement: its start says what it is.
  if (text.size() > kLongestLine) {
    // text[cut] is the first byte left out, and exists because the text is longer than 200.
    // Stepping back over continuation bytes keeps a character whole: with a three-byte one at 199
    // to 201, the cut moves from 200 to 199.
    std::size_t cut = kLongestLine;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return out.append(number).append("  ").append(text.substr(0, cut)).append(" ...\n");
  }
  return out.append(number).append("  ").append(text).append("\n");
}

// The unit lines as a block: each group of lines under its heading, numbered as in the unit.
std::string UnitBlock(const UnitLinesIndex& index, const std::vector<std::size_t>& lines) {
  // The limit applies to the origin lines alone; headings and "..." lines come on top of it.
  const std::size_t shown = std::min(lines.size(), kMostLines);
  const std::size_t width = std::to_string(index.LineCount()).size();
  std::string out;
  std::size_t last = kNone, heading = kNone;
  for (std::size_t i = 0; i < shown; ++i) {
    const std::size_t line = lines[i];
    const std::size_t h = index.HeadingOf(line);
    if (h != heading && h != kNone && h != line) {
      if (!out.empty()) out.append("\n");
      if (h != last) out.append(NumberedLine(index, h, width));
      if (line != h + 1) out.append(std::string(width, ' ')).append("  ...\n");
    } else if (last != kNone && line != last + 1) {
      out.append(std::string(width, ' ')).append("  ...\n");
    }
    heading = h;
    out.append(NumberedLine(index, line, width));
    last = line;
  }
  if (shown < lines.size()) {
    // Braces make the count a Pascal comment, so the block still reads as Pascal.
    out.append("{ and " + std::to_string(lines.size() - shown) + " more lines }\n");
  }
  return out;
}

}  // namespace

// lineStarts must come from the template text the origins' offsets refer to. The line starts are
// collected first, because UnitLine finds a line's end from the start of the next.
UnitLinesIndex::UnitLinesIndex(UnitMap map, const std::vector<std::size_t>& lineStarts)
    : unit_(std::move(map.unit)) {
  for (std::size_t at = 0; at < unit_.size();) {
    unitStarts_.push_back(at);
    const std::size_t lf = unit_.find('\n', at);
    at = lf == std::string::npos ? unit_.size() : lf + 1;
  }
  // Each line gets the nearest heading at or above it: a class declaration before
  // "implementation", a routine's first line after it. The "implementation" line clears the
  // heading, so that the last class does not run on into the routines. A heading line is its own
  // heading.
  headings_.assign(unitStarts_.size(), kNone);
  std::size_t heading = kNone;
  bool implementation = false;
  for (std::size_t l = 0; l < unitStarts_.size(); ++l) {
    const std::string_view text = UnitLine(l);
    if (text == "implementation") {
      implementation = true;
      heading = kNone;
    } else if (implementation ? StartsRoutine(text)
                              : text.find(" = class(") != std::string_view::npos) {
      heading = l;
    }
    headings_[l] = heading;
  }
  entries_.reserve(map.origins.size());
  for (const Origin& o : map.origins) {
    const Position p = PositionAt(lineStarts, o.offset);
    entries_.push_back({p.line - 1, p.column - 1, p.column - 1 + o.size, o.line});
  }
  // LinesAt needs both keys: the template line for its binary search, the unit line so that its
  // results ascend and duplicates stand side by side.
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    return a.templateLine != b.templateLine ? a.templateLine < b.templateLine
                                            : a.unitLine < b.unitLine;
  });
}

std::string_view UnitLinesIndex::UnitLine(std::size_t line) const {
  const std::size_t begin = unitStarts_[line];
  std::size_t end = line + 1 < unitStarts_.size() ? unitStarts_[line + 1] : unit_.size();
  while (end > begin && (unit_[end - 1] == '\n' || unit_[end - 1] == '\r')) --end;
  return std::string_view(unit_).substr(begin, end - begin);
}

// Prefers the unit lines whose origin covers the byte; when none does, it gives all those of the
// template line. An origin is filed under the line it starts on, and one of size 0 covers no byte.
// A line without origins gives an empty list.
std::vector<std::size_t> UnitLinesIndex::LinesAt(std::size_t line, std::size_t byte) const {
  const auto [first, last] = std::equal_range(
      entries_.begin(), entries_.end(), Entry{line, 0, 0, 0},
      [](const Entry& a, const Entry& b) { return a.templateLine < b.templateLine; });
  std::vector<std::size_t> copying, all;
  for (auto e = first; e != last; ++e) {
    if (e->begin <= byte && byte < e->end) copying.push_back(e->unitLine);
    all.push_back(e->unitLine);
  }
  std::vector<std::size_t>& lines = copying.empty() ? all : copying;
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  // lines is a reference, so returning it without the move would copy the vector.
  return std::move(lines);
}

// Widens the offset to the whole name around it, then decides by the surroundings: directly after
// "<" or "</" it is a tag, before "=" an attribute. Anything else, or an unknown name, gives an
// empty string.
std::string NameHelp(std::string_view text, std::size_t offset) {
  if (offset >= text.size() || !IsNameByte(text[offset])) return "";
  std::size_t begin = offset, end = offset;
  while (begin > 0 && IsNameByte(text[begin - 1])) --begin;
  while (end < text.size() && IsNameByte(text[end])) ++end;
  const std::string_view word = text.substr(begin, end - begin);
  const std::size_t slash = begin > 0 && text[begin - 1] == '/' ? 1 : 0;
  // begin > slash keeps the index from going below 0 when the text starts with the name or with a
  // slash.
  if (begin > slash && text[begin - 1 - slash] == '<') {
    if (TagNamed(word) == nullptr) return "";
    std::string help = "`";
    return help.append(word).append("`: ").append(TagHelpOf(word));
  }
  const std::size_t after = text.find_first_not_of(" \t", end);
  if (after == std::string_view::npos || text[after] != '=') return "";
  // Looks for the nearest "<" before the name. With "<" at 0, a three-letter tag, a space and the
  // attribute, begin is 5 and the tag's name is bytes 1 to 3.
  const std::size_t from = begin > kLongestTag ? begin - kLongestTag : 0;
  const std::size_t lt = text.substr(from, begin - from).rfind('<');
  if (lt == std::string_view::npos) return "";
  const std::size_t nameBegin = from + lt + 1;
  std::size_t nameEnd = nameBegin;
  while (nameEnd < begin && IsNameByte(text[nameEnd])) ++nameEnd;
  const TagWords* tag = TagNamed(text.substr(nameBegin, nameEnd - nameBegin));
  // A ">" between the tag's name and the word means the word is not taken as an attribute of that
  // tag.
  if (tag == nullptr || text.substr(nameEnd, begin - nameEnd).find('>') != std::string_view::npos) {
    return "";
  }
  // Only an attribute the generator reads of this tag.
  if (std::find(tag->attributes.begin(), tag->attributes.end(), word) == tag->attributes.end()) {
    return "";
  }
  for (const AttributeHelp& a : kAttributeHelp) {
    if ((a.tag.empty() || a.tag == tag->name) && a.name == word) {
      std::string help = "`";
      return help.append(word).append("` of `").append(tag->name).append("`: ").append(a.text);
    }
  }
  return "";
}

// line must be below doc.LineCount(), as LineStart does not check it, and byte counts bytes from
// the line's start, not protocol units. With a null index only the name help is given; otherwise
// the index must match doc's text, or the lines shown belong to another place.
std::optional<std::string> HoverText(const Document& doc, std::size_t line, std::size_t byte,
                                     const UnitLinesIndex* index, std::string_view unitName,
                                     bool markdown) {
  std::string out = NameHelp(doc.Text(), doc.LineStart(line) + byte);
  // Done before the unit lines are added, so that backticks in the generated code survive.
  if (!markdown) out.erase(std::remove(out.begin(), out.end(), '`'), out.end());
  const std::vector<std::size_t> lines =
      index != nullptr ? index->LinesAt(line, byte) : std::vector<std::size_t>{};
  if (!lines.empty()) {
    if (!out.empty()) out.append("\n\n");
    const std::string block = UnitBlock(*index, lines);
    if (markdown) {
      out.append("Becomes, in `").append(unitName).append("`:\n\n```pascal\n");
      // The block ends with a line break, which puts the closing fence on a line of its own.
      out.append(block).append("```\n");
    } else {
      out.append("Becomes, in ").append(unitName).append(":\n\n").append(block);
    }
  }
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace qvr
