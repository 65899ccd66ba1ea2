// Assembles a generated unit from a whole template: its frame, sections and classes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "scanner/tagscanner.h"
#include "scanner/textsink.h"
#include "scanner/texttrace.h"

namespace qvr {

// The unit, appended piece by piece as it is made: every line ends with CR LF.
void BuildUnit(TextSink& out, std::string_view baseName, std::string_view templateText);
// The implicit main component's text as the unit reads it: the text outside the component
// elements dressed as a COMPONENT element of class _QVRMain; empty when that text holds only
// spaces and line breaks. With a trace, says where its pieces come from (Place is the
// caller's).
std::string MainComponentText(std::string_view templateText, const EntryList& components,
                              TracedCopy* trace = nullptr);
// A template in a block the build may use up: its size bytes are the template, and the block
// holds capacity bytes, at least kMainComponentDress more than size.
struct TemplateBlock {
  char* data;
  std::size_t size;
  std::size_t capacity;
};
inline constexpr std::size_t kMainComponentDress = 64;
// The same unit from a block, which the build may rearrange: the implicit main component is
// then made in the block, with the component elements moved out (when they are the smaller
// part), so a template of outside text is never held twice. The block no longer holds the
// template afterwards.
void BuildUnit(TextSink& out, std::string_view baseName, TemplateBlock block);
// True when the text outside the component elements makes the implicit main component: it
// holds more than spaces and line breaks.
bool HasMainComponent(std::string_view outside);

}  // namespace qvr
