/*
 * Reads the attributes that describe a routine from a tag and writes its kind, parameters and
 * result. IsFunction decides both the keyword and the result part, so the two agree.
 */
#include "sections/signature.h"

#include <array>

#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "scanner/vocabulary.h"

namespace qvr {

bool IsFunction(const Signature& signature) { return !TrimView(signature.returnType).empty(); }

bool HasParameters(const Signature& signature) {
  return !signature.parameters.empty() || !signature.params.empty();
}

Signature ReadSignature(std::string_view text, std::string_view tagName) {
  std::array<std::string_view, kSignatureAttributes.size()> values;
  ReadAttributesOfTag(text, tagName, kSignatureAttributes, values);
  // Values are matched by position, so the order of kSignatureAttributes must follow the field
  // order of Signature.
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
