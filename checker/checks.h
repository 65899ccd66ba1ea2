// Every check of QVRCheck: its name, the word printed in brackets, and the severities it
// reports with. The man page lists the same checks (a test holds the two together).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qvr {

// Gives each check a small number that code can pass around, and a constant table that turns the
// number back into its printed name and permitted severities. Checking code names a Check and,
// where the finding decides, a Severity. InfoOf then uses the Check's value directly as an index
// into kChecks, and CheckName and MayReport both go through InfoOf. The enumerators and the rows
// must therefore stay in step, one row for each enumerator and in the same order. Nothing here
// changes at run time, so lookups need no set-up and no locking.
enum class Severity : std::uint8_t { kWarning, kError };

// The values count up from zero with no gaps, and each is the index of a row: kUnclosedElement is
// 0 and kClosingTagCase is 1, so they read the first and second rows of kChecks. An enumerator put
// in the middle shifts all those after it, so its row has to go in at the same place. Giving one
// an explicit value would break the lookup.
enum class Check : std::uint8_t {
  kUnclosedElement,
  kClosingTagCase,
  kNestedElement,
  kTagCase,
  kTagPrefix,
  kSelfClosing,
  kUnterminatedTag,
  kAttributeSyntax,
  kAttributeShadowed,
  kMissingAttribute,
  kInvalidName,
  kPropertyEntry,
  kDuplicateName,
  kDuplicateUnit,
  kUsesEntry,
  kLifeCycleSignature,
  kUnclosedCodeBlock,
  kCodeExpression,
  kVarOrder,
  kIgnoredVar,
  kConstBeforeType,
  kUnitName,
  kUnitFileName,
  kFileName,
  kMissingTemplate,
  kRunawayTag,
  kMarkupInCode,
  kStrayCodeClose,
  kElseAfterMarkup,
  kScriptComment,
  kEmptySection,
  kMarkupInDeclarations,
  kDeclarationSyntax,
  kVarDeclaration,
  kOutsideComponent,
  kUnknownClass,
  kSignatureSyntax,
  kUnknownTag,
  kUnknownAttribute,
  kDuplicateAttribute,
  kStrayClosingTag,
  kIgnoredUses,
  kHtmlVar,
  kJoinedLines,
  kNulByte,
  kLifeCycleName,
  kBlankBetweenBlocks,
  kControlledStatement,
  kCommentedTag,
  kBorrowedVar,
  kLoneBracket,
  kEmptyFunction,
};

// What a check may report as: an error, a warning, or either, by what the finding means.
enum class Reports : std::uint8_t { kErrors, kWarnings, kBoth };

// One row of kChecks. The lookup goes by position and does not read the check field, which is
// there so that a test can compare each row with its index.
struct CheckInfo {
  Check check;
  // A view of a string literal, so it stays valid for the whole run and can be handed out without
  // a copy.
  std::string_view name;
  // kBoth is for checks whose severity is chosen at each finding: unclosed-code-block is a warning
  // when only code follows the open block, and an error when markup after it would be copied as
  // code.
  Reports reports;
};

