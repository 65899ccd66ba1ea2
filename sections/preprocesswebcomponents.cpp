#include "sections/preprocesswebcomponents.h"

namespace qvr {

// Placeholder until the section builders land: gives nothing, so the unit frame stays exact.
std::string BuildSubcomponentExecute(std::string_view /*tag*/) {
  return {};
}

std::string BuildSubcomponentCreate(std::string_view /*tag*/) {
  return {};
}

std::string BuildSubcomponentRelease(std::string_view /*tag*/) {
  return {};
}

}  // namespace qvr
