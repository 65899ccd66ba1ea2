#include "checker/typeconst.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "checker/attributes.h"
#include "checker/pascal.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "scanner/templateindex.h"
#include "scanner/vocabulary.h"

namespace qvr {

namespace {

// Calls each(content) for the elements of name that the template holds whole and that begin
// with the upper-case tag, in order, each content as the generator's section takes it; the
// others begin in another letter case, which otherCase gets.
template <typename Each>
void ForEachContent(std::string_view text, const TagWords& tag, const EntryList& elements,
                    std::vector<std::size_t>& otherCase, Each each) {
  ForEachWholeEntry(text, elements.spans, [&](std::string_view element) {
    if (!element.starts_with(tag.marker)) {
      otherCase.push_back(static_cast<std::size_t>(element.data() - text.data()));
      return;
    }
    each(element, ElementContentView(element, tag.name));
  });
}

// The unit's section of these elements (any case, as the list loop takes them) holds nothing
// when every one's content is blank: "type" or "const" with no declaration after it does not
// compile. Told at each element of the upper-case tag whose tag is whole.
void CheckEmptySection(const TemplateModel& model, const TagWords& words, const EntryList& list,
                       Findings& findings) {
  const std::string_view name = words.name;
  const std::string_view text = model.Text();
  for (const std::string_view element : EntryTexts(text, list)) {
    if (!TrimView(ElementContentView(element, name)).empty()) return;
  }
  const std::string_view marker = words.marker;
  ForEachWholeEntry(text, list.spans, [&](std::string_view element) {
    if (!element.starts_with(marker)) return;
    const std::string_view opening = OpeningTag(element, name);
    const Tag tag = name == kTypeTag.name ? Tag::kType : Tag::kConst;
    if (opening.empty() || SwallowedMarkup(opening, tag) != std::string_view::npos) return;
    // Emptied as written: not one whose content the generator loses otherwise (a closing tag
    // in another case, which is told apart).
    const std::size_t closing = element.size() - words.closing.size();
    if (opening.size() > closing ||
        !TrimView(element.substr(opening.size(), closing - opening.size())).empty()) {
      return;
    }
    findings.Error(Check::kEmptySection, model.RangeOf(element.substr(0, marker.size())),
                   [](const Values& v) {
                     return "empty " + std::string(v.Text(0)) + " element: the unit's " +
                            std::string(v.Text(1)) +
                            " section gets no declaration, which does not compile; write its "
                            "declarations in it, or leave it out";
                   },
                   {name, tag == Tag::kType ? "type" : "const"});
  });
}

constexpr std::size_t npos = std::string_view::npos;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A Pascal comment that begins at i: the place of its last character (the line break after
// a "//" one, d.size() where it runs to the end) and whether it is closed; nothing for none.
std::optional<std::pair<std::size_t, bool>> CommentAt(std::string_view d, std::size_t i) {
  const char next = i + 1 < d.size() ? d[i + 1] : '\0';
  std::size_t end = npos;
  if (d[i] == '{') {
    end = d.find('}', i + 1);
  } else if (d[i] == '(' && next == '*') {
    end = d.find("*)", i + 2);
    if (end != npos) ++end;
  } else if (d[i] == '/' && next == '/') {
    return std::pair{std::min(d.find_first_of("\r\n", i), d.size()), true};
  } else {
    return std::nullopt;
  }
  return std::pair{end == npos ? d.size() : end, end != npos};
}

// The first markup in declarations, which the unit's section gets as written, outside Pascal's
// strings and comments: a closing tag ("</COMPONENT>", closing tags swapped), an opening tag
// ("<p>"), an HTML comment or a code-block marker, or a "<" that ends them (a bracket typed
// twice before the closing tag); npos for none. A "<" after a name, a ")", "]" or ">" is
// Pascal's (a generic type, a comparison).
std::size_t MarkupInDeclarations(std::string_view d) {
  std::size_t last = npos;  // the last character outside strings and comments, not a blank
  for (std::size_t i = 0; i < d.size(); ++i) {
    const char c = d[i];
    if (const auto comment = CommentAt(d, i)) {
      if (!comment->second) return npos;  // never closed: the compiler tells
      i = comment->first;
      continue;
    }
    if (c == '\'') {
      i = d.find('\'', i + 1);
      if (i == npos) return npos;
      continue;
    }
    if (static_cast<unsigned char>(c) <= ' ') continue;
    const std::size_t before = last;
    last = i;
    const char next = i + 1 < d.size() ? d[i + 1] : '\0';
    if (c != '<') continue;
    if (next == '/' || next == '!' || next == '%') return i;
    if (!IsLetter(next)) continue;
    const char prior = before == npos ? ' ' : d[before];
    if (IsIdentifierChar(prior) || prior == ')' || prior == ']' || prior == '>') continue;
    std::size_t end = i + 1;
    while (end < d.size() && IsIdentifierChar(d[end])) ++end;
    if (end < d.size() && (d[end] == '>' || d[end] == '/' || d[end] == ' ')) return i;
  }
  return last != npos && d[last] == '<' ? last : npos;
}

// The first and the last character of declarations outside Pascal's comments (a string is
// one, as written); npos for none.
std::pair<std::size_t, std::size_t> SignificantEnds(std::string_view d) {
  std::size_t first = npos, last = npos;
  for (std::size_t i = 0; i < d.size(); ++i) {
    if (const auto comment = CommentAt(d, i)) {
      if (!comment->second) return {npos, npos};  // never closed: the compiler tells
      i = comment->first;
      continue;
    }
    if (static_cast<unsigned char>(d[i]) <= ' ') continue;
    if (first == npos) first = i;
    last = i;
    if (d[i] == '\'') {
      i = d.find('\'', i + 1);
      if (i == npos) return {npos, npos};
      last = i;
    }
  }
  return {first, last};
}

// A TYPE or CONST element's content as its section takes it: after the section's keyword,
// which the unit writes itself, and before what follows the section (another element's
// content, the classes' "type"), so its last declaration ends with ";".
void CheckDeclarationsSyntax(const TemplateModel& model, std::string_view name,
                             std::string_view content, Findings& findings) {
  const auto [first, last] = SignificantEnds(content);
  if (first == npos) return;
  std::size_t end = first;
  while (end < content.size() && IsIdentifierChar(content[end])) ++end;
  const std::string_view word = content.substr(first, end - first);
  const bool keyword = end < content.size() && static_cast<unsigned char>(content[end]) <= ' ' &&
                       (EqualsFolded(word, "type") || EqualsFolded(word, "const") ||
                        EqualsFolded(word, "var") || EqualsFolded(word, "resourcestring"));
  if (!keyword && content[last] == ';') return;
  const std::string_view section = name == kTypeTag.name ? "type" : "const";
  findings.Error(Check::kDeclarationSyntax, model.RangeOf(keyword ? word : content.substr(last, 1)),
                 [](const Values& v) {
                   const std::string element = std::string(v.Text(0)) + " element";
                   if (v.Flag(3)) {
                     return "the " + element + " begins with \"" + std::string(v.Text(2)) +
                            "\", but the unit writes the line \"" + std::string(v.Text(1)) +
                            "\" before its content itself, which does not compile; leave it out";
                   }
                   return "the last declaration of the " + element +
                          " does not end with \";\", so it runs into what the unit writes "
                          "after it, which does not compile; end it with \";\"";
                 },
                 {name, section, word, std::size_t{keyword}});
}

// Markup in a TYPE or CONST element's content: the section gets it as written, which does not
// compile. Told once for each element.
bool CheckDeclarationsMarkup(const TemplateModel& model, std::string_view name,
                             std::string_view content, Findings& findings) {
  const std::size_t at = MarkupInDeclarations(content);
  if (at == npos) return false;
  std::size_t size = 1;
  while (at + size < content.size() && size < 12 && content[at + size] != '>' &&
         static_cast<unsigned char>(content[at + size]) > ' ') {
    ++size;
  }
  if (at + size < content.size() && content[at + size] == '>') ++size;
  findings.Error(Check::kMarkupInDeclarations, model.RangeOf(content.substr(at, size)),
                 [](const Values& v) {
                   const bool lone = v.Text(2).size() == 1;
                   return Quoted(v.Text(2)) + " in the " + std::string(v.Text(0)) +
                          " element is markup, which the unit's " + std::string(v.Text(1)) +
                          " section gets as written, so it does not compile" +
                          (lone ? std::string("; remove it")
                                : std::string(": is a closing tag missing, or two swapped?"));
                 },
                 {name, name == kTypeTag.name ? "type" : "const", content.substr(at, size)});
  return true;
}

}  // namespace

void CheckTypeAndConst(const TemplateModel& model, std::vector<std::size_t>& otherCase,
                       Findings& findings) {
  const std::string_view text = model.Text();
  if (!model.Index().types.empty())
    CheckEmptySection(model, kTypeTag, model.Index().types, findings);
  if (!model.Index().consts.empty()) {
    CheckEmptySection(model, kConstTag, model.Index().consts, findings);
  }
  std::unordered_map<std::string, std::string_view> types;  // by upper-case name
  ForEachContent(text, kTypeTag, model.Index().types, otherCase,
                 [&](std::string_view element, std::string_view content) {
                   CheckElementTag(model, element, Tag::kType, findings);
                   // Markup in it tells why the declarations do not end as they should.
                   if (!CheckDeclarationsMarkup(model, kTypeTag.name, content, findings)) {
                     CheckDeclarationsSyntax(model, kTypeTag.name, content, findings);
                   }
                   for (const Token& t : IdentifierTokens(content)) {
                     if (!t.declared) continue;
                     types.try_emplace(UpperCase(t.text), t.text);
                   }
                 });
  ForEachContent(
      text, kConstTag, model.Index().consts, otherCase,
      [&](std::string_view element, std::string_view content) {
        CheckElementTag(model, element, Tag::kConst, findings);
        if (!CheckDeclarationsMarkup(model, kConstTag.name, content, findings)) {
          CheckDeclarationsSyntax(model, kConstTag.name, content, findings);
        }
        if (types.empty()) return;
        for (const Token& t : IdentifierTokens(content)) {
          if (t.declared) continue;
          const auto type = types.find(UpperCase(t.text));
          if (type == types.end()) continue;
          findings
              .Error(Check::kConstBeforeType, model.RangeOf(t.text),
                     [](const Values& v) {
                       const std::string name(v.Text(0));
                       return name +
                              " is declared in a TYPE element, but the unit's const section stands "
                              "before its type section, so " +
                              name +
                              " is not known here: move this declaration into the TYPE element, "
                              "after " +
                              name + ", under a line \"const\"";
                     },
                     {t.text})
              .Note(model.RangeOf(type->second),
                    [](const Values& v) { return std::string(v.Text(0)) + " is declared here"; });
          break;  // one finding for each element
        }
      });
}

}  // namespace qvr
