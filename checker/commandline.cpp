#include "checker/commandline.h"

#include <cstring>

namespace qvr {

std::optional<int> ModeArguments(const std::vector<std::string>& args,
                                 std::vector<std::string>& operands, Output& err) {
  bool options = true;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      err.Write("QVRCheck: unknown option " + OnOneLine(arg) + " after " + args[0] + "\n");
      err.Write(kUsage);
      return static_cast<int>(Exit::kTrouble);
    } else {
      operands.emplace_back(arg);
    }
  }
  return std::nullopt;
}

std::string Reason(int error) { return std::strerror(error); }

std::string OnOneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      out.push_back(c);
      continue;
    }
    constexpr char kHex[] = "0123456789abcdef";
    out.append("\\x").push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0xf]);
  }
  return out;
}

}  // namespace qvr
