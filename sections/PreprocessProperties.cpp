#include "sections/PreprocessProperties.h"

namespace qvr {

// Placeholder until the section builders land: gives nothing, so the unit frame stays exact.
std::string BuildPropertyFields(std::string_view /*list*/) {
  return {};
}

std::string BuildPropertyDeclarations(std::string_view /*list*/) {
  return {};
}

std::string ListSubcomponents(std::string_view /*component*/) {
  return {};
}

std::string BuildSubcomponentFields(std::string_view /*component*/) {
  return {};
}

std::string BuildSubcomponentProperties(std::string_view /*component*/) {
  return {};
}

std::string BuildComponentPropertyFields(std::string_view /*component*/) {
  return {};
}

std::string BuildComponentProperties(std::string_view /*component*/) {
  return {};
}

}  // namespace qvr
