// A body as the translator writes it: the lines its line pass makes, with the declarations
// cut out as the translator cuts them and the sub-components run where their tags stand; what
// its code blocks and its markup lines become.
#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "checker/bodies.h"
#include "checker/findings.h"
#include "checker/model.h"
#include "scanner/placelist.h"
#include "scanner/tagscanner.h"

namespace qvr {

// Where a body ends, for the note of a code block never closed; for a method's body, where a
// block never closed disturbs its component's text: the component's layout reads on in code up
// to the next "%>" there, so a "<%" before it (its offset in the template) goes into the page.
struct BodyEnd {
  Range place;
  std::string_view note;                         // "" for none
  std::function<std::size_t()> componentDamage;  // -1 for none; asked only for such a block
};

// The variables a method's VAR element declares that Execute takes too, when the component
// has no VAR element of its own before it; views into the template.
struct BorrowedNames {
  std::vector<std::string_view> names;
  bool Names(std::string_view word) const;  // ignoring case, as Pascal does
};

// body is a view into the model's texts; runs the stretches of TrimView(body) that the
// WEBCOMPONENT tags the generator runs in it stand in, tags that touch or hold each other
// being one; methods, for a component's own body, its
// method elements (nullptr for a method's body); borrowed, for Execute, what it declares of a
// method's VAR element. Gives the template offset where the body's code first names one of
// borrowed, or -1. outside: body is the implicit main component's beside written ones, whose
// members, when it writes nothing, were meant for one of them. places, when known, are those of
// kBodyTexts in TrimView(body), from the component's walk.
std::size_t CheckBody(const TemplateModel& model, std::string_view body, const SpanList& runs,
                      const BodyEnd& end, const MethodPlaces* methods,
                      const BorrowedNames& borrowed, Findings& findings, bool outside = false,
                      const BodyPlaces* places = nullptr);

}  // namespace qvr
