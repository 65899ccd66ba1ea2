// QVRCheck's modes that take a generated unit back to its template:
//   --fpc [TEMPLATE...]: Free Pascal's messages from standard input to standard output,
//     positions in the templates' units put at the templates' lines;
//   --where UNIT:LINE[:COLUMN] [TEMPLATE]: the template position of one unit line;
//   --up-to-date TEMPLATE...: names every template whose unit is missing or stale.
#pragma once

#include <string>
#include <vector>

#include "checker/streams.h"

namespace qvr {

// Each takes the command line after the program's name, its option first, and returns the
// exit code; a failure to read or write is said on standard error and gives 2.
int RunFpcMode(const std::vector<std::string>& args, const Streams& streams = {});
int RunWhereMode(const std::vector<std::string>& args, const Streams& streams = {});
int RunUpToDateMode(const std::vector<std::string>& args, const Streams& streams = {});

}  // namespace qvr
