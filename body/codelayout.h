// Puts every code-block marker on a line of its own and cuts markup before a block into
// short lines.
#pragma once

#include <string>
#include <string_view>

#include "scanner/linelist.h"

namespace qvr {

std::string LayoutCodeBlocks(std::string_view text);
std::string WrapMarkup(std::string_view text, int width);

}  // namespace qvr
