#include "sections/preprocesstypeconst.h"

namespace qvr {

// Placeholder until the section builders land: gives nothing, so the unit frame stays exact.
std::string BuildTypeSection(std::string_view /*templateText*/) {
  return {};
}

std::string BuildConstSection(std::string_view /*templateText*/) {
  return {};
}

}  // namespace qvr
