// What Object Pascal accepts as a name, and the names a run of declarations makes.
#pragma once

#include <string_view>
#include <vector>

namespace qvr {

inline bool IsIdentifierStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
inline bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }

// A letter or "_", then letters, digits and "_"; not a reserved word.
bool IsIdentifier(std::string_view s);
// Identifiers joined by ".", as unit names and qualified class names may be.
bool IsDottedIdentifier(std::string_view s);
bool IsReservedWord(std::string_view s);

// An identifier in Pascal source, outside comments and string literals.
struct Token {
  std::string_view text;  // a view into the source
  bool declared;          // it names what a declaration declares: "Name =" or an enumeration value
};
// The identifiers of a run of type or const declarations, in order.
std::vector<Token> IdentifierTokens(std::string_view source);

}  // namespace qvr
