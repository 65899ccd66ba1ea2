#include "body/codelayout.h"

namespace qvr {

// Placeholder until the body builders land: gives nothing, so the unit frame stays exact.
std::string LayoutCodeBlocks(std::string_view /*text*/) {
  return {};
}

std::string WrapMarkup(std::string_view /*text*/, int /*width*/) {
  return {};
}

}  // namespace qvr
