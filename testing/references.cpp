/*
 * Carries out the markup rules step by step, in the plainest form, at the price of copying and
 * searching the text again and again. The lower functions work on strings with 1-based positions,
 * where 0 means not found; the tag searches, the list loop and the property fields are built on
 * them. The longest path is LiteralTranslateBody, which lays out code blocks, deletes listed tags
 * kind by kind and then turns the remaining lines into statements. LiteralRangeEdit and
 * FullEditDistance stand apart and use 0-based offsets. No function keeps state between calls.
 */
#include "testing/references.h"

#include <algorithm>
#include <vector>

#include "scanner/linebreaks.h"
#include "scanner/strings.h"
#include "scanner/vocabulary.h"
#include "sections/subcomponents.h"

namespace qvr {

namespace {

constexpr std::int64_t kToTheEnd = INT64_MAX;

std::int64_t Length(std::string_view s) { return static_cast<std::int64_t>(s.size()); }

// The character at a 1-based position.
char At(std::string_view s, std::int64_t position) {
  // The position must lie between 1 and the length; nothing is checked here.
  return s[static_cast<std::size_t>(position - 1)];
}

// Nothing after the name is tested, so the marker for VAR is also found at the start of
// "<VARIABLE".
std::string Marker(std::string_view name) { return std::string("<").append(name); }

}  // namespace

std::int64_t Pos(std::string_view sub, std::string_view s) {
  // An empty pattern counts as not found, unlike with find, which would report a match at the
  // start.
  if (sub.empty() || s.empty() || sub.size() > s.size()) return 0;
  const std::size_t p = s.find(sub);
  return p == std::string_view::npos ? 0 : static_cast<std::int64_t>(p) + 1;
}

std::string Copy(std::string_view s, std::int64_t start, std::int64_t count) {
  const std::int64_t length = Length(s);
  if (length == 0) return {};
  // A start before the text is moved to 1 without shortening count: Copy("abcde", -1, 3) gives
  // "abc".
  if (start < 1) start = 1;
  if (start > length) return {};
  if (count <= 0) return {};
  // Count is compared with what remains, because adding start to kToTheEnd would overflow. With
  // length 5 and start 4, any count above 2 becomes 2.
  if (count > length - start + 1) count = length - start + 1;
  return std::string(
      s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}

std::string ReplaceFirst(std::string_view text, std::string_view pattern,
                         std::string_view replacement) {
  if (pattern.empty()) return std::string(text);
  const std::int64_t p = Pos(pattern, text);
  if (p == 0) return std::string(text);
  return Copy(text, 1, p - 1)
      .append(replacement)
      .append(Copy(text, p + Length(pattern), kToTheEnd));
}

// Each pass searches from the beginning, so a pattern that a replacement has just joined together
// is replaced too: deleting "ab" from "aabb" leaves first "ab", then nothing. The replacement must
// not contain the pattern, or the loop would not end.
std::string ReplaceWhileFound(std::string text, std::string_view pattern,
                              std::string_view replacement) {
  while (Pos(pattern, text) != 0) text = ReplaceFirst(text, pattern, replacement);
  return text;
}

Lines SetText(std::string_view text) {
  Lines lines;
  ForEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

std::string NormalizeLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  // The last line gets a line break as well, whether or not the text ended with one.
  ForEachLine(text, [&](std::string_view line) { out.append(line).append(CRLF); });
  return out;
}

// The result points into line, which must outlive it. A line without "=" and a line that starts
// with "=" both give an empty name.
std::string_view NameOfLine(std::string_view line) {
  const std::size_t eq = line.find('=');
  return eq == std::string_view::npos ? std::string_view{} : line.substr(0, eq);
}

std::string GetText(const Lines& lines) {
  std::string out;
  for (const std::string& line : lines) out.append(line).append(CRLF);
  return out;
}

std::string ValueForName(const Lines& lines, std::string_view name) {
  for (const std::string& line : lines) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (EqualsFolded(std::string_view(line).substr(0, eq), name)) {
      // The value starts after the name and "=": for "A=5" that is position 1 + 2 = 3. The first
      // matching line wins, so later duplicates are not seen.
      return Copy(line, Length(name) + 2, kToTheEnd);
    }
  }
  return {};
}

std::int64_t FindTagEnd(std::string_view text, std::string_view name) {
  const std::int64_t p = Pos(Marker(name), text);
  if (p == 0) return 0;
  bool quoted = false;
  for (std::int64_t i = p + 1; i <= Length(text); ++i) {
    // A ">" between double quotes does not end the tag. For the name A, the text <A b=">"> ends at
    // position 9, not 7.
    if (At(text, i) == '"') quoted = !quoted;
    if (!quoted && At(text, i) == '>') return i;
  }
  return 0;  // the tag never ends: taken as missing
}

std::string LiteralGetAttribute(std::string_view text, std::string_view tagName,
                                std::string_view attrName) {
  const std::int64_t e = FindTagEnd(text, tagName);
  // The text before the tag's "<" is left out, as the generator leaves it out.
  const std::int64_t p = Pos(Marker(tagName), text);
  const std::string head = e == 0 ? std::string() : Copy(text, p, e - p + 1);
  // The position found in the upper-case copy is used on head itself, which relies on UpperCase
  // keeping the length.
  const std::int64_t q = Pos(UpperCase(attrName) + "=", UpperCase(head));
  if (q == 0) return {};
  // The 2 skips "=" and the opening quote. In <A N="v"> the attribute N is at 4, so rest starts at
  // 7 and the closing quote is its second character, giving "v".
  const std::string rest = Copy(head, q + Length(attrName) + 2, kToTheEnd);
  const std::int64_t close = Pos("\"", rest);
  return close == 0 ? std::string() : Copy(rest, 1, close - 1);
}

std::string GetElement(std::string_view text, std::string_view name) {
  const std::int64_t p = Pos(Marker(UpperCase(name)), UpperCase(text));
  if (p == 0) return {};  // never asked by the list loop, which tests for the marker first
  const std::string rest = Copy(text, p, kToTheEnd);
  const std::string closing = std::string("</").append(UpperCase(name)).append(">");
  const std::int64_t k = Pos(closing, UpperCase(rest));
  if (k == 0) return {};
  // The closing tag is three characters longer than the name, so its last character is at k +
  // length + 2. For <VAR>x</VAR> that is 7 + 3 + 2 = 12. The first closing tag ends the element,
  // even if another element of that name opened inside it.
  return Copy(rest, 1, k + Length(name) + 2);
}

std::string GetEmptyTag(std::string_view text, std::string_view name) {
  const std::int64_t p = Pos(Marker(name), text);
  if (p == 0) return {};
  const std::string rest = Copy(text, p, kToTheEnd);
  // The first "/>" ends the tag, even if a ">" or a quote comes before it.
  const std::int64_t s = Pos(kEmptyTagEnd, rest);
  if (s == 0) return {};
  return Copy(rest, 1, s + Length(kEmptyTagEnd) - 1);
}

Extraction LiteralListLoop(std::string_view text, std::string_view name, TagForm form) {
  Extraction out;
  out.rest = std::string(text);
  // This test respects letter case, while GetElement ignores it. With the name VAR, "<var>a</var>"
  // alone stays in the text, but if a "<VAR" follows it, the lower-case element is taken first.
  while (Pos(Marker(name), out.rest) != 0) {
    std::string x =
        form == TagForm::kElement ? GetElement(out.rest, name) : GetEmptyTag(out.rest, name);
    // If nothing closes the first marker, nothing closes a later one either, so stopping here
    // misses no entry.
    if (x.empty()) break;
    // x begins at the first marker, so its first occurrence is the place it was read from. The
    // deletion may join a new marker, as in "<V<VAR/>AR/>", which the next pass then finds.
    out.rest = ReplaceFirst(out.rest, x, "");
    out.entries.push_back(std::move(x));
  }
  return out;
}

// Where several listed tags start at one place, the first in list order is taken, as the
// rule's "each tag in list order" would. For the tags ListEmptyTags gives this cannot matter:
// each begins with "<WEBCOMPONENT" and holds "/>" only at its end, so two that start at one
// place both end at the first "/>" after it and are the same text.
std::string LiteralPlaceSubcomponentCalls(std::string_view text, const TagTexts& tags) {
  std::string out;
  bool inCode = false;
  for (std::size_t i = 0; i < text.size();) {
    const std::string* hit = nullptr;
    // No tag in the list may be empty: it would match at once and leave i where it is.
    for (const std::string& tag : tags) {
      if (text.substr(i).starts_with(tag)) {
        hit = &tag;
        break;
      }
    }
    if (hit != nullptr) {
      const std::string statement = BuildSubcomponentExecute(*hit);
      out += inCode ? "\r\n" + statement + "\r\n"
                    : std::string(kCodeBlockOpen) + statement + std::string(kCodeBlockClose);
      // The tag is skipped whole, so code-block markers inside it do not change inCode.
      i += hit->size();
      continue;
    }
    if (!inCode && text.substr(i, 2) == kCodeBlockOpen) {
      inCode = true;
    } else if (inCode && text.substr(i, 2) == kCodeBlockClose) {
      inCode = false;
    }
    out += text[i++];
  }
  return out;
}

std::string LiteralWrapMarkup(std::string_view text, int width) {
  std::string out;
  bool inTag = false;
  std::int64_t counter = 1;
  for (const char ch : text) {
    if (ch == '<') inTag = true;
    if (ch == '>') inTag = false;
    ++counter;
    out.push_back(ch);
    // The counter starts at 1 and is raised before this test, so a width of 40 breaks after 39
    // characters. Inside a tag the break is dropped, not postponed: the counter restarts and the
    // next chance comes 39 characters later.
    if (counter == width) {
      if (!inTag) out.append("\r\n");
      counter = 1;
    }
  }
  return out;
}

std::string LiteralLayoutCodeBlocks(std::string_view text) {
  const std::string t(TrimView(text));
  std::string result, markup, code;
  bool inCode = false, prev = false, prev2 = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const std::string window = t.substr(i, 2);
    const char ch = t[i];
    if (!inCode && window == kCodeBlockOpen) {
      inCode = true;
      result += LiteralWrapMarkup(markup, 40);
      markup.clear();
    }
    if (inCode && window == kCodeBlockClose) {
      inCode = false;
      result += code;
      code.clear();
    }
    std::string& buffer = inCode ? code : markup;
    // On a switch the marker's first character goes into the new buffer after a line break. The
    // test on prev2 below adds another after the marker's second character, so the marker gets a
    // line of its own.
    if (prev != inCode) buffer += "\r\n";
    buffer += ch;
    if (prev2 != inCode && ch == (inCode ? '%' : '>')) buffer += "\r\n";
    prev2 = prev;
    prev = inCode;
  }
  // At least one buffer is empty here, since each switch clears the one it leaves. Markup after
  // the last code block is added without wrapping.
  return result + code + markup;
}

