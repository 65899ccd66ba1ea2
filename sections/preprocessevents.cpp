#include "sections/preprocessevents.h"

namespace qvr {

// Placeholder until the section builders land: gives nothing, so the unit frame stays exact.
std::string BuildEventTypes(std::string_view /*component*/) {
  return {};
}

std::string BuildEventFields(std::string_view /*component*/) {
  return {};
}

std::string BuildEventProperties(std::string_view /*component*/) {
  return {};
}

}  // namespace qvr
