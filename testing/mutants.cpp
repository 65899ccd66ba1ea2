/*
 * Turns well-formed templates into slightly broken ones, each with the lines it touches, a
 * description and a flag for changes that only Pascal could find wrong. CandidateMutants reads the
 * seed files into Structures, gathers SeedFacts from them, then runs one operation on a Maker that
 * holds both. Operations walk tags, attributes, elements or blocks and describe edits in seed
 * offsets; these end in Maker::Add, which builds the mutant and drops edits that overlap or change
 * nothing. SampleMutants collects the candidates of the whole table of kinds and draws from them
 * by weight. The structures must be complete before an operation runs, since operations keep
 * pointers into them.
 */
#include "testing/mutants.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "scanner/vocabulary.h"

namespace qvr::testing {
namespace {

// Plain ASCII tests, so the result does not depend on the locale, and a byte of 0x80 or above is
// neither letter, identifier byte nor blank.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsIdentifierChar(char c) { return IsLetter(c) || (c >= '0' && c <= '9') || c == '_'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Changes ASCII letters alone and leaves other bytes as they are, so the length stays the same.
std::string UpperCase(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = Upper(c);
  return u;
}

// The name is put in upper case before the search, so case does not matter in the argument, but an
// entry of the table can match only if it is itself in upper case.
bool IsLifeCycle(std::string_view name) {
  const std::string u = UpperCase(name);
  return std::find(kLifeCycleNames.begin(), kLifeCycleNames.end(), u) != kLifeCycleNames.end();
}

// A tag with a closing form in the vocabulary makes an element; ReadStructure demands "/>" of the
// tags for which this is false.
bool IsElementName(std::string_view name) {
  return std::any_of(kTags.begin(), kTags.end(),
                     [&](const TagWords& t) { return t.name == name && !t.closing.empty(); });
}

// The key beside a letter on a QWERTY keyboard, in the letter's case: the usual slip of a finger.
char KeyBeside(char c) {
  // Each of the 26 letters stands in exactly one row, so the search below finds at most one place.
  static constexpr std::array<std::string_view, 3> kRows = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  const char lower = Lower(c);
  for (std::string_view row : kRows) {
    const std::size_t at = row.find(lower);
    if (at == std::string_view::npos) continue;
    // The key to the right is taken, and for the last key of a row the one to its left: "E" gives
    // "R", while "p" gives "o".
    const char beside = at + 1 < row.size() ? row[at + 1] : row[at - 1];
    return c == lower ? beside : Upper(beside);
  }
  // Reached for a byte that is no letter; Misspell asks only about letters, so there a mistyped
  // byte always differs from the old one.
  return c;
}

// A seed's structure as its author wrote it: well formed, so a plain reading serves.
struct Attribute {
  std::string name;
  // Offsets in the file's text. For NAME="A" starting at offset 10, nameAt is 10, equalsAt 14,
  // valueAt 16 and valueEnd 17; the opening quote is always at valueAt - 1.
  std::size_t nameAt = 0, equalsAt = 0;
  std::size_t valueAt = 0, valueEnd = 0;  // the value's first byte; its closing quote
};

// A tag as found in the text, with all offsets counted from the start of its file. A closing tag
// has no attributes and never counts as self-closing.
struct Tag {
  std::string name;
  std::size_t at = 0, end = 0;  // the "<" and one past the final ">"
  // One byte after at for an opening tag, two for a closing one because of its slash.
  std::size_t nameAt = 0;
  bool closing = false, selfClosing = false;
  std::vector<Attribute> attributes;

  // Compares the name byte for byte and returns the first match, or nullptr. The pointer leads
  // into this tag's own vector, so it holds only while the tag stays where it is.
  const Attribute* Find(std::string_view attribute) const {
    for (const Attribute& a : attributes) {
      if (a.name == attribute) return &a;
    }
    return nullptr;
  }
};

// An opening tag paired with its closing tag. The indexes count in the tags of the same Structure,
// and open is always less than close.
struct Element {
  std::string name;
  std::size_t open = 0, close = 0;  // indexes of its tags
};

struct Block {
  std::size_t open = 0, close = 0;  // offsets of "<%" and "%>"
};

// What one file is made of. Operations keep pointers to its tags and elements and compare elements
// by address, so the vectors must not grow or be copied once an operation has started.
struct Structure {
  std::vector<Tag> tags;          // in text order
  std::vector<Element> elements;  // in the order of their opening tags
  std::vector<Block> blocks;
};

// Ends the reading of a seed that does not have the expected form; the offset in the message
// counts bytes from 0. No partial Structure gets out.
[[noreturn]] void Fail(std::string_view file, std::size_t at, std::string_view what) {
  throw SeedError{std::string(file) + " at offset " + std::to_string(at) + ": " +
                  std::string(what)};
}

// Returns the vocabulary's name that stands at this offset, or an empty view. The offset may equal
// the text's size, as it does after a final "<", but must not exceed it.
std::string_view TagNameAt(std::string_view text, std::size_t at) {
  for (const TagWords& tag : kTags) {
    const std::string_view name = tag.name;
    if (text.substr(at, name.size()) != name) continue;
    const std::size_t after = at + name.size();
    // The name must end here: a longer word that merely begins with a tag's name is no tag. The
    // loop goes on, since another entry may still fit the longer word.
    if (after < text.size() && IsIdentifierChar(text[after])) continue;
    return name;
  }
  return {};
}

// Reads on from the tag's name to its end. Needs nameAt and name set, and fills in attributes, end
// and selfClosing.
void ReadAttributes(std::string_view text, std::string_view file, Tag& tag) {
  std::size_t p = tag.nameAt + tag.name.size();
  // Each pass reads one attribute or finds the tag's end; the loop is left only by returning or
  // through Fail. Since p never passes the text's size, the substr calls below cannot throw.
  for (;;) {
    while (p < text.size() && IsBlank(text[p])) ++p;
    if (text.substr(p, kEmptyTagEnd.size()) == kEmptyTagEnd) {
      tag.selfClosing = true;
      tag.end = p + kEmptyTagEnd.size();
      return;
    }
    if (p < text.size() && text[p] == '>') {
      tag.end = p + 1;
      return;
    }
    Attribute a;
    a.nameAt = p;
    while (p < text.size() && IsLetter(text[p])) ++p;
    // Also catches a text that ends inside the tag, because no letter is found there either.
    if (p == a.nameAt) Fail(file, p, "an attribute name or the tag's end expected");
    a.name = std::string(text.substr(a.nameAt, p - a.nameAt));
    // The equals sign and the double quote must follow the name directly. Other operations count
    // on this when they take valueAt - 1 for the opening quote.
    if (text.substr(p, 2) != "=\"") Fail(file, p, "=\" expected after an attribute name");
    a.equalsAt = p;
    a.valueAt = p + 2;
    // The value runs to the next double quote whatever lies between, so a ">" or a line break in
    // it does not end the tag.
    a.valueEnd = text.find('"', a.valueAt);
    if (a.valueEnd == std::string_view::npos) Fail(file, a.valueAt, "a value never closed");
    p = a.valueEnd + 1;
    tag.attributes.push_back(std::move(a));
  }
}

// Three passes over one file: the code blocks, then the tags, then the pairing of opening with
// closing tags. The last needs the complete list of tags because elements store indexes into it.
Structure ReadStructure(std::string_view text, std::string_view file) {
  Structure s;
  // The search resumes after the closing marker, so blocks never overlap and a "<%" inside a block
  // does not start another.
  for (std::size_t p = 0; (p = text.find(kCodeBlockOpen, p)) != std::string_view::npos;) {
    const std::size_t close = text.find(kCodeBlockClose, p + kCodeBlockOpen.size());
    if (close == std::string_view::npos) Fail(file, p, "a code block never closed");
    s.blocks.push_back({p, close});
    p = close + kCodeBlockClose.size();
  }
  // The scan steps on by one byte after each "<" and pays no heed to code blocks or comments:
  // wherever a "<" is followed by a tag's name, a tag is read.
  for (std::size_t p = 0; (p = text.find('<', p)) != std::string_view::npos; ++p) {
    Tag tag;
    tag.at = p;
    tag.closing = p + 1 < text.size() && text[p + 1] == '/';
    tag.nameAt = p + 1 + (tag.closing ? 1 : 0);
    tag.name = std::string(TagNameAt(text, tag.nameAt));
    // HTML markup and code-block markers begin with "<" too, but no name of the vocabulary
    // follows, so they are passed over.
    if (tag.name.empty()) continue;
    if (tag.closing) {
      // The ">" has to follow the name at once. For a three-letter name with its "<" at 0, nameAt
      // is 2 and end is 6, so the byte tested is the one at 5.
      tag.end = tag.nameAt + tag.name.size() + 1;
      if (text.substr(tag.end - 1, 1) != ">") Fail(file, p, "a closing tag without its \">\"");
    } else {
      ReadAttributes(text, file, tag);
      // Both mismatches make the two sides equal: an element's tag that ends with "/>" (true and
      // true) and an empty tag that ends with ">" alone (false and false).
      if (tag.selfClosing == IsElementName(tag.name)) Fail(file, p, "a tag of the wrong form");
    }
    s.tags.push_back(std::move(tag));
  }
  // An element ends at the first later closing tag of its name, so elements of one name are taken
  // not to nest. Elements of different names may, and each gets its own entry.
  for (std::size_t i = 0; i < s.tags.size(); ++i) {
    const Tag& open = s.tags[i];
    if (open.closing || !IsElementName(open.name)) continue;
    std::size_t j = i + 1;
    while (j < s.tags.size() && !(s.tags[j].closing && s.tags[j].name == open.name)) ++j;
    if (j == s.tags.size()) Fail(file, open.at, "an element never closed");
    s.elements.push_back({open.name, i, j});
  }
  return s;
}

// Lines of the text, so that an offset's line is found by binary search.
std::vector<std::size_t> LineStartsOf(std::string_view text) {
  std::vector<std::size_t> starts = {0};
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A carriage return before a line feed is skipped and the line feed counts, so the pair ends
    // one line. "a\r\nb\rc" gives the starts 0, 3 and 5.
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
      starts.push_back(i + 1);
  }
  return starts;
}

std::size_t LineIn(const std::vector<std::size_t>& starts, std::size_t offset) {
  return static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), offset) -
                                  starts.begin());
}

