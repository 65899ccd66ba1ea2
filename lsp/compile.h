// Compiler errors on save: the unit of a saved template compiled by the command the user set,
// in a scratch directory of its own, and the compiler's messages put at the template's places
// through the unit map. The command runs as an argument vector, never through a shell, with
// the unit's path as its last argument; no text of the template or of a message goes into it.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "checker/unitmaps.h"
#include "lsp/documents.h"
#include "lsp/json.h"

namespace qvr {

// One run of the compile command on one unit, started on a save; dropping it stops the
// compiler (its whole process group) if it still runs, and removes its scratch directory.
class CompileRun {
 public:
  // Writes the unit of unit into a new scratch directory and starts command there; nullptr,
  // with why in error, when either fails.
  static std::unique_ptr<CompileRun> Start(const std::vector<std::string>& command,
                                           const MappedUnit& unit, std::string& error);
  ~CompileRun();
  CompileRun(const CompileRun&) = delete;
  CompileRun& operator=(const CompileRun&) = delete;

  // The compiler's output, to wait on.
  int OutputFd() const { return output_; }
  // Takes what the compiler wrote so far; false once it has closed its output.
  bool ReadOutput();
  // Waits for the compiler's end: its exit code, or 128 + the signal that ended it.
  int Finish();
  const std::string& Output() const { return text_; }

 private:
  CompileRun() = default;

  std::string scratch_;
  pid_t pid_ = -1;
  int output_ = -1;
  std::string text_;
};

// The arguments a compile command is run with: for Free Pascal the scratch directory as the
// output directory of every unit it compiles and the template's directory on its unit path
// (before the user's own, which win), then the unit.
std::vector<std::string> CompileArguments(const std::vector<std::string>& command,
                                          std::string_view scratch,
                                          std::string_view templateDirectory,
                                          std::string_view unitName);

// The compiler's messages about unit as diagnostics of the template's document, source "fpc":
// at the template's place where the map has one, else on its first line with the unit's
// position in the message; and one there when the command failed without an error message.
Json CompilerDiagnostics(std::string_view output, int exitCode, const MappedUnit& unit,
                         const Document& doc, PositionEncoding encoding);

}  // namespace qvr
