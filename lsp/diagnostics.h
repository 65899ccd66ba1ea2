// What the checker found in a document, as the protocol's diagnostics: the same findings and
// messages that QVRCheck prints for the text, each over the stretch of the document it concerns,
// with its notes as related information.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "checker/check.h"
#include "lsp/documents.h"
#include "lsp/json.h"

namespace qvr {

// A stretch of a document by lines and bytes in them.
struct LinePlace {
  std::size_t line, byte;
};
struct PlaceRange {
  LinePlace begin, end;
};

// The end of the word that begins at byte of line: a tag's "<" with its name, a quoted value
// with its quotes, a name; one byte of anything else, none at the line's end.
std::size_t WordEnd(std::string_view line, std::size_t byte);

// The stretch of the document a finding's or note's range (in the checker's text, whose lines
// begin at lineStarts) covers.
PlaceRange FindingRange(const std::vector<std::size_t>& lineStarts, Range range,
                        const Document& doc);

// The protocol's range of a stretch, counted in the encoding's units.
Json RangeJson(const Document& doc, PlaceRange range, PositionEncoding encoding);

// Every finding of result, in the order QVRCheck prints them, as diagnostics of the document
// at uri: the text of a JSON array, made a diagnostic at a time, so that a template with very
// many findings is never held as one large JSON value (which, in the JSON library, needs
// memory even to be freed).
std::string CheckerDiagnostics(const CheckResult& result, const Document& doc, std::string_view uri,
                               PositionEncoding encoding);

// A diagnostic on the document's first character, for what kept it from being checked.
Json TroubleDiagnostic(std::string_view message);

// The text of the JSON array that holds the elements of the arrays a and b, in order.
std::string JoinedArrays(std::string_view a, std::string_view b);

}  // namespace qvr
