// QVRCheck's command line, shared by its modes: the usage and help texts, the exit codes, and
// the arguments a mode takes after its option.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/streams.h"

namespace qvr {

enum class Exit { kClean = 0, kFindings = 1, kTrouble = 2 };

constexpr std::string_view kUsage =
    "Usage: QVRCheck [--werror] [--max-findings N] TEMPLATE...\n"
    "       QVRCheck --fpc [TEMPLATE...]\n"
    "       QVRCheck --where UNIT:LINE[:COLUMN] [TEMPLATE]\n"
    "       QVRCheck --up-to-date TEMPLATE...\n"
    "       QVRCheck --lsp\n";

constexpr std::string_view kHelp =
    "Checks each template for the mistakes that QVRPreprocessor silently turns into a unit\n"
    "that does not compile or a page other than the template says. Writes no file; prints one\n"
    "line per finding:\n"
    "  PATH:LINE:COLUMN: error|warning: MESSAGE [check]\n"
    "and note lines in the same format for the places a finding relates to.\n"
    "\n"
    "Options:\n"
    "  --werror   count warnings as errors in the exit code\n"
    "  --max-findings N  print at most N findings of each template (20 by default), then\n"
    "             one line that says how many more there are; 0 prints them all. The exit\n"
    "             code counts them all\n"
    "  --fpc      copy Free Pascal's messages from standard input to standard output, with\n"
    "             each position in a template's unit put at the template's line and column;\n"
    "             without TEMPLATE, the template beside each unit is found by its base name\n"
    "  --where    print the template position (PATH:LINE:COLUMN) of one line of a unit\n"
    "  --up-to-date  name every template whose unit is missing or not what QVRPreprocessor\n"
    "             would write now; writes nothing\n"
    "  --lsp      serve editors as a language server on standard input and output\n"
    "             (options generateOnSave and compile: man QVRCheck)\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --         end of the options: every argument after it is a template\n"
    "\n"
    "Exit code: 0 when no error was found (warnings allowed), 1 when an error was found\n"
    "(or a warning, with --werror), 2 for a usage error or a template that cannot be read.\n"
    "With --fpc: 0 whatever the compiler said (use pipefail for its exit code), 2 for a\n"
    "usage error or a template that cannot be read. With --where: 0 when the line comes from\n"
    "the template, 1 when it does not or the unit's template is not found, 2 for a usage\n"
    "error. With --up-to-date: 0 when every unit is current, 1 when one is missing, stale or\n"
    "cannot be written, 2 for a usage error or a template that cannot be read. With --lsp: 0\n"
    "when the editor asked to shut down before exit, else 1. In every mode,\n"
    "2 also when input cannot be read or output written; it is said on standard error.\n";

// The arguments after a mode's option (args[0]); an option among them is a usage error, said
// on err, whose exit code is returned.
std::optional<int> ModeArguments(const std::vector<std::string>& args,
                                 std::vector<std::string>& operands, Output& err);
// The reason the system gives for an error number, for a message.
std::string Reason(int error);
// A path or a name for a line of output, escaped as the findings' values are (Printable): a
// file name that holds a line break or an escape sequence cannot make one message print as
// two, nor reach the terminal.
std::string OnOneLine(std::string_view text);

}  // namespace qvr
