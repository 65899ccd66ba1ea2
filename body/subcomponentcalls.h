// Sub-component calls placed where their tags stand in a body, before it is translated.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scanner/tagscanner.h"
#include "scanner/textsink.h"
#include "scanner/texttrace.h"
#include "sections/subcomponents.h"

namespace qvr {

// Replaces every occurrence of the given WEBCOMPONENT tags in text by the statement that runs
// the sub-component: as a code block of its own in markup, as a code line inside a code block,
// by the block state at the tag's "<" (the walk of LayoutCodeBlocks). Occurrences are taken
// left to right and not rescanned. The tags are those ListEmptyTags gives: each begins with
// "<WEBCOMPONENT" and holds "/>" only at its end; a text of another shape is never found.
// With a trace, says where the result's stretches come from in text (Place is the caller's).
std::string PlaceSubcomponentCalls(std::string_view text, const std::vector<std::string_view>& tags,
                                   TracedCopy* trace = nullptr);
// The same when the tags are the list loop's entries over text itself, none joined, as places
// in text: then each of them is an occurrence that is replaced, and there is no other, so no
// search is needed.
std::string PlaceListedCalls(std::string_view text, const EntrySpans& tags,
                             TracedCopy* trace = nullptr);
// The same with each tag's NAME already read (names[k] of tags[k]), as the class being
// implemented has them for its constructor.
std::string PlaceListedCalls(std::string_view text, const EntrySpans& tags,
                             std::span<const SubcomponentNames> names, TracedCopy* trace = nullptr);

// The text that place(trace) makes, read by use(text) while it is known to out's trace.
template <typename Place, typename Use>
void WithPlacedCalls(TextSink& out, Place place, Use use) {
  TracedCopy trace(out.Trace());
  const std::string placed = place(trace.Tracing() ? &trace : nullptr);
  trace.Place(placed);
  use(std::string_view(placed));
}

}  // namespace qvr
