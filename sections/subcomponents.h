// The statements that create, run and release one sub-component (one WEBCOMPONENT tag).
#pragma once

#include <string>
#include <string_view>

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
void AppendSubcomponentExecute(std::string& out, const SubcomponentNames& names);
// Its creation and start, for the constructor, and its release, for the destructor.
void AppendSubcomponentCreate(TextSink& out, const SubcomponentNames& names);
void AppendSubcomponentRelease(TextSink& out, const SubcomponentNames& names);

}  // namespace qvr
