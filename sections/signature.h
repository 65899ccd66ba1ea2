// What an EVENT tag and a METHOD element declare alike, read from the opening tag: a name,
// parameters and a result type; and the part of a Pascal heading made from them.
#pragma once

#include <string_view>

#include "scanner/textsink.h"

namespace qvr {

// Views into the opening tag the signature was read from.
struct Signature {
  std::string_view name;        // NAME
  std::string_view parameters;  // PARAMETERS, then
  std::string_view params;      // PARAMS, joined with nothing between
  std::string_view returnType;  // RETURN, untrimmed; blank or missing for a procedure
};

// From the first opening tag of tagName in text; missing attributes are empty.
Signature ReadSignature(std::string_view text, std::string_view tagName);

// A function when the return type is not blank, else a procedure.
bool IsFunction(const Signature& signature);
// Parameters in the heading: PARAMETERS or PARAMS is not empty (blanks count).
bool HasParameters(const Signature& signature);
// "function" or "procedure".
std::string_view KindOf(const Signature& signature);
// What follows the name in a heading: "(" + parameters + ")" when there are any (blanks
// count), then ":" + return type for a function.
void AppendParametersAndResult(TextSink& out, const Signature& signature);

}  // namespace qvr
