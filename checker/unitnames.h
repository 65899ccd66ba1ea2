// The unit's own name, the units its uses clause names, and the bytes the generator drops.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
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

// The bytes of the file of a name beside the template; nothing when it cannot be read.
using ReadBeside = std::function<std::optional<std::string>(std::string_view name)>;

// The files of one directory, for the FILE values of the templates in it: a FILE is expected
// to name a template there (of any extension) or its unit. Made once for all templates of the
// directory; what it tells of a FILE value is kept for the next template that names it. The
// caller supplies the names and how to read a file by name: the command line the directory on
// disk, the language server its open documents first, then the disk.
class FilesBeside {
 public:
  // longestName: the longest file name the directory takes (pathconf's NAME_MAX), 0 when it
  // is not known; read, how to read a file by name.
  explicit FilesBeside(std::vector<std::string> names, std::size_t longestName = 0,
                       ReadBeside read = {});
  FilesBeside(const FilesBeside&) = delete;
  FilesBeside& operator=(const FilesBeside&) = delete;

  // "" when file names a template or unit here; else what to tell, with the near miss when
  // there is one other than self, the template's own file name.
  std::string Missing(std::string_view file, std::string_view self) const;
  std::size_t LongestName() const { return longestName_; }
  // The bytes of the file of that name here, as the caller reads them; nothing without a
  // reader, or when it cannot be read.
  std::optional<std::string> Read(std::string_view name) const;

 private:
  struct Look {
    bool found = false;
    std::pair<std::string_view, std::string_view> near;  // base name and file name
    bool caseOnly = false;                               // near differs only in case
  };
  const Look& LookFor(std::string_view file) const;

  std::vector<std::string> names_;
  std::size_t longestName_;
  ReadBeside read_;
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
