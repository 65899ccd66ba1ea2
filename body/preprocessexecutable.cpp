#include "body/preprocessexecutable.h"

namespace qvr {

// Placeholder until the body builders land: gives nothing, so the unit frame stays exact.
std::string TranslateBody(std::string_view /*body*/) {
  return {};
}

std::string PlaceSubcomponentCalls(std::string_view /*text*/, const LineList& /*tags*/) {
  return {};
}

}  // namespace qvr
