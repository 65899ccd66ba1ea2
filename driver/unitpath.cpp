/*
 * Splits template paths into views of the caller's characters, which must outlive them, and builds
 * the unit's path beside its template.
 */
#include "driver/unitpath.h"

namespace qvr {

namespace {
constexpr std::string_view kDelimiters = "\\:/";
}

std::string_view DirectoryPart(std::string_view path) {
  const std::size_t d = path.find_last_of(kDelimiters);
  // The delimiter stays, so a file name can be appended directly.
  return d == std::string_view::npos ? std::string_view{} : path.substr(0, d + 1);
}

std::string_view FileNamePart(std::string_view path) {
  const std::size_t d = path.find_last_of(kDelimiters);
  return d == std::string_view::npos ? path : path.substr(d + 1);
}

std::string_view BaseName(std::string_view path) {
  const std::string_view name = FileNamePart(path);
  // Only the last dot counts: "x.y/a.b.tpl" gives "a.b".
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

// "d/a.tpl" becomes "d/QVR_WCa.pas".
std::string OutputPath(std::string_view templatePath) {
  std::string out(DirectoryPart(templatePath));
  out.append("QVR_WC").append(BaseName(templatePath)).append(".pas");
  return out;
}

}  // namespace qvr