// In the order of Check, which is the man page's order: the errors, then the warnings.
inline constexpr auto kChecks = std::to_array<CheckInfo>({
    {Check::kUnclosedElement, "unclosed-element", Reports::kErrors},
    {Check::kClosingTagCase, "closing-tag-case", Reports::kErrors},
    {Check::kNestedElement, "nested-element", Reports::kErrors},
    {Check::kTagCase, "tag-case", Reports::kErrors},
    {Check::kTagPrefix, "tag-prefix", Reports::kBoth},
    {Check::kSelfClosing, "self-closing", Reports::kErrors},
    {Check::kUnterminatedTag, "unterminated-tag", Reports::kErrors},
    {Check::kAttributeSyntax, "attribute-syntax", Reports::kBoth},
    {Check::kAttributeShadowed, "attribute-shadowed", Reports::kBoth},
    {Check::kMissingAttribute, "missing-attribute", Reports::kErrors},
    {Check::kInvalidName, "invalid-name", Reports::kBoth},
    {Check::kPropertyEntry, "property-entry", Reports::kErrors},
    {Check::kDuplicateName, "duplicate-name", Reports::kErrors},
    {Check::kDuplicateUnit, "duplicate-unit", Reports::kErrors},
    {Check::kUsesEntry, "uses-entry", Reports::kErrors},
    {Check::kLifeCycleSignature, "life-cycle-signature", Reports::kErrors},
    {Check::kUnclosedCodeBlock, "unclosed-code-block", Reports::kBoth},
    {Check::kCodeExpression, "code-expression", Reports::kErrors},
    {Check::kVarOrder, "var-order", Reports::kErrors},
    {Check::kIgnoredVar, "ignored-var", Reports::kErrors},
    {Check::kConstBeforeType, "const-before-type", Reports::kErrors},
    {Check::kUnitName, "unit-name", Reports::kErrors},
    {Check::kUnitFileName, "unit-file-name", Reports::kErrors},
    {Check::kFileName, "file-name", Reports::kErrors},
    {Check::kMissingTemplate, "missing-template", Reports::kErrors},
    {Check::kRunawayTag, "runaway-tag", Reports::kErrors},
    {Check::kMarkupInCode, "markup-in-code", Reports::kErrors},
    {Check::kStrayCodeClose, "stray-code-close", Reports::kBoth},
    {Check::kElseAfterMarkup, "else-after-markup", Reports::kErrors},
    {Check::kScriptComment, "script-comment", Reports::kErrors},
    {Check::kEmptySection, "empty-section", Reports::kErrors},
    {Check::kMarkupInDeclarations, "markup-in-declarations", Reports::kErrors},
    {Check::kDeclarationSyntax, "declaration-syntax", Reports::kErrors},
    {Check::kVarDeclaration, "var-declaration", Reports::kErrors},
    {Check::kOutsideComponent, "outside-component", Reports::kErrors},
    {Check::kUnknownClass, "unknown-class", Reports::kErrors},
    {Check::kSignatureSyntax, "signature-syntax", Reports::kErrors},
    {Check::kUnknownTag, "unknown-tag", Reports::kBoth},
    {Check::kUnknownAttribute, "unknown-attribute", Reports::kBoth},
    {Check::kDuplicateAttribute, "duplicate-attribute", Reports::kWarnings},
    {Check::kStrayClosingTag, "stray-closing-tag", Reports::kBoth},
    {Check::kIgnoredUses, "ignored-uses", Reports::kWarnings},
    {Check::kHtmlVar, "html-var", Reports::kWarnings},
    {Check::kJoinedLines, "joined-lines", Reports::kWarnings},
    {Check::kNulByte, "nul-byte", Reports::kWarnings},
    {Check::kLifeCycleName, "life-cycle-name", Reports::kWarnings},
    {Check::kBlankBetweenBlocks, "blank-between-blocks", Reports::kWarnings},
    {Check::kControlledStatement, "controlled-statement", Reports::kWarnings},
    {Check::kCommentedTag, "commented-tag", Reports::kWarnings},
    {Check::kBorrowedVar, "borrowed-var", Reports::kWarnings},
    {Check::kLoneBracket, "lone-bracket", Reports::kWarnings},
    {Check::kEmptyFunction, "empty-function", Reports::kWarnings},
});

// Constant time, with no search and no bounds check: the value must be a declared enumerator that
// has its row. The reference is to a constant with static lifetime, so callers may keep it.
inline const CheckInfo& InfoOf(Check check) { return kChecks[static_cast<std::size_t>(check)]; }
inline std::string_view CheckName(Check check) { return InfoOf(check).name; }
// Whether the table allows this check to report with this severity; for a kBoth check both calls
// return true.
inline bool MayReport(Check check, Severity severity) {
  const Reports r = InfoOf(check).reports;
  // Past kBoth, r is kErrors or kWarnings, so comparing two yes-or-no answers is enough. A warning
  // from a kWarnings check gives false == false, which is true; a warning from a kErrors check
  // gives false == true, which is false.
  return r == Reports::kBoth || (severity == Severity::kError) == (r == Reports::kErrors);
}

}  // namespace qvr
