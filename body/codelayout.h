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
// Appends text with a line break after every width-1 characters that do not end inside a tag
// (the markup before a code block is cut so, with width 40).
void AppendWrapped(std::string& out, std::string_view text, int width);

}  // namespace qvr
