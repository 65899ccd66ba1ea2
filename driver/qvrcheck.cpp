// QVRCheck [--werror] TEMPLATE...: reports each template's mistakes at its lines, as
// PATH:LINE:COLUMN: error|warning: MESSAGE [check], and writes no file. Exit code 0 when no
// error was found, 1 when one was (or a warning, with --werror), 2 for a usage error or a
// template that cannot be read.
// QVRCheck --fpc [TEMPLATE...]: Free Pascal's messages from standard input to standard output,
// positions in the templates' units put at the templates' lines.
// QVRCheck --where UNIT:LINE[:COLUMN] [TEMPLATE]: the template position of one unit line.
// QVRCheck --up-to-date TEMPLATE...: names every template whose unit is missing or stale.
// QVRCheck --lsp: the language server, on standard input and output.
#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "checker/checkmode.h"
#include "checker/mapmodes.h"
#include "lsp/server.h"

#ifndef QVR_VERSION
#define QVR_VERSION "unknown"
#endif

int main(int argc, char** argv) {
  // Output nobody reads (a closed pipe) and a file-size limit are failed writes, said and
  // ending the run with exit code 2, not signals that end it unannounced.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const std::string_view mode = args.empty() ? std::string_view() : std::string_view(args[0]);
    if (mode == "--fpc") return qvr::RunFpcMode(args);
    if (mode == "--where") return qvr::RunWhereMode(args);
    if (mode == "--up-to-date") return qvr::RunUpToDateMode(args);
    if (mode == "--lsp") return qvr::RunLanguageServer(args);
    return qvr::RunCheckMode(args, QVR_VERSION);
  } catch (const std::bad_alloc&) {
    std::fputs("QVRCheck: out of memory\n", stderr);
    return 2;
  }
}
