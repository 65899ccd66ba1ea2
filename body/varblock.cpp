#include "body/varblock.h"

#include "scanner/strings.h"

namespace qvr {

namespace {

// Calls declaration(text) for each declaration of the content: the pieces between the ";"
// (the last one ends the content, which the rule completes with a ";" when it lacks one), each
// with its CR LF pairs deleted; a piece that is blank declares nothing.
template <typename Declaration>
void ForEachDeclaration(std::string_view content, Declaration declaration) {
  if (!content.empty() && content.back() == ';') content.remove_suffix(1);
  std::size_t from = 0;
  std::string joined;
  for (;;) {
    const std::size_t semi = content.find(';', from);
    std::string_view piece = content.substr(from, semi - from);
    if (piece.find_first_of("\r\n") != std::string_view::npos) {
      joined = DeleteCrLfPairs(piece);
      piece = joined;
    }
    if (!TrimView(piece).empty()) declaration(piece);
    if (semi == std::string_view::npos) break;
    from = semi + 1;
  }
}

}  // namespace

// One line per declaration; a section without a declaration would not compile, so then there
// is none.
void AppendVarBlock(TextSink& out, std::string_view varContent) {
  const std::string_view content = TrimView(varContent);
  if (content.empty()) return;
  bool any = false;
  ForEachDeclaration(content, [&](std::string_view) { any = true; });
  if (!any) return;
  out.append("var").append(CRLF);
  ForEachDeclaration(content, [&](std::string_view declaration) {
    out.append("    ").AppendValue(declaration).append("; ").append(CRLF);
  });
}

}  // namespace qvr
