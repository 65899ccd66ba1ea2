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

// One line per declaration; pieces that are blank declare nothing and are dropped, and a
// section without a declaration left would not compile, so then there is none.
std::string BuildVarBlock(std::string_view text) {
  const std::string content = VarContent(text);
  if (content.empty()) return {};
  const std::string_view declarations(content.data(), content.size() - 1);  // without the final ";"
  std::string lines;
  std::size_t from = 0;
  for (;;) {
    const std::size_t semi = declarations.find(';', from);
    const std::string declaration = DeleteCrLfPairs(declarations.substr(from, semi - from));
    if (!TrimView(declaration).empty()) lines.append(BuildDeclarationLine(declaration));
    if (semi == std::string_view::npos) break;
    from = semi + 1;
  }
  if (lines.empty()) return {};
  return std::string("var").append(CRLF).append(lines);
}

}  // namespace qvr
