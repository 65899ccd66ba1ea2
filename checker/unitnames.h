// The unit's own name, the units its uses clause names, and the bytes the generator drops.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "checker/findings.h"
#include "checker/model.h"

namespace qvr {

// The template's base name must make a Pascal unit name.
void CheckUnitName(std::string_view path, Findings& findings);

// The files of one directory, for the FILE values of the templates in it: a FILE is expected
// to name a template there (of any extension) or its unit. Made once for all templates of the
// directory; what it tells of a FILE value is kept for the next template that names it.
class FilesBeside {
 public:
  // longestName: the longest file name the directory takes (pathconf's NAME_MAX), 0 when it
  // is not known.
  explicit FilesBeside(std::vector<std::string> names, std::size_t longestName = 0);
  FilesBeside(const FilesBeside&) = delete;
  FilesBeside& operator=(const FilesBeside&) = delete;

  // "" when file names a template or unit here; else what to tell, with the near miss when
  // there is one other than self, the template's own file name.
  std::string Missing(std::string_view file, std::string_view self) const;
  std::size_t LongestName() const { return longestName_; }

 private:
  struct Look {
    bool found = false;
    std::pair<std::string_view, std::string_view> near;  // base name and file name
    bool caseOnly = false;                               // near differs only in case
  };
  const Look& LookFor(std::string_view file) const;

  std::vector<std::string> names_;
  std::size_t longestName_;
  std::vector<std::string_view> units_;  // base names of the units QVR_WC + base + ".pas"
  std::vector<std::pair<std::string_view, std::string_view>> templates_;  // base, file name
  mutable std::unordered_map<std::string, Look> looked_;
};

// The unit's file name must fit in the template's directory, or the generator cannot create
// the unit; beside is nullptr when the directory is not known.
void CheckUnitFileName(std::string_view path, const FilesBeside* beside, Findings& findings);

// The USES of the first COMPONENT tag, USES elsewhere, and every WEBCOMPONENT's FILE; beside
// is nullptr when the files beside the template are not known.
void CheckUses(std::string_view path, const TemplateModel& model, const FilesBeside* beside,
               Findings& findings);

// The first NUL byte of the file's bytes, from which on the generator reads nothing.
void CheckNulByte(std::string_view bytes, std::size_t loadedSize, Findings& findings);

}  // namespace qvr
