#include "sections/signature.h"

#include <array>

#include "scanner/strings.h"
#include "scanner/tagscanner.h"

namespace qvr {

bool IsFunction(const Signature& signature) { return !TrimView(signature.returnType).empty(); }

bool HasParameters(const Signature& signature) {
  return !signature.parameters.empty() || !signature.params.empty();
}

Signature ReadSignature(std::string_view text, std::string_view tagName) {
  static constexpr std::array<std::string_view, 4> kNames = {"NAME", "PARAMETERS", "PARAMS",
                                                             "RETURN"};
  std::array<std::string_view, 4> values;
  ReadAttributes(OpeningTag(text, tagName), kNames, values);
  return {values[0], values[1], values[2], values[3]};
}

std::string_view KindOf(const Signature& signature) {
  return IsFunction(signature) ? "function" : "procedure";
}

void AppendParametersAndResult(TextSink& out, const Signature& signature) {
  if (HasParameters(signature)) {
    out.append("(").AppendValue(signature.parameters).AppendValue(signature.params).append(")");
  }
  if (IsFunction(signature)) out.append(":").AppendValue(signature.returnType);
}

}  // namespace qvr
