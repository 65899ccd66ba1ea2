// Event types, fields and published properties from a component's EVENT tags.
#pragma once

#include "scanner/tagscanner.h"
#include "scanner/textsink.h"

namespace qvr {

// Each from the component's EVENT tags, one line per tag, in tag order.
void AppendEventTypes(TextSink& out, const TagTexts& eventTags);
void AppendEventFields(TextSink& out, const TagTexts& eventTags);
void AppendEventProperties(TextSink& out, const TagTexts& eventTags);

}  // namespace qvr
