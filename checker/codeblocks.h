// A body as the translator writes it: the lines its line pass makes, with the declarations
// cut out as the translator cuts them and the sub-components run where their tags stand; what
// its code blocks and its markup lines become.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "checker/bodies.h"
#include "checker/findings.h"
#include "checker/model.h"
#include "scanner/tagscanner.h"

namespace qvr {

// Where a body ends, for the note of a code block never closed.
struct BodyEnd {
  Range place;
  std::string_view note;  // "" for none
};

// body is a view into the model's texts; subcomponents the spans in body of the WEBCOMPONENT
// tags the generator runs in it, sorted and disjoint; methods, for a component's own body, its
// method elements (nullptr for a method's body).
void CheckBody(const TemplateModel& model, std::string_view body,
               std::span<const Span> subcomponents, const BodyEnd& end, const MethodPlaces* methods,
               Findings& findings);

}  // namespace qvr
