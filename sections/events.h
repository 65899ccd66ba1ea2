// Event types, fields and published properties from a component's EVENT tags.
#pragma once

#include "scanner/templateindex.h"
#include "scanner/textsink.h"

namespace qvr {

// Each from the component's EVENT tags, one line per tag, in tag order.
void AppendEventTypes(TextSink& out, EntryTexts eventTags);
void AppendEventFields(TextSink& out, EntryTexts eventTags);
void AppendEventProperties(TextSink& out, EntryTexts eventTags);

}  // namespace qvr