std::string LiteralTranslateBody(std::string_view body) {
  // The layout must come first, because the line loop below recognizes a code-block marker only
  // when it is alone on its line.
  std::string text = LiteralLayoutCodeBlocks(body);
  // Each kind is deleted from what the previous one left. A marker joined by a deletion is
  // therefore still found if its kind comes later in this order, but not if it came earlier.
  for (const TagWords& tag : {kVarTag, kEventTag, kMethodTag, kTypeTag, kConstTag}) {
    text = LiteralListLoop(text, tag.name,
                           tag.closing.empty() ? TagForm::kEmptyTag : TagForm::kElement)
               .rest;
  }
  std::string out;
  bool inCode = false;
  for (const std::string& line : SetText(text)) {
    const std::string trimmed(TrimView(line));
    if (trimmed == kCodeBlockOpen) {
      inCode = true;
    } else if (trimmed == kCodeBlockClose) {
      inCode = false;
    } else if (trimmed.empty()) {
      // Tested before inCode, so blank lines are dropped from code as well as from markup.
      continue;
    } else if (inCode) {
      out += line + "\r\n";
    } else {
      out += " Outputstream.write('";
      // Quotes are doubled to stay inside the string literal: it's becomes 'it''s'.
      for (const char c : line) out += c == '\'' ? std::string("''") : std::string(1, c);
      out += "');\r\n";
    }
  }
  return out;
}

