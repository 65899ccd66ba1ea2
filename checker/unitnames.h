// The unit's own name, the units its uses clause names, and the bytes the generator drops.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "checker/findings.h"
#include "checker/model.h"

namespace qvr {

// The template's base name must make a Pascal unit name; path is a view that outlives the
// findings (the result keeps a copy).
void CheckUnitName(std::string_view path, Findings& findings);

// The bytes of the file of a name beside the template; nothing when it cannot be read.
using ReadBeside = std::function<std::optional<std::string>(std::string_view name)>;

// The files of one directory, for the FILE values of the templates in it: a FILE is expected
// to name a template there (of any extension) or its unit, and the template the classes the
// tags place. Made once for all templates of the directory; what it tells of a FILE value is
// kept for the next template that names it, and each template it reads is read once. The
// caller supplies the names and how to read a file by its name: the command line the directory
// on disk, the language server its open documents first, then the disk. The findings it gives
// view its names and classes, so it must outlive them.
class FilesBeside {
 public:
  // longestName: the longest file name the directory takes (pathconf's NAME_MAX), 0 when it
  // is not known; read, how to read a file by name.
  explicit FilesBeside(std::vector<std::string> names, std::size_t longestName = 0,
                       ReadBeside read = {});
  FilesBeside(const FilesBeside&) = delete;
  FilesBeside& operator=(const FilesBeside&) = delete;

  std::size_t LongestName() const { return longestName_; }
  // The bytes of the file of that name here, as the caller reads them; nothing without a
  // reader, or when it cannot be read.
  std::optional<std::string> Read(std::string_view name) const;

  // What it holds of a FILE value: a template or unit of that name, or else the template
  // whose name is nearest (a slip of the name or another letter case), when there is one.
  struct Look {
    bool found = false;
    std::pair<std::string_view, std::string_view> near;  // base name and file name
    bool caseOnly = false;                               // near differs only in case
  };
  const Look& LookFor(std::string_view file) const;

  // The classes the template of base name file declares (its components' CLASS values, blanks
  // around them dropped, and _QVRMain for its implicit main component), and that template's
  // file name; nullptr when no template of that name stands here or it cannot be read.
  struct Declared {
    std::string_view fileName;
    std::vector<std::string> classes;
    std::unordered_set<std::string> folded;  // in upper case, as Pascal compares them
    bool named = false;                      // it declares a class of its own, by a name
  };
  const Declared* ClassesOf(std::string_view file) const;
  // Whether ClassesOf read the template of base name file: its classes are kept until this
  // is made again, which the caller must do when that template's text changes.
  bool ReadClassesOf(std::string_view file) const {
    return declared_.find(file) != declared_.end();
  }
  // The template whose base name is base in any letter case, as its base and file name.
  std::optional<std::pair<std::string_view, std::string_view>> TemplateFolded(
      std::string_view base) const;

 private:
  // Looked up by a view of the name.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>{}(name);
    }
  };
  mutable std::unordered_map<std::string, std::optional<Declared>, NameHash, std::equal_to<>>
      declared_;
  std::vector<std::string> names_;
  std::size_t longestName_;
  ReadBeside read_;
  std::vector<std::string_view> units_;  // base names of the units QVR_WC + base + ".pas"
  std::vector<std::pair<std::string_view, std::string_view>> templates_;  // base, file name
  std::unordered_map<std::string, std::size_t> byFolded_;  // the first template of each base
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
