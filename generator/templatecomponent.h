// Assembles a generated unit, and declares and implements one class per component.
#pragma once

#include <string>
#include <string_view>

#include "scanner/linelist.h"

namespace qvr {

// Returns the whole unit with CR LF line breaks; text outside the components becomes one more
// class, placed last.
std::string BuildUnit(std::string_view baseName, std::string_view templateText);
std::string WrapMainComponent(std::string_view className, std::string_view text);

// These take the class name from the argument, not from the text's CLASS attribute, and each call
// scans componentText anew.
std::string BuildClassDeclaration(std::string_view className, std::string_view componentText);
std::string BuildClassImplementation(std::string_view className, std::string_view componentText);
std::string BuildConstructor(std::string_view className, std::string_view componentText);
std::string BuildDestructor(std::string_view className, std::string_view componentText);
std::string BuildExecute(std::string_view className, std::string_view componentText);

}  // namespace qvr
