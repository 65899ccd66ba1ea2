#include "checker/check.h"

#include <algorithm>
#include <optional>

#include "checker/attributes.h"
#include "checker/bodies.h"
#include "checker/codeblocks.h"
#include "checker/elements.h"
#include "checker/members.h"
#include "checker/model.h"
#include "checker/tags.h"
#include "checker/typeconst.h"
#include "checker/unitnames.h"
#include "checker/varelements.h"
#include "scanner/linebreaks.h"
#include "scanner/tagscanner.h"

namespace qvr {

namespace {

struct Range {
  std::size_t begin, end;
};

// Where the template's stretches of a component text stand: views into the model's texts.
Range PlaceOf(const TemplateModel& model, std::string_view inside) {
  return {model.OffsetOf(inside), model.OffsetOf(inside.data() + inside.size() - 1) + 1};
}

bool StartsWithTag(std::string_view text, Tag tag) {
  const std::string_view name = NameOf(tag);
  if (text.size() <= name.size() || text[0] != '<' || text.compare(1, name.size(), name) != 0) {
    return false;
  }
  const char after = text[1 + name.size()];
  return !((after >= 'A' && after <= 'Z') || (after >= 'a' && after <= 'z') ||
           (after >= '0' && after <= '9') || after == '_' || after == '-');
}

// A tag whose quotes do not pair up, where a value runs on into the next attribute.
bool RunOn(const TemplateModel& model, std::string_view written, Tag tag, Findings& findings) {
  std::string message;
  const std::size_t at = RunOnInto(written, tag, message);
  if (at == std::string_view::npos) return false;
  findings.Error(model.OffsetOf(written.data() + at), "attribute-syntax", std::move(message));
  return true;
}

// An element the list loop takes: its opening tag, with its attributes.
void CheckElementTag(const TemplateModel& model, std::string_view element, Tag tag,
                     Findings& findings) {
  if (!StartsWithTag(element, tag)) return;  // another case or a longer name: reported apart
  const std::string_view opening = OpeningTag(element, NameOf(tag));
  if (opening.empty()) {
    const std::string_view written = element.substr(0, element.find('>') + 1);
    if (RunOn(model, written, tag, findings)) return;
    findings.Error(model.OffsetOf(element), "unterminated-tag",
                   std::string(NameOf(tag)) +
                       " tag never ends: no \">\" follows outside double quotes, so the "
                       "generator reads none of its attributes and no content; a closing "
                       "quote is missing");
    return;
  }
  CheckAttributes(model, tag, opening, findings);
}

// A self-closing tag the list loop takes: from its marker to the first "/>".
void CheckSelfClosingTag(const TemplateModel& model, std::string_view tagText, Tag tag,
                         Findings& findings) {
  if (!StartsWithTag(tagText, tag)) return;
  const std::string name(NameOf(tag));
  const std::string_view opening = OpeningTag(tagText, name);
  if (opening.empty()) {
    if (RunOn(model, tagText, tag, findings)) return;
    findings.Error(model.OffsetOf(tagText), "unterminated-tag",
                   "the double quotes of this " + name +
                       " tag do not pair up before its "
                       "\"/>\", so the generator reads none of its attributes: a closing quote is "
                       "missing, or a value holds \"/>\"");
    return;
  }
  if (opening.size() < tagText.size()) {
    findings
        .Error(model.OffsetOf(opening.data() + opening.size() - 1), "self-closing",
               name +
                   " tag ends with \">\" where \"/>\" is needed: the generator takes the "
                   "text up to the next \"/>\" as part of the tag and cuts it out of the "
                   "page; write \"/>\"")
        .notes.push_back({model.OffsetOf(tagText.data() + tagText.size() - 2),
                          "the generator's " + name + " tag ends here"});
  }
  CheckAttributes(model, tag, opening, findings);
}

// The content the generator translates into Execute.
std::string_view ExecuteContent(const ComponentText& c) {
  if (!c.main) return ElementContentView(c.text, "COMPONENT");
  return c.text.substr(0, c.text.find("</COMPONENT>"));
}

// The component's own lists, as spans of its Execute content, where the list loops take the
// same from both: when no marker stands in the opening tag, since the content is the component
// text without its opening and closing tags (or, for the main component, the whole outside
// text). Spans entirely inside the content are kept; nothing else.
std::optional<BodyLists> ComponentLists(const ComponentText& c, const ComponentBodies& b,
                                        std::string_view content) {
  const auto shift = static_cast<std::size_t>(content.data() - c.text.data());
  if (c.main ? content.size() != c.text.size()
             : c.text.substr(1, shift - 1).find('<') != std::string_view::npos) {
    return std::nullopt;
  }
  const auto inside = [&](const std::vector<Span>& spans) {
    std::vector<Span> out;
    for (const Span& s : spans) {
      if (s.begin >= shift && s.end <= shift + content.size()) {
        out.push_back({s.begin - shift, s.end - shift});
      }
    }
    return out;
  };
  BodyLists lists;
  lists.events = inside(b.eventSpans);
  lists.methods = inside(b.methodSpans);
  lists.subcomponents = inside(b.subcomponentSpans);
  return lists;
}

struct Listed {
  std::vector<Range> events, subcomponents;
  std::vector<std::size_t> otherCase;  // elements the list loops take from a tag in another case
};

void CheckComponent(const TemplateModel& model, const ComponentText& c, const ComponentBodies& b,
                    Declarations& unit, Listed& listed, Findings& findings) {
  CheckComponentMembers(model, c, b, unit, findings);
  if (!c.main) CheckElementTag(model, c.text, Tag::kComponent, findings);
  for (const Span& s : b.methodSpans) {
    if (!c.text.substr(s.begin).starts_with("<METHOD")) {
      listed.otherCase.push_back(model.OffsetOf(c.text.data() + s.begin));
    }
  }
  for (const std::string_view e : b.events) {
    CheckSelfClosingTag(model, e, Tag::kEvent, findings);
    listed.events.push_back(PlaceOf(model, e));
  }
  for (const std::string_view w : b.subcomponents) {
    CheckSelfClosingTag(model, w, Tag::kWebComponent, findings);
    listed.subcomponents.push_back(PlaceOf(model, w));
  }
  const std::string_view content = ExecuteContent(c);
  if (!content.empty()) {
    const std::optional<BodyLists> known = ComponentLists(c, b, content);
    const BodyLists lists = ListsOf(content, known ? &*known : nullptr);
    CheckBody(model, content, c.main ? "" : "the COMPONENT element ends here", lists, findings);
    CheckHtmlVar(model, content, lists.vars, b.methods, findings);
  }
  for (const MethodText& m : b.methods) {
    CheckElementTag(model, m.element, Tag::kMethod, findings);
    const std::string_view body = ElementContentView(m.element, "METHOD");
    if (body.empty()) continue;
    const BodyLists lists = ListsOf(body);
    CheckBody(model, body, "the METHOD element ends here", lists, findings);
    CheckHtmlVar(model, body, lists.vars, {}, findings);
  }
}

bool Inside(const std::vector<Range>& ranges, std::size_t offset) {
  const auto after = std::upper_bound(ranges.begin(), ranges.end(), offset,
                                      [](std::size_t o, const Range& r) { return o < r.begin; });
  return after != ranges.begin() && offset < std::prev(after)->end;
}

// What the tag marks say by themselves, once the list loops have told what they take.
void CheckMarks(std::string_view text, const std::vector<TagMark>& marks, Listed& listed,
                Findings& findings) {
  std::sort(listed.otherCase.begin(), listed.otherCase.end());
  std::vector<std::size_t> lastClosing(kTagNames.size(), 0);
  std::vector<bool> closed(kTagNames.size(), false);
  for (const TagMark& m : marks) {
    if (!IsFoldedClosing(m)) continue;
    lastClosing[static_cast<std::size_t>(m.tag)] = m.offset;
    closed[static_cast<std::size_t>(m.tag)] = true;
  }
  const std::size_t lastSelfClose = text.rfind("/>");
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const TagMark& m = marks[i];
    if (m.closing) continue;
    const std::size_t next = i + 1 < marks.size() ? marks[i + 1].offset : text.size();
    const auto t = static_cast<std::size_t>(m.tag);
    // Made into strings only for a finding: most marks are tags written as they should be.
    const std::string_view nameView = NameOf(m.tag);
    const std::string_view written = text.substr(m.offset, m.nameEnd - m.offset);
    const auto nameText = [&] { return std::string(nameView); };
    if (m.spelling == Spelling::kRunsOn) {
      const bool taken = IsSelfClosing(m.tag)
                             ? lastSelfClose != std::string_view::npos && lastSelfClose > m.offset
                             : closed[t] && lastClosing[t] > m.offset;
      if (taken) {
        findings.Error(m.offset, "tag-prefix",
                       Quoted(written) + " is read as " + (m.tag == Tag::kEvent ? "an " : "a ") +
                           nameText() +
                           " tag: tag names match as prefixes; write markup tags in lower case");
      }
    } else if (m.spelling == Spelling::kOtherCase && m.tag != Tag::kVar) {
      const std::string meant = std::string("<").append(nameView);
      if (std::binary_search(listed.otherCase.begin(), listed.otherCase.end(), m.offset)) {
        findings.Error(m.offset, "tag-case",
                       Quoted(written) + " is taken for a " + nameText() +
                           " element only in part: the element is listed ignoring case, but "
                           "what it holds is read from upper-case tags only; write " +
                           Quoted(meant));
      } else if (WritesAttributeInUpperCase(text, m, next)) {
        findings.Warning(m.offset, "tag-case",
                         Quoted(written) +
                             " is no tag of the generator, which takes tag names "
                             "in upper case only, so it is written into the page; write " +
                             Quoted(meant));
      }
    } else if (m.spelling == Spelling::kSlip && IsSelfClosing(m.tag)) {
      findings.Warning(m.offset, "unknown-tag",
                       "unknown tag " + Quoted(written) + ": did you mean " +
                           Quoted(std::string("<").append(nameView)) +
                           "? The generator writes it into the page as "
                           "markup");
    } else if (m.spelling == Spelling::kExact && IsSelfClosing(m.tag)) {
      const std::vector<Range>& taken = m.tag == Tag::kEvent ? listed.events : listed.subcomponents;
      if (Inside(taken, m.offset)) continue;
      const std::size_t gt = text.substr(0, next).find('>', m.nameEnd);
      findings.Error(gt == std::string_view::npos ? m.offset : gt, "self-closing",
                     nameText() +
                         " tag does not end with \"/>\" and no \"/>\" follows, so the "
                         "generator takes it for no tag and writes it into the page; end it "
                         "with \"/>\"");
    }
  }
}

}  // namespace

