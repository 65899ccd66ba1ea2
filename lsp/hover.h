// What the editor shows on hovering over a template: the unit lines made from the place, with
// their line numbers in the unit (the map of the unit's lines read backwards), and on a tag or
// attribute name what it does.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generator/unitmap.h"
#include "lsp/documents.h"

namespace qvr {

// The map of a unit read from the template's side: for a place of the template, the unit lines
// made from it. Made once per map, by sorting its origins by the template line they stand on.
class UnitLinesIndex {
 public:
  // map of the template whose loaded text has these line starts.
  UnitLinesIndex(UnitMap map, const std::vector<std::size_t>& lineStarts);

  // The unit lines (from 0, in order) made from the template at (line, byte) of its text: those
  // that copy the byte there, else every one made from that line.
  std::vector<std::size_t> LinesAt(std::size_t line, std::size_t byte) const;
  std::size_t LineCount() const { return unitStarts_.size(); }
  // A unit line without its line break.
  std::string_view UnitLine(std::size_t line) const;
  // The line that heads the part of the unit where line stands: the class declaration in the
  // interface, the routine in the implementation; npos when there is none.
  std::size_t HeadingOf(std::size_t line) const { return headings_[line]; }

 private:
  struct Entry {
    std::size_t templateLine, begin, end;  // bytes in the template line; begin == end: made from
    std::size_t unitLine;
  };
  std::string unit_;
  std::vector<std::size_t> unitStarts_;
  std::vector<std::size_t> headings_;
  std::vector<Entry> entries_;  // by template line, then unit line
};

// The hover's text, in Markdown or plain text, for the byte at (line, byte) of a template whose
// unit, unitName, index maps (nullptr when it cannot be made): the guide's lines on a tag or
// attribute name there, then the unit lines made from the place. Nothing when there is neither.
std::optional<std::string> HoverText(const Document& doc, std::size_t line, std::size_t byte,
                                     const UnitLinesIndex* index, std::string_view unitName,
                                     bool markdown);

// What the guide says of the tag or attribute whose name stands at offset of text; "" when no
// such name stands there.
std::string NameHelp(std::string_view text, std::size_t offset);

}  // namespace qvr
