#include "body/varblock.h"

#include "scanner/strings.h"

namespace qvr {

namespace {

// A declaration written over several lines is joined: its stretches between the line breaks
// (or, for text not cut as a normalised text is, the declaration's place only).
void NoteJoined(TracedCopy& trace, std::string_view joined, std::string_view written) {
  const auto eachStretch = [&](auto each) {
    std::size_t at = 0;
    for (std::size_t from = 0;;) {
      const std::size_t pair = written.find(CRLF, from);
      const std::string_view stretch = written.substr(from, pair - from);
      each(at, stretch);
      at += stretch.size();
      if (pair == std::string_view::npos) return at;
      from = pair + CRLF.size();
    }
  };
  if (eachStretch([](std::size_t, std::string_view) {}) == joined.size()) {
    eachStretch([&](std::size_t at, std::string_view stretch) { trace.Copied(at, stretch); });
  } else {
    trace.MadeFrom(0, joined.size(), written.data());
  }
  trace.Place(joined);
}

}  // namespace

// One line per declaration; a section without a declaration would not compile, so then there
// is none.
void AppendVarBlock(TextSink& out, std::string_view varContent) {
  const std::string_view content = TrimView(varContent);
  if (content.empty()) return;
  bool any = false;
  ForEachDeclaration(content, [&](std::string_view declaration, std::string_view written) {
    if (!any) out.append("var").append(CRLF);
    any = true;
    TracedCopy trace(out.Trace());
    if (trace.Tracing() && declaration.data() != written.data()) {
      NoteJoined(trace, declaration, written);
    }
    out.append("    ").AppendValue(declaration).append("; ").append(CRLF);
  });
}

}  // namespace qvr
