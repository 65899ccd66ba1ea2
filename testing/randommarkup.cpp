#include "testing/randommarkup.h"

#include <array>
#include <string_view>

namespace qvr {

namespace {

constexpr std::array<std::string_view, 42> kPieces = {"<VAR",       "<var",
                                                      "<Var",       "</VAR>",
                                                      "</var>",     "<VA",
                                                      "R",          "r",
                                                      ">",          "x",
                                                      "<",          "/>",
                                                      "\"",         "<EVENT",
                                                      "<EV",        "ENT",
                                                      "/",          " ",
                                                      "</",         "<METHOD",
                                                      "</METHOD>",  "<method",
                                                      "<TYPE",      "</TYPE>",
                                                      "<CONST",     "</CONST>",
                                                      "<COMPONENT", "</COMPONENT>",
                                                      "<component", "<WEBCOMPONENT",
                                                      "<WEB",       "COMPONENT",
                                                      "<%",         "%>",
                                                      "%",          "\r\n",
                                                      "\r",         "\n",
                                                      "'",          "\t",
                                                      "NAME=\"n\"", "a b c"};

// A marker cut into up to three parts with whole elements or tags of its name between them
// (made the same way, down to depth), then the rest of its element or tag.
std::string JoinedByDeletions(std::mt19937& rng, int depth) {
  static constexpr std::array<std::string_view, 4> kMarkers = {"<VAR", "<EVENT", "<METHOD",
                                                               "<COMPONENT"};
  const std::size_t which = rng() % kMarkers.size();
  const std::string_view marker = kMarkers[which];
  const bool element = which != 1;
  const std::string name(marker.substr(1));
  std::string out;
  std::size_t from = 0;
  for (int cut = static_cast<int>(rng() % 3); cut > 0 && from + 1 < marker.size(); --cut) {
    const std::size_t to = from + 1 + rng() % (marker.size() - from - 1);
    out.append(marker.substr(from, to - from));
    from = to;
    for (int filler = 1 + static_cast<int>(rng() % 2); filler > 0; --filler) {
      out += depth > 0 ? JoinedByDeletions(rng, depth - 1)
             : element ? "<" + name + ">y</" + name + ">"
                       : "<EVENT/>";
    }
  }
  out.append(marker.substr(from));
  return out + (element ? ">x</" + name + ">" : " a/>");
}

}  // namespace

std::string RandomMarkup(std::mt19937& rng) {
  std::string text;
  if (rng() % 4 != 0) {
    for (int n = static_cast<int>(rng() % 24); n > 0; --n) text += kPieces[rng() % kPieces.size()];
    return text;
  }
  for (int n = static_cast<int>(rng() % 4); n > 0; --n) {
    text +=
        rng() % 3 == 0 ? std::string(kPieces[rng() % kPieces.size()]) : JoinedByDeletions(rng, 2);
  }
  return text;
}

}  // namespace qvr