// Writes line breaks and tabs as visible escapes, so that the description of a change stays on one
// line.
std::string Shown(std::string_view bytes) {
  std::string s;
  for (char c : bytes) {
    if (c == '\r')
      s += "\\r";
    else if (c == '\n')
      s += "\\n";
    else if (c == '\t')
      s += "\\t";
    else
      s += c;
  }
  return s;
}

// One replacement in a seed file. Size 0 makes it an insertion before at, and an empty insert
// makes it a deletion.
struct Edit {
  std::size_t at = 0, size = 0;  // the bytes of the seed replaced
  std::string insert;
};

// What the whole seed declares and places: the classes a WEBCOMPONENT names can be held against
// the COMPONENT elements that declare them, by anyone who reads the templates beside.
struct SeedFacts {
  // Classes named by COMPONENT tags are declared; those named by the CLASS of another tag are
  // placed. FactsOf fills both over all files of the seed.
  std::set<std::string> declaredClasses, placedClasses;
  std::set<std::string> names;  // every NAME, CLASS and property name
};

// Splits a value into its longest runs of letters, digits and underscores, in order: "Id: Integer"
// gives "Id" and "Integer".
std::vector<std::string> Identifiers(std::string_view value) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < value.size();) {
    if (!IsIdentifierChar(value[i])) {
      ++i;
      continue;
    }
    std::size_t e = i;
    while (e < value.size() && IsIdentifierChar(value[e])) ++e;
    words.emplace_back(value.substr(i, e - i));
    i = e;
  }
  return words;
}

// The out-of-reach rule. A change confined to one attribute value that only renames an
// identifier in it (the value's other bytes and its number of identifiers stay), to a name the
// seed declares nowhere (no NAME, CLASS or property has it), is Pascal's to find, not the
// checker's, when the name is one that only Pascal code or the host program uses: types, parameters
// and units (PROPERTIES, PARAMETERS, PARAMS, RETURN, USES); the NAME of an EVENT or WEBCOMPONENT,
// which code blocks and the host use; the NAME of a METHOD unless it is or becomes a life-cycle
// name; the CLASS of a COMPONENT that no WEBCOMPONENT of the seed places (the host program names
// it); the CLASS of a WEBCOMPONENT that no template of the seed declares (it comes from a unit
// written by hand). A FILE, and a CLASS the templates declare and place, can be held against the
// templates beside, so they stay within reach. Beside this rule, two changes leave a template the
// language allows, which only its Pascal can tell wrong, and are out of reach too: a PROPERTIES,
// PARAMETERS, PARAMS, RETURN or USES attribute dropped whole, and a VAR element emptied.
std::string Skeleton(std::string_view value) {
  // Each identifier shrinks to one "I" and other bytes stay: "Id: Integer" becomes "I: I".
  // Misspelling a name therefore keeps the skeleton, while removing a one-letter name, a separator
  // or adding a blank changes it.
  std::string s;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (!IsIdentifierChar(value[i])) {
      s += value[i];
    } else if (i == 0 || !IsIdentifierChar(value[i - 1])) {
      s += 'I';
    }
  }
  return s;
}

// The attributes whose values are Pascal the template hands to the compiler.
bool IsPascalAttribute(std::string_view name) {
  static constexpr std::array<std::string_view, 5> kPascal = {
      kPropertiesAttribute, kParametersAttribute, kParamsAttribute, kReturnAttribute,
      kUsesAttribute};
  return std::find(kPascal.begin(), kPascal.end(), name) != kPascal.end();
}

// Decides for a value in which only an identifier was renamed; before and after are the whole
// values. OutOfReach checks that condition first, and this function relies on it.
bool NameOnlyPascalUses(const Tag& tag, const Attribute& a, std::string_view before,
                        std::string_view after, const SeedFacts& facts) {
  if (IsPascalAttribute(a.name)) return true;
  if (a.name == kNameAttribute) {
    // NAME on a tag other than METHOD counts as known to Pascal and the host alone.
    if (tag.name != kMethodTag.name) return true;
    // Both names are tested, as a life-cycle name can be lost by the change as well as gained by
    // it.
    return !IsLifeCycle(before) && !IsLifeCycle(after);
  }
  if (a.name == kClassAttribute) {
    // The old name is looked up, for that is the one the rest of the seed still uses: a
    // COMPONENT's among the placed classes, another tag's among the declared ones.
    const std::string name(before);
    if (tag.name == kComponentTag.name) return facts.placedClasses.count(name) == 0;
    return facts.declaredClasses.count(name) == 0;
  }
  return false;
}

// The generator of one seed's candidates: the seed, its structure, and the mutants so far.
struct Maker {
  // A reference, not a copy: the seed must outlive the Maker, and the views returned by Text and
  // Bytes point into it.
  const std::vector<SeedFile>& seed;
  // One entry per seed file, at the same index as the file.
  std::vector<Structure> structures;
  SeedFacts facts;
  std::string_view kind;
  std::vector<Mutant> out;

  // File and offsets always refer to the unchanged seed. Mutants go to out and are never mutated
  // again.
  std::string_view Text(std::size_t file) const { return seed[file].text; }
  std::string_view Bytes(std::size_t file, std::size_t at, std::size_t size) const {
    return Text(file).substr(at, size);
  }
  // The file's line break, for a change that adds one.
  std::string_view LineBreak(std::size_t file) const {
    // The first line feed of the file decides. A file without one gets "\n".
    const std::string_view t = Text(file);
    const std::size_t lf = t.find('\n');
    return lf != std::string_view::npos && lf > 0 && t[lf - 1] == '\r' ? "\r\n" : "\n";
  }

  // A renamed identifier that the seed declares elsewhere makes a duplicate, which the
  // checker sees.
  bool DeclaresAlready(std::string_view before, std::string_view after) const {
    // Pairs identifiers by position and judges the first pair that differs. "A: T; B: T" changed
    // to "B: T; B: T" differs first at A against B, and B is a declared name, so the result is
    // true.
    const std::vector<std::string> was = Identifiers(before), is = Identifiers(after);
    for (std::size_t i = 0; i < is.size() && i < was.size(); ++i) {
      if (was[i] != is[i]) return facts.names.count(is[i]) > 0;
    }
    return false;
  }

  // Looks for the one attribute value that contains all the edits and answers for it. Edits that
  // touch a quote, a name or two different values find none, and the change stays within reach.
  // The edits must be sorted by offset.
  bool OutOfReach(std::size_t file, const std::vector<Edit>& edits) const {
    for (const Tag& tag : structures[file].tags) {
      for (const Attribute& a : tag.attributes) {
        // An insertion exactly at valueEnd is still inside, since it lands before the closing
        // quote; replacing the quote itself is not, as its end lies one byte further.
        const bool inside = std::all_of(edits.begin(), edits.end(), [&](const Edit& e) {
          return e.at >= a.valueAt && e.at + e.size <= a.valueEnd;
        });
        if (!inside) continue;
        const std::string_view before = Bytes(file, a.valueAt, a.valueEnd - a.valueAt);
        std::string after(before);
        // Applied from the last to the first, so that a change of length does not shift the
        // offsets of the edits still to come.
        for (auto e = edits.rbegin(); e != edits.rend(); ++e)
          after.replace(e->at - a.valueAt, e->size, e->insert);
        // The order matters: equal skeletons guarantee equally many identifiers before
        // DeclaresAlready compares them in pairs.
        return after != before && Skeleton(after) == Skeleton(before) &&
               !DeclaresAlready(before, after) && NameOnlyPascalUses(tag, a, before, after, facts);
      }
    }
    return false;
  }

