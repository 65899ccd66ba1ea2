/*
 * Gathers a class's name, text and tag lists; the name is copied, but the text is a view whose
 * storage must outlive the result.
 */
#include "generator/component.h"

namespace qvr {

ComponentParts PartsOf(std::string_view className, std::string_view componentText) {
  return {std::string(className), componentText, ListEmptyTags(componentText, "EVENT"),
          ListEmptyTags(componentText, "WEBCOMPONENT"), ListElements(componentText, "METHOD")};
}

}  // namespace qvr
