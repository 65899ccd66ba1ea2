/*
 * Cuts paths at their last delimiter and turns a template's path into its unit's and a unit's file
 * name back into the base name. All but OutputPath return views into the caller's string, which
 * must outlive them.
 */
#include "generator/unitpath.h"

#include "scanner/vocabulary.h"

namespace qvr {

namespace {
constexpr std::string_view kDelimiters = "\\:/";
}

std::string_view DirectoryPart(std::string_view path) {
  const std::size_t d = path.find_last_of(kDelimiters);
  return d == std::string_view::npos ? std::string_view{} : path.substr(0, d + 1);
}

std::string_view FileNamePart(std::string_view path) {
  const std::size_t d = path.find_last_of(kDelimiters);
  return d == std::string_view::npos ? path : path.substr(d + 1);
}

std::string_view BaseName(std::string_view path) {
  const std::string_view name = FileNamePart(path);
  // The dot is sought in the name alone, so that of "my.site/shop" is not taken for an
  // extension's.
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

std::string OutputPath(std::string_view templatePath) {
  std::string out(DirectoryPart(templatePath));
  out.append(kUnitPrefix).append(BaseName(templatePath)).append(kUnitExtension);
  return out;
}

std::optional<std::string_view> TemplateBaseOfUnit(std::string_view unitFileName) {
  // At least one byte must remain between prefix and extension, so "QVR_WC.pas" gives nothing.
  if (unitFileName.size() <= kUnitPrefix.size() + kUnitExtension.size() ||
      !unitFileName.starts_with(kUnitPrefix) || !unitFileName.ends_with(kUnitExtension)) {
    return std::nullopt;
  }
  return unitFileName.substr(kUnitPrefix.size(),
                             unitFileName.size() - kUnitPrefix.size() - kUnitExtension.size());
}

}  // namespace qvr
