// Every tag scanner operation on any bytes, for the names the generator uses and a few short
// ones that stress the search across a deletion.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "scanner/search.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "scanner/tagwalk.h"
#include "scanner/vocabulary.h"
#include "testing/extractions.h"
#include "testing/references.h"

using qvr::fuzz::Require;

namespace {

// The generator's tag names, then two short ones.
constexpr std::array<std::string_view, qvr::kTags.size() + 2> kNames = [] {
  // The table's names fill the slots by index and the two extra names follow at kTags.size() and
  // the slot after it. A further name needs the + 2 raised in both array types.
  std::array<std::string_view, qvr::kTags.size() + 2> names{};
  for (std::size_t k = 0; k < qvr::kTags.size(); ++k) names[k] = qvr::kTags[k].name;
  names[qvr::kTags.size()] = "WEB";
  names[qvr::kTags.size() + 1] = "A";
  return names;
}();

// Every attribute a tag is read for, each once, then a short one.
struct Names {
  // Room for 16 names. The list is built in a constant expression, so one name too many stops the
  // compile instead of writing past the array.
  std::array<std::string_view, 16> names{};
  std::size_t size = 0;
  constexpr const std::string_view* begin() const { return names.data(); }
  // Ends at size, not at the array's end, so the unused empty slots are never handed out as
  // attribute names.
  constexpr const std::string_view* end() const { return names.data() + size; }
};
constexpr Names kAttributes = [] {
  Names all;
  for (const qvr::TagWords& tag : qvr::kTags) {
    for (const std::string_view a : tag.attributes) {
      // The linear search over the names taken so far drops an attribute that an earlier tag
      // already brought in. It works because end() moves along with size.
      if (std::find(all.begin(), all.end(), a) == all.end()) all.names[all.size++] = a;
    }
  }
  all.names[all.size++] = "A";
  return all;
}();

// The literal list loop is quadratic, so only short inputs go through it.
constexpr std::size_t kLoopLimit = 1 << 12;

bool IsSubstring(std::string_view part, std::string_view text) {
  return text.find(part) != std::string_view::npos;
}

// Holds the operations that return a single result to the same text and name. The reference is p,
// the first place of "<" plus the name in exactly this case; what an operation returns must lie at
// or after it, except for GetElement, which finds its marker in any case.
void CheckSingleOperations(std::string_view text, std::string_view name) {
  const std::string marker = std::string("<").append(name);
  const std::size_t p = text.find(marker);

  const std::size_t end = qvr::OpeningTagEnd(text, name);
  if (p == std::string_view::npos) Require(end == std::string_view::npos, "no marker, no tag end");
  if (end != std::string_view::npos) {
    // The end is the index of the > itself, not one past it, hence end < text.size(), and the >
    // can't be part of the marker.
    Require(end >= p + marker.size() && end < text.size() && text[end] == '>',
            "tag end is a > after the marker");
  }
  if (text.size() <= kLoopLimit) {
    const std::int64_t literal = qvr::FindTagEnd(text, name);
    // The literal scan counts from 1 and gives 0 for no tag end, so a > at index 2 comes back as 3
    // there and as 2 from OpeningTagEnd.
    Require(end == (literal == 0 ? std::string_view::npos : static_cast<std::size_t>(literal - 1)),
            "tag end agrees with the literal scan");
  }
  // The opening tag with both its brackets: in "x<A>" p is 1 and end is 3, which gives 3 bytes.
  // Without a tag end it is empty, so the loop below then accepts only empty attribute values.
  const std::string_view head =
      end == std::string_view::npos ? std::string_view() : text.substr(p, end + 1 - p);
  for (const std::string_view attribute : kAttributes) {
    const std::string value = qvr::GetAttribute(text, name, attribute);
    Require(value.empty() || IsSubstring(value, head), "attribute value lies in the opening tag");
    Require(value.find('"') == std::string::npos, "attribute value holds no double quote");
  }

  const std::string_view content = qvr::ElementContentView(text, name);
  if (end == std::string_view::npos) Require(content.empty(), "no opening tag, no content");
  // Compares addresses, so the content must be a view into text and not merely equal bytes. Empty
  // content is let through first, which also keeps end + 1 from being used when end is npos.
  Require(content.empty() || content.data() == text.data() + end + 1,
          "content starts right after the opening tag");

  // GetElement matches in any case, so its marker may stand before p, or exist where p is npos. It
  // therefore gets a folded search of its own.
  const std::string upperMarker = std::string("<").append(qvr::UpperCase(name));
  const std::string closing = std::string("</").append(qvr::UpperCase(name)).append(">");
  const std::string element = qvr::GetElement(text, name);
  if (!element.empty()) {
    const std::size_t at = qvr::FindFolded(text, upperMarker);
    Require(text.substr(at).starts_with(element), "element starts at the first marker, any case");
    Require(qvr::EqualsFolded(std::string_view(element).substr(element.size() - closing.size()),
                              closing),
            "element ends with its closing tag");
  }

  const std::string tag = qvr::GetEmptyTag(text, name);
  if (!tag.empty()) {
    Require(text.substr(p).starts_with(tag), "self-closing tag starts at the marker");
    // The first /> must be the last two bytes, so a tag that ran on over an earlier /> fails: for
    // "<A/>" the find gives 2 and the size is 4.
    Require(tag.find("/>") == tag.size() - 2, "self-closing tag ends at its first />");
  }
}

// Checks the operations that take every entry out of a text; elements picks both the extraction
// and the matching form of the literal loop.
void CheckExtraction(std::string_view text, std::string_view name, bool elements) {
  const qvr::Extraction got =
      elements ? qvr::ExtractElements(text, name) : qvr::ExtractEmptyTags(text, name);
  // No byte may be lost or taken twice: a 4-byte entry from a 6-byte text must leave a rest of 2.
  // This counts lengths only; which bytes went where is settled by the comparison with the literal
  // loop below.
  std::size_t taken = 0;
  for (const std::string& entry : got.entries) taken += entry.size();
  Require(taken + got.rest.size() == text.size(), "entries and rest share out the text");
  for (const std::string& entry : got.entries) {
    Require(!entry.empty(), "no empty entry");
    if (!elements) Require(entry.find("/>") == entry.size() - 2, "each tag ends at its first />");
  }
  if (text.size() <= kLoopLimit) {
    const qvr::Extraction want = qvr::LiteralListLoop(
        text, name, elements ? qvr::TagForm::kElement : qvr::TagForm::kEmptyTag);
    Require(got.entries == want.entries, "one-pass entries agree with the list loop");
    Require(got.rest == want.rest, "one-pass rest agrees with the list loop");
  }
}

// The walk that runs several list loops at once must give what each loop gives on its own,
// and find every place of the texts it collects.
void CheckWalk(std::string_view text) {
  // Results come back by position: walk.loops[k] answers kLoops[k], and firsts and places follow
  // their arrays in the same way. The mix has both tag forms, and one name that ends in another.
  static constexpr qvr::LoopQuery kLoops[] = {
      {"COMPONENT", qvr::TagForm::kElement}, {"METHOD", qvr::TagForm::kElement},
      {"EVENT", qvr::TagForm::kEmptyTag},    {"WEBCOMPONENT", qvr::TagForm::kEmptyTag},
      {"VAR", qvr::TagForm::kElement},       {"A", qvr::TagForm::kEmptyTag}};
  static constexpr std::string_view kFirsts[] = {"<VAR", "</VAR>", "</COMPONENT>"};
  static constexpr qvr::CollectQuery kCollects[] = {
      {"<TYPE", true}, {"</CONST>", true}, {"<%", false}};
  // Both plans are built on the first call and reused for each later input, so a run must leave
  // nothing behind in them.
  static const qvr::WalkPlan kPlan(kLoops, kFirsts);
  static const qvr::WalkPlan kCollectPlan({}, {}, kCollects);
  const qvr::TagWalk walk = qvr::WalkTags(text, kPlan);
  for (std::size_t k = 0; k < std::size(kLoops); ++k) {
    const qvr::EntryList alone = qvr::ListEntries(text, kLoops[k].name, kLoops[k].form);
    // The spans are compared as well as the texts, since two equal entries at different places
    // would have the same text.
    Require(walk.loops[k].spans == alone.spans, "a loop of the walk lists what it lists alone");
    for (std::size_t i = 0; i < alone.size(); ++i) {
      Require(walk.loops[k].Text(text, i) == alone.Text(text, i), "and the same texts");
    }
  }
  for (std::size_t k = 0; k < std::size(kFirsts); ++k) {
    // A text that does not occur must come back as npos, as find gives it, and unlike the folded
    // collecting below the case has to match.
    Require(walk.firsts[k] == text.find(kFirsts[k]), "the walk finds each text's first place");
  }
  qvr::Collected collected;
  qvr::CollectTags(text, kCollectPlan, collected);
  for (std::size_t k = 0; k < std::size(kCollects); ++k) {
    const std::vector<std::size_t> places(collected.places[k].begin(), collected.places[k].end());
    std::size_t found = 0;
    const std::string_view pattern = kCollects[k].text;
    // A plain scan of every position serves as the reference, so overlapping places count too. The
    // bound adds to p instead of subtracting from text.size(), which would wrap for a text shorter
    // than the pattern.
    for (std::size_t p = 0; p + pattern.size() <= text.size(); ++p) {
      const std::string_view here = text.substr(p, pattern.size());
      if (here != pattern && !(kCollects[k].folded && qvr::EqualsFolded(here, pattern))) continue;
      // A place is stored as twice its offset, plus 1 when the case matches exactly: "<TYPE" at
      // offset 3 is 7 and "<type" there is 6. The size test comes first, so a missing place fails
      // the check before places[found] is read.
      Require(found < places.size() && places[found] == 2 * p + (here == pattern ? 1 : 0),
              "every place of a text is collected, in order, with its case");
      ++found;
    }
    // The loop has only shown that each expected place is there in order; equal counts rule out
    // extra ones after the last.
    Require(found == places.size() && places.size() == collected.places[k].size(),
            "nothing else is collected");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = qvr::fuzz::AsText(data, size);
  // Each name goes through both extraction forms, whichever form templates use it in. The walk
  // runs once, as its queries are fixed.
  for (const std::string_view name : kNames) {
    CheckSingleOperations(text, name);
    CheckExtraction(text, name, true);
    CheckExtraction(text, name, false);
  }
  CheckWalk(text);
  return 0;
}
