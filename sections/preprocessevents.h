// Event types, fields and published properties from a component's EVENT tags.
#pragma once

#include <string>
#include <string_view>

#include "scanner/linelist.h"

namespace qvr {

std::string BuildEventTypes(std::string_view component);
std::string BuildEventFields(std::string_view component);
std::string BuildEventProperties(std::string_view component);

}  // namespace qvr
