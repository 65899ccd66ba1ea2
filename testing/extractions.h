// The list loop and attribute reading as whole-text operations that return copies, as the
// tests, fuzz targets and micro-benchmarks state them: the generator itself reads entry lists
// (ListEntries) and views (AttributeView). Test library only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qvr {

// Tags or elements as the list operations find them: each the exact text of the template
// (or of the working text the list loop leaves), in document order.
using TagTexts = std::vector<std::string>;

// What the list loop takes out of the text: its entries in document order, where each entry's
// first character stands in text (an entry joined across an earlier extraction is not one
// piece of text, but its first character has its place there too), and the working text the
// loop leaves, which is also what deleting each entry's first occurrence in turn leaves.
struct Extraction {
  TagTexts entries;
  std::vector<std::size_t> starts;
  std::string rest;
};
Extraction ExtractElements(std::string_view text, std::string_view name);
Extraction ExtractEmptyTags(std::string_view text, std::string_view name);
// The entries alone.
TagTexts ListElements(std::string_view text, std::string_view name);
TagTexts ListEmptyTags(std::string_view text, std::string_view name);

// Value of attrName (any case) in the first opening tag of tagName, searched from the tag's "<"
// to its ">"; "" when tag, attribute or closing quote is missing.
std::string GetAttribute(std::string_view text, std::string_view tagName,
                         std::string_view attrName);

}  // namespace qvr
