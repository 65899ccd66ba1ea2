// Documents are named by URIs; the checker, the unit and the files beside want paths.
#pragma once

#include <string>
#include <string_view>

namespace qvr {

// The path of a file URI ("file:///home/me/shop%20page.tpl" gives "/home/me/shop page.tpl"),
// percent escapes decoded; "" for any other URI, or a file URI of another host.
std::string PathOfUri(std::string_view uri);
// The name a document without a path is checked under: its URI's last segment, decoded.
std::string NameOfUri(std::string_view uri);

}  // namespace qvr
