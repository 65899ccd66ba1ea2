#include "body/preprocessmethods.h"

namespace qvr {

// Placeholder until the body builders land: gives nothing, so the unit frame stays exact.
std::string BuildMethodHeader(std::string_view /*className*/, std::string_view /*element*/) {
  return {};
}

std::string BuildMethodDeclarations(std::string_view /*componentText*/) {
  return {};
}

std::string BuildMethodImplementations(std::string_view /*className*/, std::string_view /*componentText*/) {
  return {};
}

}  // namespace qvr
