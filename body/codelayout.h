// Puts every code-block marker on a line of its own and cuts markup before a block into
// short lines.
#pragma once

#include <string>
#include <string_view>

namespace qvr {

// The code-block markers; blocks do not nest, so inside a block "<%" is text, in markup "%>".
inline constexpr std::string_view kCodeBlockOpen = "<%";
inline constexpr std::string_view kCodeBlockClose = "%>";

std::string LayoutCodeBlocks(std::string_view text);
std::string WrapMarkup(std::string_view text, int width);

}  // namespace qvr
