#include "body/varblock.h"

#include "scanner/strings.h"
#include "scanner/tagscanner.h"

namespace qvr {

namespace {

// The declarations of the first VAR element, trimmed, always ending with ";".
std::string VarContent(std::string_view text) {
  std::string content(TrimView(ElementContentView(text, "VAR")));
  if (!content.empty() && content.back() != ';') content.push_back(';');
  return content;
}

std::string BuildDeclarationLine(std::string_view declaration) {
  return std::string("    ").append(declaration).append("; ").append(CRLF);
}

}  // namespace

// One line per declaration. A lone declaration is written even when it is empty (the
// element holds just ";"); among several, blank pieces are dropped.
std::string BuildVarBlock(std::string_view text) {
  const std::string content = VarContent(text);
  if (content.empty()) return {};
  const std::string_view declarations(content.data(), content.size() - 1);  // without the final ";"
  const bool single = declarations.find(';') == std::string_view::npos;
  std::string out("var");
  out.append(CRLF);
  std::size_t from = 0;
  for (;;) {
    const std::size_t semi = declarations.find(';', from);
    const std::string_view piece = declarations.substr(from, semi - from);
    const std::string declaration = DeleteCrLfPairs(piece);
    if (single || !TrimView(declaration).empty()) out.append(BuildDeclarationLine(declaration));
    if (semi == std::string_view::npos) break;
    from = semi + 1;
  }
  return out;
}

}  // namespace qvr
