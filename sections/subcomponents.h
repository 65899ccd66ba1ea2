// The statements that create, run and release one sub-component (one WEBCOMPONENT tag).
#pragma once

#include <string>
#include <string_view>

namespace qvr {

std::string BuildSubcomponentExecute(std::string_view tag);
std::string BuildSubcomponentCreate(std::string_view tag);
std::string BuildSubcomponentRelease(std::string_view tag);

}  // namespace qvr
