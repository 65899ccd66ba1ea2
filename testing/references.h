// The rules of the template language computed the slow, literal way, as references for the
// tests and fuzz targets to compare the generator with: the 1-based text primitives and the
// line list, the scanner's single extractions, and the walks that the library does in one pass
// (the list loop, the sub-component walk, the code-block layout, the property-type lookup).
// Test library only: nothing of the program calls these, and most are quadratic.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scanner/tagscanner.h"
#include "testing/extractions.h"

namespace qvr {

// Positions are 1-based and 0 means "not found".

// Position of the leftmost occurrence of sub in s (case counts), or 0; 0 also for an empty sub.
std::int64_t Pos(std::string_view sub, std::string_view s);
// At most count characters of s from position start; start < 1 counts as 1 without
// shortening count.
std::string Copy(std::string_view s, std::int64_t start, std::int64_t count);
// Replaces the leftmost occurrence of pattern; an empty pattern changes nothing.
std::string ReplaceFirst(std::string_view text, std::string_view pattern,
                         std::string_view replacement);
// "While text holds pattern, replace the first one."
std::string ReplaceWhileFound(std::string text, std::string_view pattern,
                              std::string_view replacement);

// The line list: text split into lines at CR LF, a lone CR or a lone LF, the text ending at its
// first NUL (as ForEachLine walks them); every line followed by CR LF, the last one too.
using Lines = std::vector<std::string>;
Lines SetText(std::string_view text);
std::string GetText(const Lines& lines);
// GetText(SetText(text)), as the generator loads a template (NormalizeInPlace in one buffer).
std::string NormalizeLineBreaks(std::string_view text);
// The part of the line before its first "="; "" when it holds none.
std::string_view NameOfLine(std::string_view line);
// The rest of the first line with "=" whose name equals name, ASCII letters ignoring case;
// "" without a match.
std::string ValueForName(const Lines& lines, std::string_view name);

// 1-based position of the ">" ending the first opening tag "<" + name (case counts): the first
// ">" outside double quotes; 0 when there is no such tag or it never ends.
std::int64_t FindTagEnd(std::string_view text, std::string_view name);
// The attribute as the rule reads it: in the text up to the first opening tag's end, the first
// attribute name + "=" ignoring case, the character after it passed over, the value up to the
// next double quote.
std::string LiteralGetAttribute(std::string_view text, std::string_view tagName,
                                std::string_view attrName);
// First element of name, both tags matched ignoring case; "" without closing tag.
std::string GetElement(std::string_view text, std::string_view name);
// First "<" + name through the next "/>"; "" when no "/>" follows.
std::string GetEmptyTag(std::string_view text, std::string_view name);

// The list loop as the rule states it: while the working text holds "<" + name (case counts),
// take the first element (or self-closing tag), delete its first occurrence, search again;
// stop at the first extraction that finds nothing.
Extraction LiteralListLoop(std::string_view text, std::string_view name, TagForm form);

// Sub-component calls placed one character at a time: a listed tag that starts here is
// replaced by its statement (a code block of its own in markup, a code line in a block) and
// skipped; otherwise the character updates the block state and is copied.
std::string LiteralPlaceSubcomponentCalls(std::string_view text, const TagTexts& tags);

// The code-block layout as a walk with a 2-character window, one step per character, and the
// markup wrap with its character counter.
std::string LiteralLayoutCodeBlocks(std::string_view text);
std::string LiteralWrapMarkup(std::string_view text, int width);

// The body translated as the rule reads: laid out literally, each kind of declaration deleted
// by the literal list loop from what the kinds before it left, the lines split by the line
// list and passed one by one.
std::string LiteralTranslateBody(std::string_view body);

// Property fields as the rule makes them: ";" and ":" replaced one at a time, the list split
// into lines, each name's type looked up with ValueForName.
std::string LiteralPropertyFields(std::string_view list);

// The edit distance of the checker's near misses (insertions, deletions, substitutions and
// swaps of neighbours, ASCII letters ignoring case) from the whole optimal-string-alignment
// table, with no limit.
std::size_t FullEditDistance(std::string_view a, std::string_view b);

// A range edit of the language protocol, computed from the whole text each time: its lines
// found by walking it (LF, CR LF and a lone CR end one), a position's character counted along
// its line in bytes or, with utf16, in UTF-16 units of the code points of valid UTF-8 (every
// other byte one unit), a character past the line's end or inside a character taken back to the
// last whole one. Nothing when a position lies past the last line or the range ends before it
// begins.
std::optional<std::string> LiteralRangeEdit(std::string_view text, std::size_t startLine,
                                            std::size_t startCharacter, std::size_t endLine,
                                            std::size_t endCharacter, std::string_view newText,
                                            bool utf16);

}  // namespace qvr
