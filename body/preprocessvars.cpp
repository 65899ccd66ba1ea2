#include "body/preprocessvars.h"

namespace qvr {

// Placeholder until the body builders land: gives nothing, so the unit frame stays exact.
std::string BuildVarBlock(std::string_view /*text*/) {
  return {};
}

}  // namespace qvr
namespace qvr { void ListVarDeclarations(std::string_view /*text*/, LineList& /*list*/) {} }
