// The unit's own name, the units its uses clause names, and the bytes the generator drops.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "checker/findings.h"
#include "checker/model.h"

namespace qvr {

// The template's base name must make a Pascal unit name.
void CheckUnitName(std::string_view path, Findings& findings);

// The USES of the first COMPONENT tag, USES elsewhere, and every WEBCOMPONENT's FILE. siblings
// are the names of the files beside the template (nullptr when they are not known): a FILE
// is expected to name one of them, a template or its unit.
void CheckUses(std::string_view path, const TemplateModel& model,
               const std::vector<std::string>* siblings, Findings& findings);

// The first NUL byte of the file's bytes, from which on the generator reads nothing.
void CheckNulByte(std::string_view bytes, const TemplateModel& model, Findings& findings);

}  // namespace qvr
