// QVRCheck [--werror] TEMPLATE...: reports each template's mistakes at its lines, as
// PATH:LINE:COLUMN: error|warning: MESSAGE [check], and writes no file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "checker/streams.h"

namespace qvr {

// args: the command line after the program's name. The exit code: 0 when no error was found,
// 1 when one was (or a warning, with --werror), 2 for a usage error, a template that cannot
// be read, or output that cannot be written.
int RunCheckMode(const std::vector<std::string>& args, std::string_view version,
                 const Streams& streams = {});

}  // namespace qvr
