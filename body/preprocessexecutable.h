// Turns a body of markup and code blocks into statements: write statements for markup lines,
// code lines copied, declarations cut out.
#pragma once

#include <string>
#include <string_view>

#include "scanner/linelist.h"

namespace qvr {

std::string TranslateBody(std::string_view body);
// TranslateBody(body) appended to out.
void AppendTranslatedBody(std::string& out, std::string_view body);
// Replaces every occurrence of the given WEBCOMPONENT tags in text by the statement that runs
// the sub-component: as a code block of its own in markup, as a code line inside a code block,
// by the block state at the tag's "<" (the walk of LayoutCodeBlocks). Occurrences are taken
// left to right and not rescanned. The tags are those ListEmptyTags gives: each begins with
// "<WEBCOMPONENT" and holds "/>" only at its end; a text of another shape is never found.
std::string PlaceSubcomponentCalls(std::string_view text, const LineList& tags);

}  // namespace qvr
