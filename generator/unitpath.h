// Where the unit of a template goes: "QVR_WC" + base name + ".pas" beside the template.
// "\" and ":" delimit directories as in the template language's home platform, and "/" as
// on this one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qvr {

std::string_view DirectoryPart(std::string_view path);
std::string_view FileNamePart(std::string_view path);
std::string_view BaseName(std::string_view path);
std::string OutputPath(std::string_view templatePath);
// The template's base name in a unit's file name: "shop" of "QVR_WCshop.pas"; nothing for a
// file name that is no unit's.
std::optional<std::string_view> TemplateBaseOfUnit(std::string_view unitFileName);

}  // namespace qvr