  // pascalOnly: the change leaves a template the language allows, which only its Pascal can
  // tell wrong.
  void Add(std::size_t file, std::vector<Edit> edits, std::string what, bool pascalOnly = false) {
    // Builds a mutant by copying the seed between the edits, which needs them in text order.
    // Callers may therefore list them in whatever order suits them, as Move does.
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at < b.at; });
    const std::string_view text = Text(file);
    Mutant m;
    m.kind = kind;
    m.file = file;
    m.outOfReach = pascalOnly || OutOfReach(file, edits);
    std::vector<std::pair<std::size_t, std::size_t>> placed;  // each edit's bytes in the mutant
    std::size_t from = 0;
    for (const Edit& e : edits) {
      // Edits that merely touch are fine, as e.at then equals from.
      if (e.at < from) return;  // overlapping edits make no mutant
      m.text.append(text.substr(from, e.at - from));
      placed.emplace_back(m.text.size(), e.insert.size());
      m.text += e.insert;
      from = e.at + e.size;
    }
    m.text.append(text.substr(from));
    // Operations need not check whether a replacement differs from the old bytes: one that does
    // not is dropped here.
    if (m.text == text) return;
    // Lines are counted in the mutant, not the seed, because an edit may add or remove line breaks
    // before a later one.
    const std::vector<std::size_t> starts = LineStartsOf(m.text);
    m.change = std::move(what);
    for (std::size_t i = 0; i < edits.size(); ++i) {
      const auto [at, size] = placed[i];
      const std::size_t first = LineIn(starts, at);
      const std::size_t last = size == 0 ? first : LineIn(starts, at + size - 1);
      for (std::size_t line = first; line <= last; ++line) m.lines.push_back(line);
      m.change += "; line " + std::to_string(first) + ": ";
      m.change += Describe(text, edits[i], m.text, at);
    }
    // Two edits may lie on one line or come close together over several, so each line is kept
    // once, in rising order.
    std::sort(m.lines.begin(), m.lines.end());
    m.lines.erase(std::unique(m.lines.begin(), m.lines.end()), m.lines.end());
    out.push_back(std::move(m));
  }

  // The edit with a few bytes of its line around it, before and after.
  static std::string Describe(std::string_view seedText, const Edit& e, std::string_view mutant,
                              std::size_t at) {
    // At most this many bytes are shown on each side, and never beyond the line. An edit of one
    // byte at offset 20 of a long line shows the bytes 8 to 32.
    constexpr std::size_t kContext = 12;
    const auto around = [&](std::string_view t, std::size_t begin, std::size_t end) {
      std::size_t b = begin;
      while (b > 0 && begin - b < kContext && t[b - 1] != '\n' && t[b - 1] != '\r') --b;
      std::size_t f = end;
      while (f < t.size() && f - end < kContext && t[f] != '\n' && t[f] != '\r') ++f;
      // Appended rather than "\"" + ...: GCC 12's Release build warns falsely of overlap there.
      std::string quoted(1, '"');
      quoted += Shown(t.substr(b, f - b));
      quoted += '"';
      return quoted;
    };
    // The same edit lies at e.at in the seed and at the given offset in the mutant; the two differ
    // once an earlier edit has changed the length.
    return around(seedText, e.at, e.at + e.size) + " -> " +
           around(mutant, at, at + e.insert.size());
  }

  // Shorthand for a single edit; size 0 inserts before at, and an empty insert deletes.
  void Replace(std::size_t file, std::size_t at, std::size_t size, std::string insert,
               std::string what, bool pascalOnly = false) {
    Add(file, {{at, size, std::move(insert)}}, std::move(what), pascalOnly);
  }

  // The misspellings of a word at [at, at + size): a letter dropped, doubled, mistyped, or two
  // neighbours swapped; only the bytes for which take(offset) holds are changed.
  template <typename Take>
  void Misspell(std::size_t file, std::size_t at, std::size_t size, const std::string& what,
                Take take) {
    // Each accepted byte gives up to four mutants. For "VAR" the first letter gives "AR", "VVAR",
    // "BAR" and "AVR", and the whole word eleven, as the last letter has no neighbour to swap
    // with.
    const std::string_view t = Text(file);
    for (std::size_t i = at; i < at + size; ++i) {
      // The predicate gets offsets in the file, not in the word.
      if (!take(i)) continue;
      const std::string c(1, t[i]);
      // In a run of equal letters, dropping or doubling one or the other gives the same text
      // twice. Such repeats stay among the candidates, and SampleMutants sorts them out.
      Replace(file, i, 1, "", what + ", a letter dropped");
      Replace(file, i, 1, c + c, what + ", a letter doubled");
      if (IsLetter(t[i])) Replace(file, i, 1, std::string(1, KeyBeside(t[i])), what + ", mistyped");
      // Swapping two equal letters would change nothing, and both bytes must be accepted, so a
      // name never trades a letter with the separator beside it.
      if (i + 1 < at + size && take(i + 1) && t[i] != t[i + 1])
        Replace(file, i, 2, std::string{t[i + 1], t[i]}, what + ", two letters swapped");
    }
  }

  // Whether [at, end) lies inside an element of that name of the file.
  const Element* Enclosing(std::size_t file, std::size_t at, std::string_view name) const {
    // Inside means after the opening tag and before the closing one, so an element's own tags are
    // not in it. Among nested elements of the name the outermost wins, as elements are in the
    // order of their opening tags. Callers compare the returned pointer to tell elements apart.
    const Structure& s = structures[file];
    for (const Element& e : s.elements) {
      if (e.name == name && s.tags[e.open].end <= at && at < s.tags[e.close].at) return &e;
    }
    return nullptr;
  }
};

// Opening and closing tags are misspelt one at a time, so an element's two tags never change
// together.
void TagMisspelt(Maker& m) {
  for (std::size_t f = 0; f < m.seed.size(); ++f) {
    for (const Tag& tag : m.structures[f].tags) {
      m.Misspell(f, tag.nameAt, tag.name.size(), "name of a " + tag.name + " tag",
                 [](std::size_t) { return true; });
    }
  }
}

void TagCase(Maker& m) {
  for (std::size_t f = 0; f < m.seed.size(); ++f) {
    for (const Tag& tag : m.structures[f].tags) {
      // Capitalising keeps the first byte and lowers the rest: "VAR" becomes "Var", and "var" in
      // the other form.
      std::string lower = tag.name, capitalised = tag.name;
      for (char& c : lower) c = Lower(c);
      for (std::size_t i = 1; i < capitalised.size(); ++i) capitalised[i] = Lower(capitalised[i]);
      m.Replace(f, tag.nameAt, tag.name.size(), lower, "tag name in lower case");
      m.Replace(f, tag.nameAt, tag.name.size(), capitalised, "tag name capitalised");
    }
  }
}

template <typename Each>
void ForEachAttribute(Maker& m, Each each) {
  // Hands over references into the structures; they stay valid because an operation adds to m.out
  // only.
  for (std::size_t f = 0; f < m.seed.size(); ++f) {
    for (const Tag& tag : m.structures[f].tags) {
      for (const Attribute& a : tag.attributes) each(f, tag, a);
    }
  }
}

void QuoteDropped(Maker& m) {
  ForEachAttribute(m, [&](std::size_t f, const Tag&, const Attribute& a) {
    // valueAt - 1 is the opening quote, as ReadAttributes accepts no byte between it and the
    // value.
    m.Replace(f, a.valueAt - 1, 1, "", a.name + "'s opening quote dropped");
    m.Replace(f, a.valueEnd, 1, "", a.name + "'s closing quote dropped");
    // Two edits in one Add make a single mutant without either quote, beside the two that each
    // keep one.
    m.Add(f, {{a.valueAt - 1, 1, ""}, {a.valueEnd, 1, ""}}, a.name + " without quotes");
  });
}

void QuoteDoubled(Maker& m) {
  ForEachAttribute(m, [&](std::size_t f, const Tag&, const Attribute& a) {
    // The quote is replaced by two, so a doubled opening quote reads as an empty value followed by
    // the old text.
    m.Replace(f, a.valueAt - 1, 1, "\"\"", a.name + "'s opening quote doubled");
    m.Replace(f, a.valueEnd, 1, "\"\"", a.name + "'s closing quote doubled");
  });
}

void QuoteMoved(Maker& m) {
  ForEachAttribute(m, [&](std::size_t f, const Tag&, const Attribute& a) {
    const std::string_view t = m.Text(f);
    // An empty value has no last byte to trade places with the quote. With one, NAME="AB"/>
    // becomes NAME="A"B/>.
    if (a.valueEnd > a.valueAt)
      m.Replace(f, a.valueEnd - 1, 2, std::string{'"', t[a.valueEnd - 1]},
                a.name + "'s closing quote moved left");
    // The quote trades places with the byte after it, so NAME="AB"/> becomes NAME="AB/">. That
    // byte exists, because ReadAttributes found the tag's end after the value.
    m.Replace(f, a.valueEnd, 2, std::string{t[a.valueEnd + 1], '"'},
              a.name + "'s closing quote moved right");
  });
}

void SingleQuotes(Maker& m) {
  ForEachAttribute(m, [&](std::size_t f, const Tag&, const Attribute& a) {
    // Both quotes go in one mutant, so the pair still matches and only its kind differs.
    m.Add(f, {{a.valueAt - 1, 1, "'"}, {a.valueEnd, 1, "'"}}, a.name + " between single quotes");
  });
}

