/*
 * Sorts the arguments after a mode's option into operands, failing at the first option among them,
 * and makes error numbers and names fit for messages.
 */
#include "checker/commandline.h"

#include <cstring>

#include "checker/findings.h"

namespace qvr {

std::optional<int> ModeArguments(const std::vector<std::string>& args,
                                 std::vector<std::string>& operands, Output& err) {
  bool options = true;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options && arg == "--") {
      // Only the first "--" is dropped: a second one becomes an operand.
      options = false;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      err.Write("QVRCheck: unknown option " + OnOneLine(arg) + " after " + args[0] + "\n");
      err.Write(kUsage);
      return static_cast<int>(Exit::kTrouble);
    } else {
      // A lone "-" is an operand too.
      operands.emplace_back(arg);
    }
  }
  return std::nullopt;
}

std::string Reason(int error) { return std::strerror(error); }

std::string OnOneLine(std::string_view text) { return Printable(text); }

}  // namespace qvr
