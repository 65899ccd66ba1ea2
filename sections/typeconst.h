// The unit-level type and const sections: the contents of every TYPE and CONST element.
#pragma once

#include "scanner/templateindex.h"
#include "scanner/textsink.h"

namespace qvr {

// "const" or "type" on a line, then the content of every element of the template, each
// followed by a line break; nothing without an element.
void AppendConstSection(TextSink& out, EntryTexts constElements);
void AppendTypeSection(TextSink& out, EntryTexts typeElements);

}  // namespace qvr
