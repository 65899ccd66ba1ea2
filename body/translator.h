// Turns a body of markup and code blocks into statements: write statements for markup lines,
// code lines copied, declarations cut out.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "scanner/tagscanner.h"
#include "scanner/textsink.h"

namespace qvr {

// The statements of body, each a whole line.
void AppendTranslatedBody(TextSink& out, std::string_view body);

// What the line pass makes of each line of the laid-out body, the state going on from one line
// to the next: a blank line is written nowhere, a line that is only "<%" or "%>" opens or closes
// a code block, a code line is copied and a markup line becomes a write statement.
enum class LineKind { kBlank, kOpen, kClose, kCode, kMarkup };
class LineKinds {
 public:
  // A line as the pieces left of it where declarations were cut out.
  LineKind Of(std::span<const std::string_view> pieces);
  LineKind Of(std::string_view line);

 private:
  LineKind MarkerKind(std::string_view trimmed);
  bool inCode_ = false;
};

// The translation as QVRCheck reads it, so that the two never differ. t is a body without its
// blank ends, as the translator takes it.
struct BodyDeletions {
  // The stretches of t the translator deletes (the VAR, EVENT, METHOD, TYPE and CONST elements,
  // each kind's list taken from what the earlier kinds left), sorted, disjoint, and joined
  // where they touch.
  std::vector<Span> deleted;
  // Where the VAR elements begin whose marker is not in upper case ("<var>...</VAR>").
  std::vector<std::size_t> foldedVars;
  // False where the translator follows the rule on a laid-out copy, whose deletions can join
  // new markers (a damaged body): there the stretches are those the body itself gives.
  bool exact = true;
  // Every "<%" of t, in order, where they were collected (valid until the next call).
  const std::vector<std::size_t>* opens = nullptr;
};
// The places the loops need are collected in one walk where they fit, as the translation
// collects them, and searched as the loops go where they do not, so a body dense in markers
// takes no room per marker.
void FindBodyDeletions(std::string_view t, BodyDeletions& out);

// The lines the translator makes of t with deleted cut out, in order: each with its kind, its
// pieces (views into t) and whether a line break of t ends it (not one that the layout puts in
// before or after a code block's marker or where it cuts markup, nor the end of t). opens,
// when known, holds every "<%" of t.
using BodyLineVisit =
    std::function<void(LineKind kind, std::span<const std::string_view> pieces, bool bodyBreak)>;
void ForEachBodyLine(std::string_view t, const std::vector<Span>& deleted,
                     const std::vector<std::size_t>* opens, const BodyLineVisit& visit);

}  // namespace qvr
