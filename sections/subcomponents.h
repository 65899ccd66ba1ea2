// The statements that create, run and release one sub-component (one WEBCOMPONENT tag).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "scanner/templateindex.h"
#include "scanner/textsink.h"

namespace qvr {

// "f" + NAME + ".execute;", which runs the sub-component where its tag stands in a body.
std::string BuildSubcomponentExecute(std::string_view tag);
void AppendSubcomponentExecute(std::string& out, std::string_view tag);

// A tag's NAME and CLASS, read once for the class's constructor, destructor and Execute.
struct SubcomponentNames {
  std::string_view name, className;
};
SubcomponentNames ReadSubcomponentNames(std::string_view tag);
// Each tag's, in order, into names (one for each tag).
void ReadSubcomponentNames(EntryTexts tags, std::span<SubcomponentNames> names);
void AppendSubcomponentExecute(std::string& out, const SubcomponentNames& names);
// Its creation and start, for the constructor, and its release, for the destructor.
void AppendSubcomponentCreate(TextSink& out, const SubcomponentNames& names);
void AppendSubcomponentRelease(TextSink& out, const SubcomponentNames& names);

}  // namespace qvr
