// QVRPreprocessor TEMPLATE...: writes "QVR_WC" + base name + ".pas" beside each template, in
// order. The first file that cannot be read or written ends the run with exit code 1.
#include <csignal>
#include <cstdio>
#include <string>

#include "driver/files.h"
#include "driver/unitpath.h"
#include "generator/unit.h"

namespace {

// The report of an unhandled error: class, module and message, on standard error.
void Report(const char* program, const qvr::FileError& error) {
  std::string text = "Exception " + error.className + " in module " +
                     std::string(qvr::FileNamePart(program)) + " at 00000000.\n" + error.message;
  if (!error.message.empty() && error.message.back() != '.') text += '.';
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit must surface as a failed write, not end the process half-way.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string templatePath = argv[i];
      const std::string text = qvr::LoadFromFile(templatePath);
      const std::string unit = qvr::BuildUnit(qvr::BaseName(templatePath), text);
      qvr::SaveToFile(qvr::OutputPath(templatePath), unit);
    }
  } catch (const qvr::FileError& error) {
    Report(argc > 0 ? argv[0] : "QVRPreprocessor", error);
    return 1;
  }
  return 0;
}
