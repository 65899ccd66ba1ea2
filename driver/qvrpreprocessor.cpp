// QVRPreprocessor TEMPLATE...: writes "QVR_WC" + base name + ".pas" beside each template, in
// order. The first file that cannot be read or written ends the run with exit code 1.
#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "generator/files.h"
#include "generator/unit.h"
#include "generator/unitpath.h"

namespace {

void Write(std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stderr); }

// The report of an unhandled error: class, module and message, on standard error. Written in
// pieces, so that it needs no memory: it also reports running out of it.
void Report(const char* program, std::string_view className, std::string_view message) {
  Write("Exception ");
  Write(className);
  Write(" in module ");
  Write(qvr::FileNamePart(program));
  Write(" at 00000000.\n");
  Write(message);
  if (!message.empty() && message.back() != '.') Write(".");
  Write("\n");
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit must surface as a failed write, not end the process half-way, and a
  // report nobody reads must not end it either.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  qvr::RemoveTemporaryFileOnSignals();
  const char* program = argc > 0 ? argv[0] : "QVRPreprocessor";
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string templatePath = argv[i];
      qvr::TemplateText text = qvr::LoadFromFile(templatePath);
      qvr::SaveToFile(qvr::OutputPath(templatePath), [&](qvr::TextSink& unit) {
        qvr::BuildUnit(unit, qvr::BaseName(templatePath), text.Block());
      });
    }
  } catch (const qvr::FileError& error) {
    Report(program, error.className, error.message);
    return 1;
  } catch (const std::bad_alloc&) {
    Report(program, "EOutOfMemory", "Out of memory");
    return 1;
  }
  return 0;
}
