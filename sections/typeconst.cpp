#include "sections/typeconst.h"

#include "scanner/strings.h"
#include "scanner/tagscanner.h"

namespace qvr {

namespace {

// The content of every element of name anywhere in the template, each followed by CRLF.
std::string JoinContents(std::string_view templateText, std::string_view name) {
  std::string out;
  for (const std::string& element : ListElements(templateText, name)) {
    out.append(ElementContentView(element, name)).append(CRLF);
  }
  return out;
}

}  // namespace

std::string BuildTypeSection(std::string_view templateText) {
  return JoinContents(templateText, "TYPE");
}

std::string BuildConstSection(std::string_view templateText) {
  return JoinContents(templateText, "CONST");
}

}  // namespace qvr
