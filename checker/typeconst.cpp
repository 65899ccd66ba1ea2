#include "checker/typeconst.h"

#include <string>
#include <unordered_map>

#include "checker/pascal.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"

namespace qvr {

namespace {

// The contents of the elements of name, in order, each with whether its tag is upper case.
std::vector<std::string_view> Contents(std::string_view text, std::string_view name,
                                       const EntryList& elements,
                                       std::vector<std::size_t>& otherCase) {
  std::vector<std::string_view> contents;
  const std::string marker = std::string("<").append(name);
  for (const std::string_view element : WholeEntries(text, elements.spans)) {
    if (!element.starts_with(marker)) {
      otherCase.push_back(static_cast<std::size_t>(element.data() - text.data()));
      continue;
    }
    contents.push_back(ElementContentView(element, name));
  }
  return contents;
}

}  // namespace

void CheckTypeAndConst(const TemplateModel& model, std::vector<std::size_t>& otherCase,
                       Findings& findings) {
  const std::string_view text = model.text;
  std::unordered_map<std::string, std::string_view> types;  // by upper-case name
  for (const std::string_view content : Contents(text, "TYPE", model.index.types, otherCase)) {
    for (const Token& t : IdentifierTokens(content)) {
      if (!t.declared) continue;
      types.try_emplace(UpperCase(t.text), t.text);
    }
  }
  for (const std::string_view content : Contents(text, "CONST", model.index.consts, otherCase)) {
    if (types.empty()) break;
    for (const Token& t : IdentifierTokens(content)) {
      if (t.declared) continue;
      const auto type = types.find(UpperCase(t.text));
      if (type == types.end()) continue;
      const std::string name(t.text);
      findings
          .Error(model.OffsetOf(t.text), "const-before-type",
                 name +
                     " is declared in a TYPE element, but the unit's const section stands "
                     "before its type section, so " +
                     name +
                     " is not known here: move "
                     "this declaration into the TYPE element, after " +
                     name + ", under a line \"const\"")
          .notes.push_back({model.OffsetOf(type->second), name + " is declared here"});
      break;  // one finding for each element
    }
  }
}

}  // namespace qvr
