// The body translator on any bytes: sub-component calls placed where the tags stand, then the
// translation into statements.
#include <cstdint>
#include <string>

#include "body/codelayout.h"
#include "body/subcomponentcalls.h"
#include "fuzz/check.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "scanner/vocabulary.h"
#include "testing/builders.h"
#include "testing/extractions.h"
#include "testing/references.h"

using qvr::fuzz::HasOnlyCrLfLines;
using qvr::fuzz::Require;

namespace {

// Whole lines only, and none that the line pass should have dropped.
void CheckStatements(std::string_view statements) {
  // This must come first: it guarantees that a non-empty text ends with CR LF, so the find below
  // always hits and end is never npos.
  Require(HasOnlyCrLfLines(statements), "statements are whole CR LF lines");
  std::size_t from = 0;
  while (from < statements.size()) {
    const std::size_t end = statements.find("\r\n", from);
    const std::string_view trimmed = qvr::TrimView(statements.substr(from, end - from));
    Require(!trimmed.empty(), "no blank statement line");
    Require(trimmed != qvr::kCodeBlockOpen && trimmed != qvr::kCodeBlockClose,
            "no marker line among the statements");
    // Steps over the CR LF. For "a\r\nb\r\n", end is 1 and then 4, from becomes 3 and then 6, the
    // size, and the loop stops.
    from = end + 2;
  }
}

// 8192 bytes: longer inputs skip the comparison with the literal placement, and bodies over half
// of it, 4096, skip the one with the literal translation.
constexpr std::size_t kReferenceLimit = 1 << 13;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = qvr::fuzz::AsText(data, size);
  const qvr::TagTexts tags = qvr::ListEmptyTags(text, qvr::kWebComponentTag.name);
  const std::string placed = qvr::PlaceSubcomponentCalls(text, qvr::Views(tags));
  if (size <= kReferenceLimit) {
    Require(placed == qvr::LiteralPlaceSubcomponentCalls(text, tags),
            "calls placed as the literal walk places them");
  }
  const qvr::EntryList listed =
      qvr::ListEntries(text, qvr::kWebComponentTag.name, qvr::TagForm::kEmptyTag);
  if (listed.joined.empty()) {
    Require(qvr::PlaceListedCalls(text, listed.spans) == placed,
            "calls placed from the list loop's places as from the tags");
  }
  // The raw text goes through as well as the placed one, so the translator also meets tags still
  // standing. The explicit view gives both list elements one type.
  for (const std::string_view body : {text, std::string_view(placed)}) {
    const std::string statements = qvr::TranslateBody(body);
    CheckStatements(statements);
    Require(qvr::TranslateBody(body) == statements, "same body, same statements");
    // Measures the body, not the input, since placing calls can change the length.
    if (body.size() <= kReferenceLimit / 2) {
      Require(statements == qvr::LiteralTranslateBody(body),
              "statements as the rule computed literally gives them");
    }
  }
  return 0;
}
