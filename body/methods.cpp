#include "body/methods.h"

#include <array>

#include "body/subcomponentcalls.h"
#include "body/translator.h"
#include "body/varblock.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "sections/signature.h"

namespace qvr {

namespace {

// The base class declares these virtual, so a method of one of these names overrides.
constexpr std::array<std::string_view, 7> kLifeCycleNames = {
    "ONCREATE", "ONDESTROY", "ONEXECUTE", "ONSTART", "ONSTOP", "ONPAUSE", "ONRESUME"};

bool IsLifeCycleName(std::string_view name) {
  const std::string upper = UpperCase(name);
  for (const std::string_view lifeCycle : kLifeCycleNames) {
    if (upper == lifeCycle) return true;
  }
  return false;
}

// The method's implementation appended to out: heading, var section, and the body with the
// sub-components the element names run in place. Whether a tag stands in code is decided by
// the body alone, as its layout decides it: a "<%" in the opening tag opens no code block.
void AppendMethodImplementation(std::string& out, std::string_view className,
                                std::string_view element) {
  out.append(BuildMethodHeader(className, element)).append(CRLF);
  out.append(BuildVarBlock(element));
  out.append("begin").append(CRLF);
  const std::string_view body = ElementContentView(element, "METHOD");
  const TagTexts tags = ListEmptyTags(element, "WEBCOMPONENT");
  if (tags.empty()) {
    AppendTranslatedBody(out, body);
  } else {
    AppendTranslatedBody(out, PlaceSubcomponentCalls(body, tags));
  }
  out.append(CRLF);
  out.append("end;").append(CRLF).append(CRLF);
}

}  // namespace

// Without a class name this is the declaration form, the only one that says "override;".
std::string BuildMethodHeader(std::string_view className, std::string_view element) {
  const Signature signature = ReadSignature(element, "METHOD");
  std::string out(KindOf(signature));
  out.append(" ");
  if (!className.empty()) out.append(className).append(".");
  out.append(signature.name);
  AppendParametersAndResult(out, signature);
  out.append(";");
  if (className.empty() && IsLifeCycleName(signature.name)) out.append("override;");
  return out;
}

std::string BuildMethodDeclarationsOf(const TagTexts& methods) {
  std::string out;
  for (const std::string& element : methods) {
    out.append("   ").append(BuildMethodHeader("", element)).append(CRLF);
  }
  return out;
}

void AppendMethodImplementations(std::string& out, std::string_view className,
                                 const TagTexts& methods) {
  for (const std::string& element : methods) AppendMethodImplementation(out, className, element);
}

}  // namespace qvr
