#include "checker/varelements.h"

#include <algorithm>
#include <string>

#include "scanner/search.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"

namespace qvr {

namespace {

constexpr std::string_view kVarMarker = "<VAR";

void Ignored(Findings& findings, const ElementPlace& var, const ElementPlace& first) {
  findings
      .Error(var.open, "ignored-var",
             "only the first VAR element of a body declares its variables, so this one is cut "
             "out and declares nothing: move its declarations into the first one")
      .notes.push_back({first.open, "the first VAR element of this body"});
}

}  // namespace

void CheckVarElements(const Bodies& bodies, const std::vector<std::vector<ElementPlace>>& vars,
                      Findings& findings) {
  for (std::size_t c = 0; c < bodies.Components().size(); ++c) {
    const int component = static_cast<int>(c);
    const auto& own = vars[static_cast<std::size_t>(bodies.OwnBody(component))];
    // Execute's var section is the first VAR element of the whole component text.
    const ElementPlace* first = own.empty() ? nullptr : &own.front();
    std::string_view firstMethod;
    const auto& methods = bodies.Components()[c].methods;
    for (std::size_t m = 0; m < methods.size(); ++m) {
      const auto& inMethod =
          vars[static_cast<std::size_t>(bodies.MethodBody(component, static_cast<int>(m)))];
      for (std::size_t k = 1; k < inMethod.size(); ++k) {
        if (inMethod[k].exactClose) Ignored(findings, inMethod[k], inMethod[0]);
      }
      if (!inMethod.empty() && first != nullptr && inMethod[0].open < first->open) {
        first = &inMethod[0];
        firstMethod = AttributeView(OpeningTag(methods[m].element, "METHOD"), "NAME");
      }
    }
    if (own.empty()) continue;
    if (first != &own.front()) {
      findings
          .Error(own[0].open, "var-order",
                 "this VAR element does not declare the variables of Execute: Execute takes "
                 "the first VAR element of the component, which is the one of method " +
                     std::string(firstMethod) +
                     "; put the component's VAR element before its "
                     "methods")
          .notes.push_back({first->open, "the VAR element Execute takes"});
    }
    for (std::size_t k = 1; k < own.size(); ++k) {
      if (own[k].exactClose) Ignored(findings, own[k], own[0]);
    }
  }
}

void CheckHtmlVar(const TemplateModel& model, std::string_view content,
                  const std::vector<Span>& vars, const std::vector<MethodText>& methods,
                  Findings& findings) {
  std::size_t nextVar = 0;  // the next VAR element's marker, searched only when passed
  bool searched = false;
  for (const Span& s : vars) {
    if (content.compare(s.begin, kVarMarker.size(), kVarMarker) == 0) continue;
    const std::size_t at = model.OffsetOf(content.data() + s.begin);
    // The methods are cut out of a component's body with their own <var> elements.
    const auto method =
        std::upper_bound(methods.begin(), methods.end(), at,
                         [](std::size_t offset, const MethodText& m) { return offset < m.begin; });
    if (method != methods.begin() && at < std::prev(method)->end) continue;
    Finding& f = findings.Warning(
        at, "html-var",
        "the HTML element \"" + std::string(content.substr(s.begin, kVarMarker.size())) +
            "\" is cut out of the page like a VAR element, since a VAR element follows it in "
            "this body; put the VAR element before it");
    if (!searched || (nextVar != std::string_view::npos && nextVar < s.begin)) {
      nextVar = Find(content, kVarMarker, s.begin);
      searched = true;
    }
    if (nextVar != std::string_view::npos) {
      f.notes.push_back({model.OffsetOf(content.data() + nextVar), "the VAR element that follows"});
    }
  }
}

}  // namespace qvr
