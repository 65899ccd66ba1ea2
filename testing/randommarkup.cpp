/*
 * Builds short texts that are dense with tag markers and their fragments, drawing each choice from
 * the caller's generator. RandomMarkup either strings single pieces together or mixes them with
 * the output of JoinedByDeletions, which calls itself to nest tags inside a marker that has been
 * cut apart. The only state is the generator, passed by reference and moved on by each draw.
 * Choices are plain remainders of its output, without a library distribution, so the same seed
 * gives the same texts with any standard library.
 */
#include "testing/randommarkup.h"

#include <array>
#include <string_view>

#include "scanner/vocabulary.h"

namespace qvr {

namespace {

// The language's markers and closing tags, the same in other letter cases, pieces of them, and
// characters that matter around them.
constexpr std::array<std::string_view, 42> kPieces = {kVarTag.marker,
                                                      "<var",
                                                      "<Var",
                                                      kVarTag.closing,
                                                      "</var>",
                                                      "<VA",
                                                      "R",
                                                      "r",
                                                      ">",
                                                      "x",
                                                      "<",
                                                      kEmptyTagEnd,
                                                      "\"",
                                                      kEventTag.marker,
                                                      "<EV",
                                                      "ENT",
                                                      "/",
                                                      " ",
                                                      "</",
                                                      kMethodTag.marker,
                                                      kMethodTag.closing,
                                                      "<method",
                                                      kTypeTag.marker,
                                                      kTypeTag.closing,
                                                      kConstTag.marker,
                                                      kConstTag.closing,
                                                      kComponentTag.marker,
                                                      kComponentTag.closing,
                                                      "<component",
                                                      kWebComponentTag.marker,
                                                      "<WEB",
                                                      kComponentTag.name,
                                                      kCodeBlockOpen,
                                                      kCodeBlockClose,
                                                      "%",
                                                      "\r\n",
                                                      "\r",
                                                      "\n",
                                                      "'",
                                                      "\t",
                                                      "NAME=\"n\"",
                                                      "a b c"};

// A marker cut into up to three parts with whole elements or tags of its name between them
// (made the same way, down to depth), then the rest of its element or tag.
std::string JoinedByDeletions(std::mt19937& rng, int depth) {
  static constexpr std::array<TagWords, 4> kJoined = {kVarTag, kEventTag, kMethodTag,
                                                      kComponentTag};
  const TagWords& tag = kJoined[rng() % kJoined.size()];
  const std::string_view marker = tag.marker;
  const bool element = !tag.closing.empty();
  const std::string end(element ? tag.closing : kEmptyTagEnd);
  std::string out;
  std::size_t from = 0;
  // At most two cuts, so at most three parts. The test on from leaves at least two characters to
  // divide, which keeps the remainder below from dividing by zero and each part non-empty. With a
  // marker of four characters the first cut falls after character 1, 2 or 3; after 3 the loop
  // ends, whatever is left in cut.
  for (int cut = static_cast<int>(rng() % 3); cut > 0 && from + 1 < marker.size(); --cut) {
    const std::size_t to = from + 1 + rng() % (marker.size() - from - 1);
    out.append(marker.substr(from, to - from));
    from = to;
    for (int filler = 1 + static_cast<int>(rng() % 2); filler > 0; --filler) {
      // The nested call draws its own tag, so a filler above depth 0 may have another name than
      // the marker it splits. At depth 0 the filler is a plain whole element or empty tag with
      // this marker, which ends the recursion.
      out += depth > 0 ? JoinedByDeletions(rng, depth - 1)
             : element ? std::string(marker) + ">y" + end
                       : std::string(marker) + end;
    }
  }
  out.append(marker.substr(from));
  return out + (element ? ">x" : " a") + end;
}

}  // namespace

std::string RandomMarkup(std::mt19937& rng) {
  std::string text;
  // Three texts in four are loose pieces, from none to 23 of them, so an empty text is among the
  // possible results.
  if (rng() % 4 != 0) {
    for (int n = static_cast<int>(rng() % 24); n > 0; --n) text += kPieces[rng() % kPieces.size()];
    return text;
  }
  for (int n = static_cast<int>(rng() % 4); n > 0; --n) {
    // One item in three is a single piece, so that stray fragments also stand between, before and
    // after the split tags. Starting at depth 2 allows fillers within fillers and still bounds the
    // length of the text.
    text +=
        rng() % 3 == 0 ? std::string(kPieces[rng() % kPieces.size()]) : JoinedByDeletions(rng, 2);
  }
  return text;
}

}  // namespace qvr