std::string LiteralPropertyFields(std::string_view list) {
  // "A:X;B:Y" becomes the lines "A=X" and "B=Y". All colons are replaced, so "A:B:C" has the name
  // A and the value "B=C".
  const Lines table =
      SetText(ReplaceWhileFound(ReplaceWhileFound(std::string(list), ";", CRLF), ":", "="));
  std::string out;
  for (const std::string& entry : table) {
    const std::string_view name = NameOfLine(entry);
    out.append("  ")
        .append(kFieldPrefix)
        .append(name)
        .append(" : ")
        .append(ValueForName(table, name))
        .append(";");
    out.append(CRLF);
  }
  return out;
}

std::size_t FullEditDistance(std::string_view a, std::string_view b) {
  const auto same = [](char x, char y) { return UpperChar(x) == UpperChar(y); };
  // d[i][j] is the number of edits that turn the first i characters of a into the first j of b,
  // ignoring letter case.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
      // Two swapped neighbours cost one edit, so "ab" and "ba" are 1 apart instead of 2. Swapped
      // characters are not edited again, which leaves "ca" and "abc" 3 apart.
      if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1])) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

namespace {

// The bytes of the code point that begins at text[at] when they are valid UTF-8, else 0.
std::size_t ValidUtf8At(std::string_view text, std::size_t at) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  std::size_t size = 0;
  unsigned long cp = 0;
  if (b(0) < 0x80) return 1;
  if ((b(0) & 0xE0) == 0xC0) {
    size = 2;
    cp = b(0) & 0x1Fu;
  } else if ((b(0) & 0xF0) == 0xE0) {
    size = 3;
    cp = b(0) & 0x0Fu;
  } else if ((b(0) & 0xF8) == 0xF0) {
    size = 4;
    cp = b(0) & 0x07u;
  } else {
    return 0;
  }
  // Must come before the loop, which reads the following bytes without checking the end of the
  // text.
  if (at + size > text.size()) return 0;
  for (std::size_t i = 1; i < size; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i) & 0x3Fu);
  }
  // The smallest code point for each size, indexed by size, refuses overlong forms: C0 80 decodes
  // to 0, which is below 0x80.
  const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[size] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return size;
}

}  // namespace

