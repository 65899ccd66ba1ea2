// The unit's uses clause, from the first COMPONENT tag and every WEBCOMPONENT tag's FILE.
#pragma once

#include <string>
#include <string_view>

namespace qvr {

std::string BuildUsesClause(std::string_view templateText);
std::string ListComponentUses(std::string_view templateText);
std::string ListSubcomponentUnits(std::string_view templateText);

}  // namespace qvr
