/*
 * Runs the generator's list loop over a whole text and returns copies instead of spans and views.
 * Extract gives the entries, their start positions and the text left after deletion, while List
 * stops at the entries. The public functions only choose between elements and empty tags, or read
 * one attribute.
 */
#include "testing/extractions.h"

#include "scanner/tagscanner.h"

namespace qvr {

namespace {

// The entries from the loop's list, the rest from its deletion in place: both of the
// generator's own forms of the loop.
Extraction Extract(std::string_view text, std::string_view name, TagForm form) {
  const EntryList list = ListEntries(text, name, form);
  Extraction out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Copied, so the result does not depend on text staying alive.
    out.entries.emplace_back(list.Text(text, i));
    out.starts.push_back(list.spans[i].begin);
  }
  out.rest = std::string(text);
  // Listing and deletion must use the same form, or rest would not match the entries.
  if (form == TagForm::kElement) {
    DeleteElements(out.rest, name);
  } else {
    DeleteEmptyTags(out.rest, name);
  }
  return out;
}

TagTexts List(std::string_view text, std::string_view name, TagForm form) {
  const EntryList list = ListEntries(text, name, form);
  TagTexts entries;
  for (std::size_t i = 0; i < list.size(); ++i) entries.emplace_back(list.Text(text, i));
  return entries;
}

}  // namespace

Extraction ExtractElements(std::string_view text, std::string_view name) {
  return Extract(text, name, TagForm::kElement);
}

Extraction ExtractEmptyTags(std::string_view text, std::string_view name) {
  return Extract(text, name, TagForm::kEmptyTag);
}

TagTexts ListElements(std::string_view text, std::string_view name) {
  return List(text, name, TagForm::kElement);
}

TagTexts ListEmptyTags(std::string_view text, std::string_view name) {
  return List(text, name, TagForm::kEmptyTag);
}

std::string GetAttribute(std::string_view text, std::string_view tagName,
                         std::string_view attrName) {
  // An absent tag or attribute gives an empty string, the same as an empty value.
  return std::string(AttributeView(OpeningTag(text, tagName), attrName));
}

}  // namespace qvr
