#include "sections/signature.h"

#include "scanner/strings.h"
#include "scanner/tagscanner.h"

namespace qvr {

namespace {
bool IsFunction(const Signature& signature) { return !TrimView(signature.returnType).empty(); }
}  // namespace

Signature ReadSignature(std::string_view text, std::string_view tagName) {
  const std::string_view head = OpeningTag(text, tagName);
  return {AttributeOf(head, "NAME"),
          AttributeOf(head, "PARAMETERS").append(AttributeOf(head, "PARAMS")),
          AttributeOf(head, "RETURN")};
}

std::string_view KindOf(const Signature& signature) {
  return IsFunction(signature) ? "function" : "procedure";
}

void AppendParametersAndResult(std::string& out, const Signature& signature) {
  if (!signature.parameters.empty()) out.append("(").append(signature.parameters).append(")");
  if (IsFunction(signature)) out.append(":").append(signature.returnType);
}

}  // namespace qvr
