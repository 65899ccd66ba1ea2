#include "sections/PreprocessUses.h"

namespace qvr {

// Placeholder until the section builders land: gives nothing, so the unit frame stays exact.
std::string BuildUsesClause(std::string_view /*templateText*/) {
  return {};
}

std::string ListComponentUses(std::string_view /*templateText*/) {
  return {};
}

std::string ListSubcomponentUnits(std::string_view /*templateText*/) {
  return {};
}

}  // namespace qvr