std::optional<std::string> LiteralRangeEdit(std::string_view text, std::size_t startLine,
                                            std::size_t startCharacter, std::size_t endLine,
                                            std::size_t endCharacter, std::string_view newText,
                                            bool utf16) {
  std::vector<std::size_t> begins{0}, ends;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    ends.push_back(i);
    // CR LF is one break: "a\r\nb" gives ends 1 and 4 and begins 0 and 3. The two lists stay
    // equally long, with a last line even in an empty text.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    begins.push_back(i + 1);
  }
  ends.push_back(text.size());
  const auto offset = [&](std::size_t line, std::size_t character) -> std::optional<std::size_t> {
    if (line >= begins.size()) return std::nullopt;
    std::size_t at = begins[line], units = 0;
    while (at < ends[line]) {
      const std::size_t valid = utf16 ? ValidUtf8At(text, at) : 1;
      const std::size_t bytes = valid == 0 ? 1 : valid;
      // A four-byte code point takes two UTF-16 units; an invalid byte counts as one. A character
      // of 1 before a four-byte code point stops in front of it, and one past the end of the line
      // stops at the line's end.
      const std::size_t more = valid == 4 ? 2 : 1;
      if (at + bytes > ends[line] || units + more > character) break;
      units += more;
      at += bytes;
    }
    return at;
  };
  const std::optional<std::size_t> from = offset(startLine, startCharacter);
  const std::optional<std::size_t> to = offset(endLine, endCharacter);
  // Equal offsets are allowed and insert newText without removing anything.
  if (!from || !to || *to < *from) return std::nullopt;
  std::string out(text.substr(0, *from));
  return out.append(newText).append(text.substr(*to));
}

}  // namespace qvr