void TagEnd(Maker& m) {
  for (std::size_t f = 0; f < m.seed.size(); ++f) {
    for (const Tag& tag : m.structures[f].tags) {
      // Closing tags have their own damages in ClosingDamaged.
      if (tag.closing) continue;
      if (tag.selfClosing) {
        const std::size_t end = tag.end - kEmptyTagEnd.size();  // the "/" of its "/>"
        // Removing the first byte of "/>" leaves ">", and removing the second, on the next line,
        // leaves "/".
        m.Replace(f, end, 1, "", tag.name + " tag ends with \">\"");
        m.Replace(f, end + 1, 1, "", tag.name + " tag ends with \"/\"");
        m.Replace(f, end, kEmptyTagEnd.size(), "", tag.name + " tag without \"/>\"");
        // The empty tag becomes an opening tag followed by a closing tag of its name, with nothing
        // between.
        m.Replace(f, end, kEmptyTagEnd.size(), "></" + tag.name + ">",
                  tag.name + " written as an element");
      } else {
        // end is one past the ">", so the byte to change is at end - 1.
        m.Replace(f, tag.end - 1, 1, "", tag.name + " opening tag without \">\"");
        m.Replace(f, tag.end - 1, 1, std::string(kEmptyTagEnd),
                  tag.name + " opening tag ends with \"/>\"");
      }
    }
  }
}

void BlanksAroundEquals(Maker& m) {
  ForEachAttribute(m, [&](std::size_t f, const Tag&, const Attribute& a) {
    // Only the equals sign is replaced, so name, quotes and value stay as they are in all three
    // mutants.
    m.Replace(f, a.equalsAt, 1, " =", "a blank before " + a.name + "'s \"=\"");
    m.Replace(f, a.equalsAt, 1, "= ", "a blank after " + a.name + "'s \"=\"");
    m.Replace(f, a.equalsAt, 1, " = ", "blanks around " + a.name + "'s \"=\"");
  });
}

void AttributeMisspelt(Maker& m) {
  ForEachAttribute(m, [&](std::size_t f, const Tag&, const Attribute& a) {
    m.Misspell(f, a.nameAt, a.name.size(), "attribute name " + a.name,
               [](std::size_t) { return true; });
  });
}

void AttributeCase(Maker& m) {
  ForEachAttribute(m, [&](std::size_t f, const Tag&, const Attribute& a) {
    std::string lower = a.name, capitalised = a.name;
    for (char& c : lower) c = Lower(c);
    // Starts at 1 to keep the first letter: "NAME" becomes "Name".
    for (std::size_t i = 1; i < capitalised.size(); ++i) capitalised[i] = Lower(capitalised[i]);
    m.Replace(f, a.nameAt, a.name.size(), lower, a.name + " in lower case");
    m.Replace(f, a.nameAt, a.name.size(), capitalised, a.name + " capitalised");
  });
}

// A tag without one of the attributes it may do without is a tag the language allows: what
// breaks is the Pascal that used what the attribute declared.
void AttributeDropped(Maker& m) {
  ForEachAttribute(m, [&](std::size_t f, const Tag&, const Attribute& a) {
    // The blanks before the attribute go with it, so that dropping the second of A="1" B="2"
    // leaves no gap.
    std::size_t from = a.nameAt;
    while (from > 0 && m.Text(f)[from - 1] == ' ') --from;
    // The length runs through the closing quote. The last argument marks the Pascal attributes as
    // out of reach, which OutOfReach cannot see for itself because the edit reaches beyond the
    // value.
    m.Replace(f, from, a.valueEnd + 1 - from, "", a.name + " dropped", IsPascalAttribute(a.name));
  });
}

void AttributeDuplicated(Maker& m) {
  ForEachAttribute(m, [&](std::size_t f, const Tag& tag, const Attribute& a) {
    // The attribute as written, from the first byte of its name through its closing quote.
    const std::string_view written = m.Bytes(f, a.nameAt, a.valueEnd + 1 - a.nameAt);
    m.Replace(f, a.valueEnd + 1, 0, " " + std::string(written), a.name + " written twice");
    // Once more with the value of the same attribute of another tag of that name, as when a
    // line is copied and only half mended.
    for (std::size_t g = 0; g < m.seed.size(); ++g) {
      for (const Tag& other : m.structures[g].tags) {
        // Find gives nullptr when the other tag lacks the attribute. The tag itself is met as
        // well, but its value is the same and is skipped below.
        const Attribute* b = other.name == tag.name ? other.Find(a.name) : nullptr;
        if (b == nullptr) continue;
        const std::string_view value = m.Bytes(g, b->valueAt, b->valueEnd - b->valueAt);
        // An equal value would only repeat the first mutant.
        if (value == m.Bytes(f, a.valueAt, a.valueEnd - a.valueAt)) continue;
        m.Replace(f, a.valueEnd + 1, 0, " " + a.name + "=\"" + std::string(value) + "\"",
                  a.name + " written twice, the second time with another tag's value");
        // Leaves the lambda, not the operation: each attribute gets at most one mutant with a
        // foreign value, from the first tag in seed order that has one.
        return;
      }
    }
  });
}

// The names one class declares: its properties and the NAME of its members' tags.
struct Member {
  // Place of the name in the seed file, so that it can be replaced there; size equals the length
  // of name.
  std::size_t at = 0, size = 0;  // the name in the file
  std::string name;
};

// Takes what stands before the colon of each entry. With the value "Id:Integer;Name:string" at
// offset 20, it finds "Id" at 20 and "Name" at 31. Blanks are not trimmed, so one before or after
// a name becomes part of it.
std::vector<Member> PropertyNames(std::string_view t, const Attribute& a) {
  std::vector<Member> names;
  std::size_t p = a.valueAt;
  while (p < a.valueEnd) {
    std::size_t end = t.find(';', p);
    // The searches run over the whole file, so an end beyond the value is cut back to the closing
    // quote.
    if (end == std::string_view::npos || end > a.valueEnd) end = a.valueEnd;
    const std::size_t colon = t.find(':', p);
    // An entry without a colon is skipped: the colon found then lies in a later entry or is npos,
    // which is larger than any end.
    if (colon < end) names.push_back({p, colon - p, std::string(t.substr(p, colon - p))});
    p = end + 1;
  }
  return names;
}

void DuplicateName(Maker& m) {
  for (std::size_t f = 0; f < m.seed.size(); ++f) {
    const Structure& s = m.structures[f];
    const std::string_view t = m.Text(f);
    // The members of each class: those inside one COMPONENT element, and those outside all.
    std::vector<std::pair<const Element*, std::vector<Member>>> classes;
    std::vector<Member> outside;
    // Each component starts with the names in its PROPERTIES; the members from NAME attributes
    // join them in the next loop, so a property and a member can be given one name too.
    for (const Element& e : s.elements) {
      if (e.name != kComponentTag.name) continue;
      std::vector<Member> members;
      if (const Attribute* p = s.tags[e.open].Find(kPropertiesAttribute))
        members = PropertyNames(t, *p);
      classes.emplace_back(&e, std::move(members));
    }
    for (const Tag& tag : s.tags) {
      const Attribute* name = tag.Find(kNameAttribute);
      if (name == nullptr) continue;
      const Member member{name->valueAt, name->valueEnd - name->valueAt,
                          std::string(t.substr(name->valueAt, name->valueEnd - name->valueAt))};
      // Both this pointer and those in classes point into s.elements, so comparing addresses finds
      // the owner. It is nullptr for a tag outside the components, which then goes to the outside
      // list.
      const Element* in = m.Enclosing(f, tag.at, kComponentTag.name);
      auto owner = std::find_if(classes.begin(), classes.end(),
                                [&](const auto& c) { return c.first == in; });
      (owner == classes.end() ? outside : owner->second).push_back(member);
    }
    // Added after the tags are sorted, so that the main component's members go through the same
    // pairing as the others.
    classes.emplace_back(nullptr, std::move(outside));
    for (const auto& [element, members] : classes) {
      for (const Member& renamed : members) {
        // Ordered pairs are used, each name taking the other's in turn: three members with
        // different names give six mutants.
        for (const Member& other : members) {
          if (other.name == renamed.name) continue;
          m.Replace(f, renamed.at, renamed.size, other.name,
                    "name " + renamed.name + " made the same as " + other.name);
        }
      }
    }
    // Two components of one template with one class name.
    for (const Element& e : s.elements) {
      if (e.name != kComponentTag.name) continue;
      const Attribute* mine = s.tags[e.open].Find(kClassAttribute);
      for (const Element& other : s.elements) {
        const Attribute* theirs =
            other.name == kComponentTag.name ? s.tags[other.open].Find(kClassAttribute) : nullptr;
        // Compares addresses, so a component is never paired with itself; two components that
        // share a class name are left to Add, which drops the unchanged text.
        if (mine == nullptr || theirs == nullptr || &other == &e) continue;
        // Only the COMPONENT's own CLASS changes. Tags that place the old class keep naming it.
        m.Replace(f, mine->valueAt, mine->valueEnd - mine->valueAt,
                  std::string(t.substr(theirs->valueAt, theirs->valueEnd - theirs->valueAt)),
                  "CLASS made the same as another component's");
      }
    }
  }
}

