#include "checker/commandline.h"

namespace qvr {

void Print(std::FILE* to, std::string_view text) { std::fwrite(text.data(), 1, text.size(), to); }

std::optional<int> ModeArguments(const std::vector<std::string>& args,
                                 std::vector<std::string>& operands) {
  bool options = true;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      Print(stderr, "QVRCheck: unknown option " + std::string(arg) + " after " + args[0] + "\n");
      Print(stderr, kUsage);
      return static_cast<int>(Exit::kTrouble);
    } else {
      operands.emplace_back(arg);
    }
  }
  return std::nullopt;
}

}  // namespace qvr
