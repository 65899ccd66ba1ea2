// Turns a body of markup and code blocks into statements: write statements for markup lines,
// code lines copied, declarations cut out.
#pragma once

#include <string>
#include <string_view>

namespace qvr {

// The statements of body appended to out, each a whole line.
void AppendTranslatedBody(std::string& out, std::string_view body);

}  // namespace qvr