void NameMisspelt(Maker& m) {
  ForEachAttribute(m, [&](std::size_t f, const Tag&, const Attribute& a) {
    // These three attributes belong here and the rest to PascalMisspelt, so no value is misspelt
    // by both.
    if (a.name != kNameAttribute && a.name != kClassAttribute && a.name != kFileAttribute) return;
    const std::string_view t = m.Text(f);
    // Only identifier bytes are touched, so the dots and slashes of a FILE value stay in place.
    m.Misspell(f, a.valueAt, a.valueEnd - a.valueAt, a.name + " value",
               [&](std::size_t i) { return IsIdentifierChar(t[i]); });
  });
}

void PascalMisspelt(Maker& m) {
  ForEachAttribute(m, [&](std::size_t f, const Tag&, const Attribute& a) {
    // The complement of the test in NameMisspelt: an attribute that is none of the three is
    // handled here.
    if (a.name == kNameAttribute || a.name == kClassAttribute || a.name == kFileAttribute) return;
    const std::string_view t = m.Text(f);
    m.Misspell(f, a.valueAt, a.valueEnd - a.valueAt, a.name + " value",
               [&](std::size_t i) { return IsIdentifierChar(t[i]); });
  });
}

void ValueBlank(Maker& m) {
  ForEachAttribute(m, [&](std::size_t f, const Tag&, const Attribute& a) {
    // In an empty value both insertions would give the same text.
    if (a.valueEnd == a.valueAt) return;
    // The added blank alters the value's skeleton, so OutOfReach always leaves these mutants
    // within reach.
    m.Replace(f, a.valueAt, 0, " ", "a blank at the start of " + a.name);
    m.Replace(f, a.valueEnd, 0, " ", "a blank at the end of " + a.name);
  });
}

// The element with both its tags, from the "<" of the first through the ">" of the second.
std::string_view ElementText(const Maker& m, std::size_t f, const Element& e) {
  const Structure& s = m.structures[f];
  return m.Bytes(f, s.tags[e.open].at, s.tags[e.close].end - s.tags[e.open].at);
}

// Cuts an element out and puts it in at another place of the same file; to is an offset in the
// seed, as if nothing had been cut yet.
void Move(Maker& m, std::size_t f, const Element& e, std::size_t to, const std::string& what) {
  const Structure& s = m.structures[f];
  const std::size_t at = s.tags[e.open].at, end = s.tags[e.close].end;
  // A target inside the element cannot be reached once it is cut out, and one at either edge would
  // give the seed again.
  if (to >= at && to <= end) return;
  m.Add(f, {{at, end - at, ""}, {to, 0, std::string(ElementText(m, f, e))}}, what);
}

// The elements of a name inside the class of a component (nullptr: the main component's text,
// outside every COMPONENT), method elements left out unless inMethods.
std::vector<const Element*> ElementsOf(const Maker& m, std::size_t f, const Element* component,
                                       std::string_view name, bool inMethods) {
  std::vector<const Element*> found;
  for (const Element& e : m.structures[f].elements) {
    const std::size_t at = m.structures[f].tags[e.open].at;
    // Enclosing returns nullptr outside the components, which matches the nullptr that stands for
    // the main component.
    if (e.name != name || m.Enclosing(f, at, kComponentTag.name) != component) continue;
    // Keeps the component's own elements apart from those local to a method. For METHOD elements
    // the test never excludes one unless it lies within another method.
    if (!inMethods && m.Enclosing(f, at, kMethodTag.name) != nullptr) continue;
    found.push_back(&e);
  }
  return found;
}

std::vector<const Element*> ComponentsOf(const Maker& m, std::size_t f) {
  // Index 0 is always the main component, so real components start at index 1 and a size above 1
  // means that the file has at least one.
  std::vector<const Element*> components = {nullptr};  // the main component's text
  for (const Element& e : m.structures[f].elements) {
    if (e.name == kComponentTag.name) components.push_back(&e);
  }
  return components;
}

void VarMoved(Maker& m) {
  for (std::size_t f = 0; f < m.seed.size(); ++f) {
    const Structure& s = m.structures[f];
    for (const Element* component : ComponentsOf(m, f)) {
      const std::vector<const Element*> methods =
          ElementsOf(m, f, component, kMethodTag.name, false);
      for (const Element* var : ElementsOf(m, f, component, kVarTag.name, false)) {
        // One mutant for each method, with the element right after that method's opening tag.
        for (const Element* method : methods)
          Move(m, f, *var, s.tags[method->open].end, "the component's VAR moved into a method");
        if (!methods.empty())
          Move(m, f, *var, s.tags[methods.back()->close].end,
               "the component's VAR moved after its methods");
        // Moving out puts it directly before the component's opening tag. The main component's
        // goes the other way, to the start of the first component's body.
        if (component != nullptr) {
          Move(m, f, *var, s.tags[component->open].at, "the component's VAR moved out of it");
        } else if (ComponentsOf(m, f).size() > 1) {
          Move(m, f, *var, s.tags[ComponentsOf(m, f)[1]->open].end,
               "the main component's VAR moved into a component");
        }
      }
      // Looks through all elements because a method's VAR is found by its enclosing method, which
      // ElementsOf does not offer. Comparing pointers leaves out those of other methods.
      for (const Element* method : methods) {
        for (const Element& var : s.elements) {
          if (var.name == kVarTag.name &&
              m.Enclosing(f, s.tags[var.open].at, kMethodTag.name) == method)
            Move(m, f, var, s.tags[method->open].at, "a method's VAR moved out of the method");
        }
      }
    }
  }
}

void ElementMoved(Maker& m) {
  for (std::size_t f = 0; f < m.seed.size(); ++f) {
    const Structure& s = m.structures[f];
    const std::vector<const Element*> components = ComponentsOf(m, f);
    // Components nested as HTML elements nest: one moved to the start of the next one's body.
    for (std::size_t c = 1; c + 1 < components.size(); ++c)
      Move(m, f, *components[c], s.tags[components[c + 1]->open].end,
           "COMPONENT moved into the next component");
    // Elements move between a component and the text around it: out to just before its opening
    // tag, or, from the main component, in to the start of the first one's body. TYPE and CONST
    // inside methods are left alone.
    for (const Element* component : components) {
      for (std::string_view name : {kTypeTag.name, kConstTag.name, kMethodTag.name}) {
        for (const Element* e : ElementsOf(m, f, component, name, false)) {
          if (component != nullptr)
            Move(m, f, *e, s.tags[component->open].at,
                 std::string(name) + " moved out of its component");
          else if (components.size() > 1)
            Move(m, f, *e, s.tags[components[1]->open].end,
                 std::string(name) + " moved into a component");
        }
      }
    }
    // EVENT is handled as a single tag, not as an element with two, so Move does not apply and the
    // cut and the insertion are written out here.
    for (const Tag& tag : s.tags) {
      if (tag.name != kEventTag.name) continue;
      const Element* component = m.Enclosing(f, tag.at, kComponentTag.name);
      const std::string text(m.Bytes(f, tag.at, tag.end - tag.at));
      if (component != nullptr)
        m.Add(f, {{tag.at, tag.end - tag.at, ""}, {s.tags[component->open].at, 0, text}},
              "EVENT moved out of its component");
      else if (components.size() > 1)
        m.Add(f, {{tag.at, tag.end - tag.at, ""}, {s.tags[components[1]->open].end, 0, text}},
              "EVENT moved into a component");
    }
  }
}

template <typename Each>
void ForEachClosingTag(Maker& m, Each each) {
  for (std::size_t f = 0; f < m.seed.size(); ++f) {
    const Structure& s = m.structures[f];
    // The index is passed along so that ClosingSwapped can look on from the tag it was given.
    for (std::size_t i = 0; i < s.tags.size(); ++i) {
      if (s.tags[i].closing) each(f, i, s.tags[i]);
    }
  }
}

void ClosingDeleted(Maker& m) {
  ForEachClosingTag(m, [&](std::size_t f, std::size_t, const Tag& tag) {
    m.Replace(f, tag.at, tag.end - tag.at, "", "</" + tag.name + "> deleted");
  });
}

void ClosingSwapped(Maker& m) {
  ForEachClosingTag(m, [&](std::size_t f, std::size_t i, const Tag& tag) {
    const Structure& s = m.structures[f];
    // Only the very next closing tag is considered, and the return after it leaves the lambda. For
    // a VAR that ends a METHOD, "</VAR></METHOD>" becomes "</METHOD></VAR>"; with equal names
    // nothing is made.
    for (std::size_t j = i + 1; j < s.tags.size(); ++j) {
      if (!s.tags[j].closing) continue;
      const Tag& next = s.tags[j];
      if (next.name != tag.name)
        m.Add(f,
              {{tag.at, tag.end - tag.at, "</" + next.name + ">"},
               {next.at, next.end - next.at, "</" + tag.name + ">"}},
              "</" + tag.name + "> and the next closing tag </" + next.name + "> swapped");
      return;
    }
  });
}

void ClosingDoubled(Maker& m) {
  ForEachClosingTag(m, [&](std::size_t f, std::size_t, const Tag& tag) {
    m.Replace(f, tag.end, 0, "</" + tag.name + ">", "</" + tag.name + "> written twice");
  });
}

