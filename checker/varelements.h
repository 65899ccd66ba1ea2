// VAR elements: which one gives a body its var section, and HTML's <var> where the list loop
// takes it for one.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "checker/bodies.h"
#include "checker/elements.h"
#include "checker/findings.h"
#include "checker/model.h"

namespace qvr {

// The VAR elements of one component, told in order as the pairing closes them: only the first
// of a body declares its variables, and Execute takes the first of the whole component text,
// methods included.
class VarElements {
 public:
  // A VAR element of the component's own body (method MethodPlaces::kOwn) or of a method,
  // whose NAME is methodName. The first of a body gives the body's var section: its
  // declarations are checked.
  void Closed(const TemplateModel& model, const ElementPlace& var, std::size_t method,
              std::string_view methodName, Findings& findings) {
    // A later one of the component's own body past the findings' limit is only counted: a body
    // of a million VAR elements comes here for each.
    if (method == MethodPlaces::kOwn && own_ && var.exactClose && !findings.Keeps(var.open.begin)) {
      findings.Count(Check::kIgnoredVar, Severity::kError);
      return;
    }
    ClosedAny(model, var, method, methodName, findings);
  }
  // At the component's end; borrowedUse where Execute's code names a variable of the first
  // method's VAR element, MethodPlaces::kNone for none.
  void Finish(std::size_t borrowedUse, Findings& findings);

 private:
  void ClosedAny(const TemplateModel& model, const ElementPlace& var, std::size_t method,
                 std::string_view methodName, Findings& findings);
  std::optional<ElementPlace> own_;           // the first of the component's own body
  std::size_t method_ = MethodPlaces::kNone;  // the method whose first one is methodFirst_
  std::optional<ElementPlace> methodFirst_;
  std::optional<ElementPlace> earliest_;  // the first of every method's first ones
  std::string_view earliestName_;
};

// The declarations of a VAR element's content (a view into the template) as the var section
// writes them, each "names: type": one that does not begin with a name, lacks its ":", has a
// second one or a "," after its type (a ";" missing, or written ","), ends in a "<", or holds a
// "//" comment, which takes in the rest of it once its line breaks are deleted.
void CheckVarDeclarations(const TemplateModel& model, std::string_view content, Findings& findings);

// HTML's <var> in a body, cut out of the page where a VAR element follows it: t is the body as
// the translator takes it (a view into the model's texts), foldedVars where its VAR elements
// begin with a marker in another case, and methods the method elements of a component body
// (which the generator cuts out with it), nullptr for a method's body.
void CheckHtmlVar(const TemplateModel& model, std::string_view t,
                  const std::vector<std::size_t>& foldedVars, const MethodPlaces* methods,
                  Findings& findings);

}  // namespace qvr
