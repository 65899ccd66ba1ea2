/*
 * Turns places in a text into the protocol's ranges and writes the checker's findings as
 * diagnostics. A finding's offsets go through FindingRange to lines and bytes of the document, and
 * UnitCounter then turns the bytes into the client's units. CheckerDiagnostics appends straight to
 * one string, while RangeJson and TroubleDiagnostic return JSON values for single uses;
 * JoinedArrays puts two finished arrays together as text. Lines and characters count from 0 here,
 * but from 1 in the positions that PositionAt gives.
 */
#include "lsp/diagnostics.h"

#include <algorithm>

#include "checker/positions.h"

namespace qvr {

namespace {

// Written as ASCII ranges, so the result does not hang on the locale and a byte of a non-ASCII
// letter ends a name.
bool IsNameByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

Json PositionJson(TextPosition p) { return {{"line", p.line}, {"character", p.character}}; }

// The protocol's range with the counters of its two ends, so that findings in order along a
// long line are counted in one walk.
Json CountedRange(const Document& doc, PlaceRange r, UnitCounter& begins, UnitCounter& ends) {
  const auto at = [&](LinePlace p, UnitCounter& counter) {
    return PositionJson({p.line, counter.Count(p.line, doc.Line(p.line), p.byte)});
  };
  return {{"start", at(r.begin, begins)}, {"end", at(r.end, ends)}};
}

}  // namespace

std::size_t WordEnd(std::string_view line, std::size_t byte) {
  if (byte >= line.size()) return line.size();
  std::size_t end = byte + 1;
  const char c = line[byte];
  if (c == '<') {
    // "</method>" ends at 8, before the ">", and "<%= x %>" at 2, as "=" is no name byte.
    if (end < line.size() && (line[end] == '/' || line[end] == '%')) ++end;
    while (end < line.size() && IsNameByte(line[end])) ++end;
  } else if (c == '"') {
    const std::size_t close = line.find('"', end);
    // Without a closing quote on the line only the opening one is covered: a="open from byte 2
    // ends at 3.
    if (close != std::string_view::npos) end = close + 1;
  } else if (IsNameByte(c)) {
    while (end < line.size() && IsNameByte(line[end])) ++end;
  }
  return end;
}

PlaceRange FindingRange(const std::vector<std::size_t>& lineStarts, Range range,
                        const Document& doc) {
  // Lines and columns of the checker's text are the document's: loading changes only the line
  // breaks, and cuts the text at a NUL, which the document keeps.
  const auto place = [&](std::size_t offset) {
    const Position p = PositionAt(lineStarts, offset);
    LinePlace at{p.line - 1, p.column - 1};
    // A place past the last line becomes the end of that line, so doc.Line is not asked for a line
    // that does not exist.
    if (at.line >= doc.LineCount()) {
      at.line = doc.LineCount() - 1;
      at.byte = doc.Line(at.line).size();
    }
    // An offset within a line break lies past the line's text, which excludes the break; it is
    // drawn back to the text's end.
    at.byte = std::min(at.byte, doc.Line(at.line).size());
    return at;
  };
  const LinePlace begin = place(range.begin);
  // An empty or reversed range becomes an empty one at its beginning.
  const LinePlace end = range.end > range.begin ? place(range.end) : begin;
  return {begin, end};
}

Json RangeJson(const Document& doc, PlaceRange range, PositionEncoding encoding) {
  // Two counters, as begin and end move along the line separately; for a single range both start
  // fresh.
  UnitCounter begins(encoding), ends(encoding);
  return CountedRange(doc, range, begins, ends);
}

namespace {

void AppendPosition(std::string& out, std::size_t line, std::size_t character) {
  out.append("{\"line\":").append(std::to_string(line));
  out.append(",\"character\":").append(std::to_string(character)).append("}");
}

// A range written out, its ends counted by the counters.
void AppendRange(std::string& out, const Document& doc, PlaceRange r, UnitCounter& begins,
                 UnitCounter& ends) {
  out.append("{\"start\":");
  AppendPosition(out, r.begin.line,
                 begins.Count(r.begin.line, doc.Line(r.begin.line), r.begin.byte));
  out.append(",\"end\":");
  AppendPosition(out, r.end.line, ends.Count(r.end.line, doc.Line(r.end.line), r.end.byte));
  out.append("}");
}

}  // namespace

std::string CheckerDiagnostics(const CheckResult& result, const Document& doc, std::string_view uri,
                               PositionEncoding encoding) {
  std::string out = "[";
  // The checker's text is the document's unless loading changed its line breaks or cut it at a
  // NUL; then its lines are counted again (the first difference ends the compare early).
  std::vector<std::size_t> ownStarts;
  const bool same = result.text->text == doc.Text();
  if (!same) ownStarts = LineStarts(result.text->text);
  // The offsets belong to the checker's text, so they must be looked up in that text's line
  // starts, even though the result is then used as a place in the document.
  const std::vector<std::size_t>& lineStarts = same ? doc.LineStarts() : ownStarts;
  // Shared by the findings in the loop, so each count can go on from the one before.
  UnitCounter begins(encoding), ends(encoding);
  for (const Finding& f : result.findings) {
    // The string starts as "[", so a greater size means that an element is already there and needs
    // a comma after it.
    if (out.size() > 1) out.push_back(',');
    out.append("{\"range\":");
    AppendRange(out, doc, FindingRange(lineStarts, f.range, doc), begins, ends);
    out.append(f.severity == Severity::kError ? ",\"severity\":1" : ",\"severity\":2");
    out.append(",\"code\":");
    AppendJsonString(out, CheckName(f.check));
    out.append(",\"source\":\"QVRCheck\",\"message\":");
    AppendJsonString(out, Printable(f.Message()));
    if (!f.Notes().empty()) {
      out.append(",\"relatedInformation\":[");
      for (std::size_t i = 0; i < f.Notes().size(); ++i) {
        const Note& n = f.Notes()[i];
        // Notes may point anywhere in the document; counters of their own leave the walk along the
        // findings undisturbed.
        UnitCounter noteBegin(encoding), noteEnd(encoding);
        out.append(i == 0 ? "{\"location\":{\"uri\":" : ",{\"location\":{\"uri\":");
        AppendJsonString(out, uri);
        out.append(",\"range\":");
        AppendRange(out, doc, FindingRange(lineStarts, n.range, doc), noteBegin, noteEnd);
        out.append("},\"message\":");
        AppendJsonString(out, Printable(f.NoteMessage(n)));
        out.append("}");
      }
      out.append("]");
    }
    out.append("}");
  }
  return out.append("]");
}

Json TroubleDiagnostic(std::string_view message) {
  const Json start = PositionJson({0, 0});
  return {{"range", {{"start", start}, {"end", start}}},
          {"severity", 1},
          {"source", "QVRCheck"},
          {"message", message}};
}

// Works on the text without parsing it: of "[1,2]" and "[3]" it keeps "[1,2", adds a comma, and
// appends "3]" from behind the first bracket.
std::string JoinedArrays(std::string_view a, std::string_view b) {
  const auto empty = [](std::string_view array) {
    return array.find_first_not_of("[ ]") == std::string_view::npos;
  };
  // An empty side is left out altogether, since joining it would leave a stray comma.
  if (empty(b)) return std::string(a);
  if (empty(a)) return std::string(b);
  std::string out(a.substr(0, a.rfind(']')));
  return out.append(",").append(b.substr(b.find('[') + 1));
}

}  // namespace qvr