void ClosingDamaged(Maker& m) {
  ForEachClosingTag(m, [&](std::size_t f, std::size_t, const Tag& tag) {
    const std::string& n = tag.name;
    // Eight damaged forms for each closing tag. The fifth, without its slash, turns the tag into a
    // second opening tag, while the sixth leaves plain text where the tag was.
    for (const std::string& damaged :
         {"<//" + n + ">", "</" + n, "</ " + n + ">", "</" + n + " >", "<" + n + ">", "/" + n + ">",
          "<\\" + n + ">", "</" + n + "/>"}) {
      m.Replace(f, tag.at, tag.end - tag.at, damaged, "</" + n + "> written " + damaged);
    }
  });
}

void ElementEmptied(Maker& m) {
  for (std::size_t f = 0; f < m.seed.size(); ++f) {
    const Structure& s = m.structures[f];
    for (const Element& e : s.elements) {
      // Emptying a component would delete all its members at once instead of making one small
      // slip.
      if (e.name == kComponentTag.name) continue;
      // A VAR element that declares nothing is allowed; the code that used its variables is not.
      const std::size_t from = s.tags[e.open].end, to = s.tags[e.close].at;
      m.Replace(f, from, to - from, "", e.name + " element emptied", e.name == kVarTag.name);
    }
  }
}

// Counts without overlap. The text looked for must not be empty, since p would then never move on.
std::size_t Occurrences(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t p = 0; (p = text.find(what, p)) != std::string_view::npos; p += what.size()) ++n;
  return n;
}

void IntoComment(Maker& m) {
  for (std::size_t f = 0; f < m.seed.size(); ++f) {
    const Structure& s = m.structures[f];
    // Two insertions around [at, end) leave the wrapped bytes themselves unchanged.
    const auto wrap = [&](std::size_t at, std::size_t end, const std::string& what) {
      m.Add(f, {{at, 0, "<!-- "}, {end, 0, " -->"}}, what + " put inside an HTML comment");
    };
    for (const Tag& tag : s.tags) {
      // Opening and closing tags are not wrapped singly; an element goes into the comment whole,
      // in the next loop.
      if (tag.selfClosing) wrap(tag.at, tag.end, tag.name + " tag");
    }
    for (const Element& e : s.elements) {
      if (e.name != kComponentTag.name)
        wrap(s.tags[e.open].at, s.tags[e.close].end, e.name + " element");
    }
    // A line of markup with a code block in it, put out of the page's way as in plain HTML.
    const std::string_view t = m.Text(f);
    for (const Block& b : s.blocks) {
      // The range is widened from the block to the line breaks around it. When the block spans
      // several lines, all of them are taken.
      std::size_t from = b.open, to = b.close + kCodeBlockClose.size();
      while (from > 0 && t[from - 1] != '\n' && t[from - 1] != '\r') --from;
      while (to < t.size() && t[to] != '\n' && t[to] != '\r') ++to;
      const std::string_view line = t.substr(from, to - from);
      // A second block on the same lines would be wrapped again or cut in two by the comment, so
      // exactly one marker of each sort is required.
      if (Occurrences(line, kCodeBlockOpen) == 1 && Occurrences(line, kCodeBlockClose) == 1)
        wrap(from, to, "a line with a code block");
    }
  }
}

// The bytes of every tag, opening and closing.
template <typename Each>
void ForEachTagByte(Maker& m, Each each) {
  for (std::size_t f = 0; f < m.seed.size(); ++f) {
    for (const Tag& tag : m.structures[f].tags) {
      // Runs over the whole tag, its angle brackets, quotes, blanks and attribute values included,
      // so some of these mutants equal those of more specific kinds.
      for (std::size_t i = tag.at; i < tag.end; ++i) each(f, tag, i);
    }
  }
}

void ByteDeleted(Maker& m) {
  ForEachTagByte(m, [&](std::size_t f, const Tag& tag, std::size_t i) {
    m.Replace(f, i, 1, "", "a byte of a " + tag.name + " tag deleted");
  });
}

void ByteDoubled(Maker& m) {
  ForEachTagByte(m, [&](std::size_t f, const Tag& tag, std::size_t i) {
    m.Replace(f, i, 1, std::string(2, m.Text(f)[i]), "a byte of a " + tag.name + " tag doubled");
  });
}

void MarkerDropped(Maker& m) {
  for (std::size_t f = 0; f < m.seed.size(); ++f) {
    for (const Block& b : m.structures[f].blocks) {
      // The two markers are dropped in separate mutants, so the other one of the pair is always
      // left alone in the text.
      m.Replace(f, b.open, kCodeBlockOpen.size(), "", "\"<%\" dropped");
      m.Replace(f, b.close, kCodeBlockClose.size(), "", "\"%>\" dropped");
    }
  }
}

void MarkerDoubled(Maker& m) {
  for (std::size_t f = 0; f < m.seed.size(); ++f) {
    for (const Block& b : m.structures[f].blocks) {
      m.Replace(f, b.open, kCodeBlockOpen.size(),
                std::string(kCodeBlockOpen).append(kCodeBlockOpen), "\"<%\" doubled");
      m.Replace(f, b.close, kCodeBlockClose.size(),
                std::string(kCodeBlockClose).append(kCodeBlockClose), "\"%>\" doubled");
    }
  }
}

void BlocksJoined(Maker& m) {
  for (std::size_t f = 0; f < m.seed.size(); ++f) {
    const Structure& s = m.structures[f];
    for (std::size_t i = 0; i + 1 < s.blocks.size(); ++i) {
      // The stretch from behind one block's closing marker to the next block's opening marker.
      const std::size_t from = s.blocks[i].close + kCodeBlockClose.size(),
                        to = s.blocks[i + 1].open;
      const std::string_view between = m.Bytes(f, from, to - from);
      // Joins only blocks that are on one line or on neighbouring lines; with more line feeds
      // between them the pair is passed over.
      if (std::count(between.begin(), between.end(), '\n') > 1) continue;
      // What stood between the markers stays and becomes part of the code, so "<% A; %> <% B; %>"
      // turns into one block with both statements.
      m.Add(f, {{s.blocks[i].close, kCodeBlockClose.size(), ""}, {to, kCodeBlockOpen.size(), ""}},
            "two code blocks joined");
    }
  }
}

// The separators of lists the generator splits: PROPERTIES at ";" and ":", USES at ",", the
// content of VAR elements at ";".
struct Separator {
  // One separator's place, its byte, and the name of the attribute or element it was found in, for
  // the description and for SeparatorBlank's choice.
  std::size_t file = 0, at = 0;
  char c = 0;
  std::string_view list;
};

std::vector<Separator> Separators(const Maker& m) {
  std::vector<Separator> found;
  for (std::size_t f = 0; f < m.seed.size(); ++f) {
    const Structure& s = m.structures[f];
    const std::string_view t = m.Text(f);
    // Takes each byte of the range that is one of chars. The caller gives the range without quotes
    // or tags.
    const auto collect = [&](std::size_t from, std::size_t to, std::string_view chars,
                             std::string_view list) {
      for (std::size_t i = from; i < to; ++i) {
        if (chars.find(t[i]) != std::string_view::npos) found.push_back({f, i, t[i], list});
      }
    };
    for (const Tag& tag : s.tags) {
      if (const Attribute* p = tag.Find(kPropertiesAttribute))
        collect(p->valueAt, p->valueEnd, ";:", kPropertiesAttribute);
      if (const Attribute* u = tag.Find(kUsesAttribute))
        collect(u->valueAt, u->valueEnd, ",", kUsesAttribute);
    }
    // Includes the VAR elements inside methods, as all elements of the file are looked through.
    for (const Element& e : s.elements) {
      if (e.name == kVarTag.name)
        collect(s.tags[e.open].end, s.tags[e.close].at, ";", kVarTag.name);
    }
  }
  return found;
}

void SeparatorDropped(Maker& m) {
  for (const Separator& s : Separators(m))
    m.Replace(s.file, s.at, 1, "",
              std::string("\"") + s.c + "\" of " + std::string(s.list) + " dropped");
}

void SeparatorDoubled(Maker& m) {
  for (const Separator& s : Separators(m)) {
    // Colons are left out here, as the table's description of this kind says; they are dropped,
    // spaced and replaced by the other three operations.
    if (s.c != ':')
      m.Replace(s.file, s.at, 1, std::string(2, s.c),
                std::string("\"") + s.c + "\" of " + std::string(s.list) + " doubled");
  }
}

void SeparatorBlank(Maker& m) {
  for (const Separator& s : Separators(m)) {
    // Only the separators in attribute values get blanks; those of VAR elements are passed over.
    if (s.list == kVarTag.name) continue;
    const std::string sep(1, s.c);
    const std::string what = "\"" + sep + "\" of " + std::string(s.list);
    // A colon gets a blank on either side, in two mutants; the other separators get one only after
    // them.
    if (s.c == ':') {
      m.Replace(s.file, s.at, 1, " :", "a blank before " + what);
      m.Replace(s.file, s.at, 1, ": ", "a blank after " + what);
      continue;
    }
    m.Replace(s.file, s.at, 1, sep + " ", "a blank after " + what);
    if (s.c == ';')
      m.Replace(s.file, s.at, 1, sep + std::string(m.LineBreak(s.file)),
                "a line break after " + what);
  }
}

