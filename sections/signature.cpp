#include "sections/signature.h"

#include "scanner/strings.h"
#include "scanner/tagscanner.h"

namespace qvr {

namespace {
bool IsFunction(const Signature& signature) { return !TrimView(signature.returnType).empty(); }
}  // namespace

Signature ReadSignature(std::string_view text, std::string_view tagName) {
  const std::string_view head = OpeningTag(text, tagName);
  return {AttributeView(head, "NAME"), AttributeView(head, "PARAMETERS"),
          AttributeView(head, "PARAMS"), AttributeView(head, "RETURN")};
}

std::string_view KindOf(const Signature& signature) {
  return IsFunction(signature) ? "function" : "procedure";
}

void AppendParametersAndResult(TextSink& out, const Signature& signature) {
  if (!signature.parameters.empty() || !signature.params.empty()) {
    out.append("(").AppendValue(signature.parameters).AppendValue(signature.params).append(")");
  }
  if (IsFunction(signature)) out.append(":").AppendValue(signature.returnType);
}

}  // namespace qvr
