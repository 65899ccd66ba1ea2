// The unit-level type and const sections: the contents of every TYPE and CONST element.
#pragma once

#include <string>
#include <string_view>

namespace qvr {

std::string BuildTypeSection(std::string_view templateText);
std::string BuildConstSection(std::string_view templateText);

}  // namespace qvr