void SeparatorReplaced(Maker& m) {
  for (const Separator& s : Separators(m)) {
    // Semicolon and comma trade roles, and the colon, the only other separator collected, becomes
    // an equals sign.
    const char instead = s.c == ';' ? ',' : s.c == ',' ? ';' : '=';
    m.Replace(
        s.file, s.at, 1, std::string(1, instead),
        std::string("\"") + s.c + "\" of " + std::string(s.list) + " written \"" + instead + "\"");
  }
}

// A value written the way Pascal writes what it stands for: a method's or event's name with
// parentheses, a result type after a colon, the parameter list in parentheses.
void PascalHabit(Maker& m) {
  ForEachAttribute(m, [&](std::size_t f, const Tag& tag, const Attribute& a) {
    // The insertion lies inside the value, but the parentheses change its skeleton, so the mutant
    // stays within reach.
    if (a.name == kNameAttribute && (tag.name == kMethodTag.name || tag.name == kEventTag.name))
      m.Replace(f, a.valueEnd, 0, "()", "NAME written with parentheses");
    if (a.name == kReturnAttribute)
      m.Replace(f, a.valueAt, 0, ": ", "RETURN written after a colon");
    if (a.name == kParametersAttribute)
      m.Add(f, {{a.valueAt, 0, "("}, {a.valueEnd, 0, ")"}}, "PARAMETERS in parentheses");
  });
}

// A code block that writes one expression written as the expression block of other template
// languages, "<%= X %>", which this one does not have.
void ExpressionBlock(Maker& m) {
  // Matched byte for byte, so a block that writes with other capitals or with blanks in the call
  // is passed over.
  constexpr std::string_view kWrite = "Outputstream.write(";
  for (std::size_t f = 0; f < m.seed.size(); ++f) {
    const std::string_view t = m.Text(f);
    for (const Block& b : m.structures[f].blocks) {
      std::string_view code =
          t.substr(b.open + kCodeBlockOpen.size(), b.close - b.open - kCodeBlockOpen.size());
      while (!code.empty() && IsBlank(code.front())) code.remove_prefix(1);
      while (!code.empty() && IsBlank(code.back())) code.remove_suffix(1);
      // The block must consist of the call alone, from its first word to the closing parenthesis
      // and semicolon.
      if (!code.starts_with(kWrite) || !code.ends_with(");")) continue;
      const std::string_view expression =
          code.substr(kWrite.size(), code.size() - kWrite.size() - 2);
      // A semicolon means more than one statement, which would not fit an expression block; an
      // expression with one in a string literal is skipped too.
      if (expression.find(';') != std::string_view::npos) continue;
      m.Replace(f, b.open, b.close + kCodeBlockClose.size() - b.open,
                std::string(kCodeBlockOpen) + "= " + std::string(expression) + " " +
                    std::string(kCodeBlockClose),
                "a write statement written as an expression block");
    }
  }
}

// The words of a code block's Pascal, string literals and comments left out, in upper case.
std::vector<std::pair<std::size_t, std::string>> Words(std::string_view t, std::size_t from,
                                                       std::size_t to) {
  // Each word comes with its offset in the file, so callers can edit it there, and in capitals, so
  // they can compare without regard to case.
  std::vector<std::pair<std::size_t, std::string>> words;
  for (std::size_t i = from; i < to;) {
    if (t[i] == '\'') {
      const std::size_t close = t.find('\'', i + 1);
      // A literal without a closing quote before the end finishes the scan. A doubled quote inside
      // a literal reads as two literals side by side, which skips the same bytes.
      i = close == std::string_view::npos || close >= to ? to : close + 1;
    } else if (IsIdentifierChar(t[i])) {
      std::size_t e = i;
      while (e < to && IsIdentifierChar(t[e])) ++e;
      words.emplace_back(i, UpperCase(t.substr(i, e - i)));
      i = e;
    } else {
      ++i;
    }
  }
  return words;
}

void BeginEndDropped(Maker& m) {
  for (std::size_t f = 0; f < m.seed.size(); ++f) {
    const Structure& s = m.structures[f];
    const std::string_view t = m.Text(f);
    for (std::size_t i = 0; i < s.blocks.size(); ++i) {
      // The block must end with its begin, with a word before it, so that what the begin holds is
      // the markup after the block.
      const auto words = Words(t, s.blocks[i].open + kCodeBlockOpen.size(), s.blocks[i].close);
      if (words.size() < 2 || words.back().second != "BEGIN") continue;
      const std::string& before = words[words.size() - 2].second;
      // Keeps to a begin that a condition or loop controls.
      if (before != "THEN" && before != "ELSE" && before != "DO") continue;
      // The end that closes this begin: the first word of a later block at depth zero.
      int depth = 1;
      // Walks through the following blocks and counts nesting until the depth is back at zero.
      // Both loops test the depth, so a match stops the search altogether.
      for (std::size_t j = i + 1; j < s.blocks.size() && depth > 0; ++j) {
        const auto later = Words(t, s.blocks[j].open + kCodeBlockOpen.size(), s.blocks[j].close);
        for (std::size_t w = 0; w < later.size() && depth > 0; ++w) {
          const std::string& word = later[w].second;
          // A case statement has an end of its own, which must not be taken for that of the begin.
          if (word == "BEGIN" || word == "CASE") ++depth;
          if (word != "END") continue;
          if (--depth > 0) continue;
          // Leaves the inner loop with the depth at zero, which ends the outer one too: an end
          // further into its block makes no mutant.
          if (w != 0) break;
          std::size_t beginAt = words.back().first, beginSize = 5;
          // One blank before the begin goes with it, so "<% if X then begin %>" becomes "<% if X
          // then %>".
          if (t[beginAt - 1] == ' ') --beginAt, ++beginSize;
          const std::size_t endAt = later[w].first;
          // The semicolon right after the end is taken too, so that "<% end; %>" leaves a block
          // with blanks only.
          const std::size_t endSize = t.substr(endAt + 3, 1) == ";" ? 4 : 3;
          m.Add(f, {{beginAt, beginSize, ""}, {endAt, endSize, ""}},
                "\"begin\" and its \"end\" around markup dropped");
        }
      }
    }
  }
}

void ScriptComment(Maker& m) {
  for (std::size_t f = 0; f < m.seed.size(); ++f) {
    const std::string_view t = m.Text(f);
    for (std::size_t open = 0; (open = t.find("<script", open)) != std::string_view::npos; ++open) {
      const std::size_t close = t.find("</script>", open);
      // With no closing tag after this script there is none for a later one either, so the search
      // stops.
      if (close == std::string_view::npos) break;
      // Every line end inside the script that another line of it follows.
      for (std::size_t i = t.find_first_of("\r\n", open); i < close;
           i = t.find_first_of("\r\n", i)) {
        // The next line starts two bytes on after a carriage return with a line feed, else one.
        // Stepping there keeps the pair from being met twice.
        const std::size_t next = t[i] == '\r' && t.substr(i + 1, 1) == "\n" ? i + 2 : i + 1;
        const std::size_t lineEnd = t.find_first_of("\r\n", next);
        // True when the line that follows holds the closing tag, or is the last of the file; the
        // comment is then left out, as no script line comes after it.
        const bool lastLine = lineEnd == std::string_view::npos || lineEnd > close;
        // A line that ends with ">" is skipped, among them the opening tag's own when it ends its
        // line. The byte before i exists, since i lies after "<script".
        if (!lastLine && t[i - 1] != '>')
          m.Replace(f, i, 0, " // note", "a // comment at the end of a script's line");
        i = next;
      }
    }
  }
}

using Operation = void (*)(Maker&);

// Couples the public description of a kind, with its weight, to the function that makes its
// mutants.
struct Kind {
  MutationKind kind;
  Operation make;
};

