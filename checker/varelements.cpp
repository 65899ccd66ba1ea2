#include "checker/varelements.h"

#include <algorithm>
#include <string>

#include "scanner/search.h"

namespace qvr {

namespace {

constexpr std::string_view kVarMarker = "<VAR";

void Ignored(Findings& findings, const ElementPlace& var, const ElementPlace& first) {
  findings
      .Error(Check::kIgnoredVar, var.open,
             [](const Values&) {
               return std::string(
                   "only the first VAR element of a body declares its variables, so this one "
                   "is cut out and declares nothing: move its declarations into the first one");
             })
      .Note(first.open,
            [](const Values&) { return std::string("the first VAR element of this body"); });
}

}  // namespace

void VarElements::Closed(const ElementPlace& var, std::size_t method, std::string_view methodName,
                         Findings& findings) {
  if (method == ComponentView::kOwn) {
    if (!own_) {
      own_ = var;
    } else if (var.exactClose) {
      Ignored(findings, var, *own_);
    }
    return;
  }
  if (method != method_) {
    method_ = method;
    methodFirst_ = var;
    if (!earliest_ || var.open.begin < earliest_->open.begin) {
      earliest_ = var;
      earliestName_ = methodName;
    }
  } else if (var.exactClose) {
    Ignored(findings, var, *methodFirst_);
  }
}

void VarElements::Finish(std::size_t borrowedUse, Findings& findings) {
  if (!own_ && earliest_ && borrowedUse != ComponentView::kNone) {
    findings
        .Warning(Check::kBorrowedVar, earliest_->open,
                 [](const Values& v) {
                   return "the component has no VAR element of its own, so Execute takes the "
                          "first one of the component, this one of method " +
                          std::string(v.Text(0)) +
                          ", and its code names these variables too; give the component a VAR "
                          "element of its own before its methods";
                 },
                 {earliestName_})
        .Note(RangeAt(borrowedUse, 1),
              [](const Values&) { return std::string("Execute names one of them here"); });
    return;
  }
  if (!own_ || !earliest_ || earliest_->open.begin >= own_->open.begin) return;
  findings
      .Error(Check::kVarOrder, own_->open,
             [](const Values& v) {
               return "this VAR element does not declare the variables of Execute: Execute "
                      "takes the first VAR element of the component, which is the one of "
                      "method " +
                      std::string(v.Text(0)) +
                      "; put the component's VAR element before its methods";
             },
             {earliestName_})
      .Note(earliest_->open,
            [](const Values&) { return std::string("the VAR element Execute takes"); });
}

void CheckHtmlVar(const TemplateModel& model, std::string_view t,
                  const std::vector<std::size_t>& foldedVars,
                  const std::vector<MethodText>& methods, Findings& findings) {
  std::size_t nextVar = 0;  // the next VAR element's marker, searched only when passed
  bool searched = false;
  for (const std::size_t s : foldedVars) {
    const std::size_t at = model.OffsetOf(t.data() + s);
    // The methods are cut out of a component's body with their own <var> elements.
    const auto method = std::upper_bound(
        methods.begin(), methods.end(), at,
        [](std::size_t offset, const MethodText& m) { return offset < m.place.begin; });
    if (method != methods.begin() && at < std::prev(method)->place.end) continue;
    if (!searched || (nextVar != std::string_view::npos && nextVar < s)) {
      nextVar = Find(t, kVarMarker, s);
      searched = true;
    }
    Findings::Report report = findings.Warning(
        Check::kHtmlVar, model.RangeOf(t.substr(s, kVarMarker.size())),
        [](const Values& v) {
          return "the HTML element \"" + std::string(v.Text(0)) +
                 "\" is cut out of the page like a VAR element, since a VAR element follows "
                 "it in this body; put the VAR element before it";
        },
        {t.substr(s, kVarMarker.size())});
    if (nextVar != std::string_view::npos) {
      report.Note(model.RangeOf(t.substr(nextVar, kVarMarker.size())),
                  [](const Values&) { return std::string("the VAR element that follows"); });
    }
  }
}

}  // namespace qvr
