// Turns a body of markup and code blocks into statements: write statements for markup lines,
// code lines copied, declarations cut out.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "scanner/placelist.h"
#include "scanner/templateindex.h"
#include "scanner/textsink.h"

namespace qvr {

// The statements of body, each a whole line; places, when known, are those of kBodyTexts in
// TrimView(body), found in an earlier walk.
void AppendTranslatedBody(TextSink& out, std::string_view body, const BodyPlaces* places = nullptr);

// What the line pass makes of each line of the laid-out body, the state going on from one line
// to the next: a blank line is written nowhere, a line that is only "<%" or "%>" opens or closes
// a code block, a code line is copied and a markup line becomes a write statement.
enum class LineKind { kBlank, kOpen, kClose, kCode, kMarkup };
class LineKinds {
 public:
  // A line as the pieces left of it where declarations were cut out.
  LineKind Of(std::span<const std::string_view> pieces);
  // Inline: every line of every body comes here, and most have nothing to trim.
  LineKind Of(std::string_view line) {
    if (!line.empty() && line.size() != 2 && static_cast<unsigned char>(line.front()) > ' ' &&
        static_cast<unsigned char>(line.back()) > ' ') {
      return inCode_ ? LineKind::kCode : LineKind::kMarkup;
    }
    return OfShort(line);
  }
  // A line known to be only the marker "<%" or "%>".
  void Marker(LineKind kind) { inCode_ = kind == LineKind::kOpen; }

 private:
  LineKind OfShort(std::string_view line);
  LineKind MarkerKind(std::string_view trimmed);
  bool inCode_ = false;
};

// The translation as QVRCheck reads it, so that the two never differ. t is a body without its
// blank ends, as the translator takes it.
struct BodyDeletions {
  // The stretches of t the translator deletes (the VAR, EVENT, METHOD, TYPE and CONST elements,
  // each kind's list taken from what the earlier kinds left), in order, none overlapping.
  SpanList deleted;
  // Where the VAR elements begin whose marker is not in upper case ("<var>...</VAR>").
  std::vector<std::size_t> foldedVars;
  // False where the translator follows the rule on a laid-out copy, whose deletions can join
  // new markers (a damaged body): there the stretches are those the body itself gives.
  bool exact = true;
  // Every "<%" of t, each as 2 * place + 1, valid until the next call.
  const PlaceList* opens = nullptr;
};
void FindBodyDeletions(std::string_view t, BodyDeletions& out);
// The same from the places of kBodyTexts in t, found in an earlier walk (as AppendTranslatedBody
// takes them): out.opens is then null, every "<%" being places[8]. With joinTouching, entries
// that touch are one stretch where t holds no "<%", as the translation deletes them (the lines
// are the same).
void FindBodyDeletions(std::string_view t, const BodyPlaces& places, BodyDeletions& out,
                       bool joinTouching = false);

// What ForEachBodyLine calls for each line: the caller's visitor referred to, not copied, so
// that a call costs one indirect call (the walk makes one for every line of every body). The
// visitor must outlive the walk, as a lambda written in the call does.
class BodyLineVisit {
 public:
  template <typename Visit>
  requires(!std::is_same_v<std::remove_cvref_t<Visit>, BodyLineVisit>) BodyLineVisit(Visit&& visit)
      : visitor_(static_cast<const void*>(&visit)),
        call_([](const void* v, LineKind kind, std::span<const std::string_view> pieces) {
          (*static_cast<const std::remove_reference_t<Visit>*>(v))(kind, pieces);
        }) {}
  void operator()(LineKind kind, std::span<const std::string_view> pieces) const {
    call_(visitor_, kind, pieces);
  }

 private:
  const void* visitor_;
  void (*call_)(const void*, LineKind, std::span<const std::string_view>);
};

// The lines the translator makes of t with deleted cut out (stretches in order, none
// overlapping), in order: each with its kind and its pieces (views into t). opens, when known,
// holds every "<%" of t as BodyDeletions gives them.
void ForEachBodyLine(std::string_view t, const SpanList& deleted, const PlaceList* opens,
                     const BodyLineVisit& visit);
// The same with every "<%" of t as places[8] of BodyPlaces gives them.
void ForEachBodyLine(std::string_view t, const SpanList& deleted, PlaceView opens,
                     const BodyLineVisit& visit);

}  // namespace qvr
