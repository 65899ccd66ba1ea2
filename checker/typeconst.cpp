#include "checker/typeconst.h"

#include <string>
#include <unordered_map>

#include "checker/attributes.h"
#include "checker/pascal.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"

namespace qvr {

namespace {

// Calls each(content) for the elements of name that the template holds whole and that begin
// with the upper-case tag, in order, each content as the generator's section takes it; the
// others begin in another letter case, which otherCase gets.
template <typename Each>
void ForEachContent(std::string_view text, std::string_view name, const EntryList& elements,
                    std::vector<std::size_t>& otherCase, Each each) {
  const std::string marker = std::string("<").append(name);
  ForEachWholeEntry(text, elements.spans, [&](std::string_view element) {
    if (!element.starts_with(marker)) {
      otherCase.push_back(static_cast<std::size_t>(element.data() - text.data()));
      return;
    }
    each(element, ElementContentView(element, name));
  });
}

}  // namespace

void CheckTypeAndConst(const TemplateModel& model, std::vector<std::size_t>& otherCase,
                       Findings& findings) {
  const std::string_view text = model.Text();
  std::unordered_map<std::string, std::string_view> types;  // by upper-case name
  ForEachContent(text, "TYPE", model.Index().types, otherCase,
                 [&](std::string_view element, std::string_view content) {
                   CheckElementTag(model, element, Tag::kType, findings);
                   for (const Token& t : IdentifierTokens(content)) {
                     if (!t.declared) continue;
                     types.try_emplace(UpperCase(t.text), t.text);
                   }
                 });
  ForEachContent(
      text, "CONST", model.Index().consts, otherCase,
      [&](std::string_view element, std::string_view content) {
        CheckElementTag(model, element, Tag::kConst, findings);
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
