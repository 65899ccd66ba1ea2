// The var section of a body, from its first VAR element.
#pragma once

#include <string>
#include <string_view>

#include "scanner/strings.h"
#include "scanner/textsink.h"

namespace qvr {

// "var" and a line per declaration of a VAR element's content (ElementContentView of its
// body's first one); nothing when it declares nothing.
void AppendVarBlock(TextSink& out, std::string_view varContent);

// The declarations of a VAR element's content as the var section writes them, trimmed content
// as AppendVarBlock takes it: declaration(text, written) for each, the pieces between the ";"
// (the last one ends the content, which the rule completes with a ";" when it lacks one), each
// with its CR LF pairs deleted, and the piece as written; a piece that is blank declares
// nothing.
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
    if (!TrimView(piece).empty()) declaration(piece, content.substr(from, semi - from));
    if (semi == std::string_view::npos) break;
    from = semi + 1;
  }
}

}  // namespace qvr