CheckResult CheckTemplate(std::string_view path, std::string bytes, const FilesBeside* beside) {
  Findings findings;
  const std::size_t size = bytes.size();
  const std::size_t loaded = NormalizedSize(bytes);
  CheckNulByte(bytes, loaded, findings);
  bytes.resize(std::max(size, loaded));
  NormalizeInPlace(bytes.data(), size, loaded);
  bytes.resize(loaded);
  const TemplateModel model(std::move(bytes));
  const std::string_view text = model.text;
  CheckUnitName(path, findings);
  CheckUnitFileName(path, beside, findings);

  const std::vector<TagMark> marks = ScanTags(text);
  const Bodies bodies(model);
  const auto vars = CheckElementPairs(text, marks, bodies, findings);

  Listed listed;
  for (const ComponentText& c : model.components) {
    if (!c.main && !c.text.starts_with("<COMPONENT")) {
      listed.otherCase.push_back(model.OffsetOf(c.text));
    }
  }
  CheckTypeAndConst(model, listed.otherCase, findings);
  Declarations unit;
  for (std::size_t c = 0; c < model.components.size(); ++c) {
    CheckComponent(model, model.components[c], bodies.Components()[c], unit, listed, findings);
  }
  CheckVarElements(bodies, vars, findings);
  CheckUses(path, model, beside, findings);
  const auto byBegin = [](const Range& a, const Range& b) { return a.begin < b.begin; };
  std::sort(listed.events.begin(), listed.events.end(), byBegin);
  std::sort(listed.subcomponents.begin(), listed.subcomponents.end(), byBegin);
  CheckMarks(text, marks, listed, findings);
  std::vector<Finding> sorted = std::move(findings).Sorted();
  for (Finding& f : sorted) {
    f.offset = OnItsLine(text, f.offset);
    for (Note& n : f.notes) n.offset = OnItsLine(text, n.offset);
  }
  return {std::move(sorted), LineStarts(text)};
}

std::string FormatFindings(std::string_view path, const CheckResult& result) {
  std::string out;
  for (const Finding& f : result.findings) out.append(FormatFinding(path, result.lineStarts, f));
  return out;
}

}  // namespace qvr