// The table is built at the first call and kept. Its order and weights are part of a sample's
// result: reordering the kinds or changing a weight gives other mutants for the same rngSeed.
const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {{"tag-misspelt", 6,
        "a letter of a tag's name (opening or closing) dropped, doubled, mistyped or swapped"},
       TagMisspelt},
      {{"tag-case", 5, "a tag's name (opening or closing) in lower case or capitalised"}, TagCase},
      {{"quote-dropped", 5, "the opening, the closing or both double quotes of a value dropped"},
       QuoteDropped},
      {{"quote-doubled", 3, "the opening or the closing double quote of a value doubled"},
       QuoteDoubled},
      {{"quote-moved", 2, "the closing double quote of a value moved one byte left or right"},
       QuoteMoved},
      {{"single-quotes", 2, "a value between single quotes"}, SingleQuotes},
      {{"tag-end", 6,
        "the \"/>\" of a self-closing tag written \">\", \"/\" or \"></X>\" or dropped; the \">\" "
        "of an element's opening tag dropped or written \"/>\""},
       TagEnd},
      {{"blanks-around-equals", 4,
        "a blank before, after or on both sides of an attribute's \"=\""},
       BlanksAroundEquals},
      {{"attribute-misspelt", 5,
        "a letter of an attribute's name dropped, doubled, mistyped or swapped"},
       AttributeMisspelt},
      {{"attribute-case", 2, "an attribute's name in lower case or capitalised"}, AttributeCase},
      {{"attribute-dropped", 4, "an attribute dropped"}, AttributeDropped},
      {{"attribute-duplicated", 2,
        "an attribute written twice, with its own or another tag's value"},
       AttributeDuplicated},
      {{"duplicate-name", 4,
        "a NAME or property name made that of another member of its class, a CLASS that of "
        "another component"},
       DuplicateName},
      {{"name-misspelt", 4,
        "a letter of a NAME, CLASS or FILE value dropped, doubled, mistyped or swapped"},
       NameMisspelt},
      {{"pascal-misspelt", 2,
        "a letter of a PROPERTIES, PARAMETERS, PARAMS, RETURN or USES value dropped, doubled, "
        "mistyped or swapped"},
       PascalMisspelt},
      {{"value-blank", 3, "a blank added at the start or the end of a value"}, ValueBlank},
      {{"var-moved", 4,
        "a VAR element moved: the component's into a method, after its methods or out of the "
        "component; a method's out of the method"},
       VarMoved},
      {{"element-moved", 2,
        "a TYPE, CONST or METHOD element or an EVENT tag moved out of its component, or from "
        "outside into the first component; a component moved into the next"},
       ElementMoved},
      {{"closing-deleted", 4, "a closing tag deleted"}, ClosingDeleted},
      {{"closing-swapped", 2, "a closing tag and the next one, of another name, swapped"},
       ClosingSwapped},
      {{"closing-doubled", 2, "a closing tag written twice"}, ClosingDoubled},
      {{"closing-damaged", 4,
        "a closing tag </X> written <//X>, </X, </ X>, </X >, <X>, /X>, <\\X> or </X/>"},
       ClosingDamaged},
      {{"element-emptied", 2, "the content of a VAR, TYPE, CONST or METHOD element deleted"},
       ElementEmptied},
      {{"into-comment", 2, "a tag, an element or a line with a code block put in an HTML comment"},
       IntoComment},
      {{"byte-deleted", 5, "a byte of a tag deleted"}, ByteDeleted},
      {{"byte-doubled", 5, "a byte of a tag doubled"}, ByteDoubled},
      {{"marker-dropped", 4, "a \"<%\" or a \"%>\" dropped"}, MarkerDropped},
      {{"marker-doubled", 2, "a \"<%\" or a \"%>\" doubled"}, MarkerDoubled},
      {{"blocks-joined", 1,
        "two code blocks joined: the \"%>\" of one and the \"<%\" of the next dropped"},
       BlocksJoined},
      {{"separator-dropped", 3,
        "a \";\" or \":\" of PROPERTIES, a \";\" of a VAR element or a \",\" of USES dropped"},
       SeparatorDropped},
      {{"separator-doubled", 1,
        "a \";\" of PROPERTIES or of a VAR element, or a \",\" of USES, doubled"},
       SeparatorDoubled},
      {{"separator-blank", 2,
        "a blank or a line break after a \";\" of PROPERTIES, a blank beside its \":\" or after "
        "a \",\" of USES"},
       SeparatorBlank},
      {{"separator-replaced", 2,
        "a \";\" of PROPERTIES or of a VAR element written \",\", a \":\" of PROPERTIES \"=\", a "
        "\",\" of USES \";\""},
       SeparatorReplaced},
      {{"pascal-habit", 2,
        "a METHOD's or EVENT's NAME with \"()\", RETURN after \": \", PARAMETERS in "
        "parentheses"},
       PascalHabit},
      {{"expression-block", 2, "a code block that writes one expression written \"<%= X %>\""},
       ExpressionBlock},
      {{"begin-end-dropped", 2,
        "the begin and end around markup that a code block controls dropped"},
       BeginEndDropped},
      {{"script-comment", 1, "a // comment at the end of a line of a script"}, ScriptComment},
  };
  return kinds;
}

// Needs the structures in the order of the seed's files, since both are read with one index.
SeedFacts FactsOf(const std::vector<SeedFile>& seed, const std::vector<Structure>& structures) {
  SeedFacts facts;
  for (std::size_t f = 0; f < seed.size(); ++f) {
    for (const Tag& tag : structures[f].tags) {
      const std::string_view text = seed[f].text;
      for (const Attribute& a : tag.attributes) {
        const std::string value(text.substr(a.valueAt, a.valueEnd - a.valueAt));
        if (a.name == kNameAttribute) facts.names.insert(value);
        if (a.name == kPropertiesAttribute) {
          // Property names join the names but no class set; OutOfReach uses them to spot a rename
          // that makes a duplicate.
          for (const Member& p : PropertyNames(text, a)) facts.names.insert(p.name);
        }
        // From here on only CLASS values remain, which count as names as well as being sorted by
        // the tag that carries them.
        if (a.name != kClassAttribute) continue;
        facts.names.insert(value);
        (tag.name == kComponentTag.name ? facts.declaredClasses : facts.placedClasses)
            .insert(value);
      }
    }
  }
  return facts;
}

// A small, fast generator whose numbers are the same on every platform (the standard
// distributions are not).
struct SplitMix {
  // The whole state of the generator. Every start value works, 0 included, because each step adds
  // a constant before mixing.
  std::uint64_t state;
  std::uint64_t Next() {
    // The constant is odd, so the sum runs through all 64-bit values before it repeats; overflow
    // of the unsigned type wraps, which is intended here.
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // A number from 0 to n - 1; n must not be 0. The remainder favours small numbers only in the
  // order of n in 2^64, too little to matter for pools of mutants.
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
};

}  // namespace

const std::vector<MutationKind>& MutationKinds() {
  // Copies the descriptions without the functions, in the table's order, once for all calls.
  static const std::vector<MutationKind> kinds = [] {
    std::vector<MutationKind> list;
    for (const Kind& k : Kinds()) list.push_back(k.kind);
    return list;
  }();
  return kinds;
}

std::vector<Mutant> CandidateMutants(std::string_view kind, const std::vector<SeedFile>& seed) {
  const auto k = std::find_if(Kinds().begin(), Kinds().end(),
                              [&](const Kind& candidate) { return candidate.kind.name == kind; });
  // A name that is not in the table is an error, while a kind that finds nothing to change in this
  // seed gives an empty list.
  if (k == Kinds().end()) throw SeedError{"no mutation kind " + std::string(kind)};
  // The kind's name is taken from the table, which lives until the program ends, and not from the
  // argument, whose bytes belong to the caller.
  Maker m{seed, {}, {}, k->kind.name, {}};
  // All files are read before the first change is made: the facts span the seed, and some
  // operations look in other files for a value.
  for (const SeedFile& file : seed) m.structures.push_back(ReadStructure(file.text, file.name));
  m.facts = FactsOf(seed, m.structures);
  k->make(m);
  // The list is a member of a local object, so without the move it would be copied.
  return std::move(m.out);
}

// Returns count mutants, or fewer when the candidates run out. The same seed, count and rngSeed
// give the same sample in the same order.
std::vector<Mutant> SampleMutants(const std::vector<SeedFile>& seed, std::size_t count,
                                  std::uint64_t rngSeed) {
  std::vector<std::vector<Mutant>> candidates;
  std::vector<int> weights;
  int total = 0;
  for (const Kind& k : Kinds()) {
    candidates.push_back(CandidateMutants(k.kind.name, seed));
    // A kind without candidates gets weight 0, so it cannot be drawn; drawing from its empty pool
    // would divide by zero in Below.
    weights.push_back(candidates.back().empty() ? 0 : k.kind.weight);
    total += weights.back();
  }
  SplitMix rng{rngSeed};
  std::vector<Mutant> sample;
  std::set<std::pair<std::size_t, std::string>> seen;
  // A draw that repeats a mutant is drawn again; a kind whose candidates are all taken stops
  // being drawn.
  while (sample.size() < count && total > 0) {
    std::size_t k = 0;
    // Walks down the weights until pick falls within one. With weights 6, 5 and 5, a pick of 8
    // passes the first, leaving 2, and lands in the second. A weight of 0 is always stepped over,
    // and as pick is below total, k stays in range.
    for (int pick = static_cast<int>(rng.Below(static_cast<std::size_t>(total)));
         pick >= weights[k]; ++k)
      pick -= weights[k];
    std::vector<Mutant>& pool = candidates[k];
    const std::size_t i = rng.Below(pool.size());
    // The drawn mutant is taken out by moving the last one into its place. This keeps each draw
    // cheap and shuffles the pool in a way that depends only on the earlier draws.
    Mutant m = std::move(pool[i]);
    pool[i] = std::move(pool.back());
    pool.pop_back();
    if (pool.empty()) {
      // total must stay the sum of the weights, or the walk above could run past the end of the
      // list.
      total -= weights[k];
      weights[k] = 0;
    }
    // File and text identify a mutant, not its kind: when two kinds make the same text, the one
    // drawn first keeps it. Since every draw shrinks a pool, the loop ends even if all that is
    // left are repeats.
    if (seen.emplace(m.file, m.text).second) sample.push_back(std::move(m));
  }
  return sample;
}

// Lines count from 1. The table of line starts is built anew for each call, so for many offsets in
// one text it is cheaper to keep the table, as Add does.
std::size_t LineOf(std::string_view text, std::size_t offset) {
  return LineIn(LineStartsOf(text), offset);
}

}  // namespace qvr::testing
