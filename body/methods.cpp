#include "body/methods.h"

#include <vector>

#include "body/subcomponentcalls.h"
#include "body/translator.h"
#include "body/varblock.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "scanner/vocabulary.h"
#include "sections/signature.h"

namespace qvr {

namespace {

// The body with the sub-components its element names run in place. Tags that all lie in the
// body are the list loop's entries over the body too, so they are placed where they stand.
void AppendMethodBody(TextSink& out, std::string_view element, const MethodIndex& method) {
  const EntrySpans& tags = method.subcomponents.spans;
  if (tags.empty()) {
    AppendTranslatedBody(out, method.body);
    return;
  }
  if (method.subcomponents.joined.empty() && !method.body.empty()) {
    const auto from = static_cast<std::size_t>(method.body.data() - element.data());
    if (tags.front().begin >= from && tags.back().end <= from + method.body.size()) {
      EntrySpans inBody;
      tags.ForEach([&](Span tag) { inBody.push_back({tag.begin - from, tag.end - from}); });
      WithPlacedCalls(
          out, [&](TracedCopy* trace) { return PlaceListedCalls(method.body, inBody, trace); },
          [&](std::string_view body) { AppendTranslatedBody(out, body); });
      return;
    }
  }
  const EntryTexts listed(element, method.subcomponents);
  WithPlacedCalls(
      out,
      [&](TracedCopy* trace) { return PlaceSubcomponentCalls(method.body, listed.Views(), trace); },
      [&](std::string_view body) { AppendTranslatedBody(out, body); });
}

// The method's implementation appended to out: heading, var section, and the body with the
// sub-components the element names run in place. Whether a tag stands in code is decided by
// the body alone, as its layout decides it: a "<%" in the opening tag opens no code block.
void AppendMethodImplementation(TextSink& out, std::string_view className, std::string_view element,
                                const Signature& signature, MethodIndex& method) {
  AppendMethodHeaderOf(out, className, signature);
  out.append(CRLF);
  IndexMethod(element, method);
  AppendVarBlock(out, method.varContent);
  out.append("begin").append(CRLF);
  AppendMethodBody(out, element, method);
  out.append(CRLF);
  out.append("end;").append(CRLF).append(CRLF);
}

}  // namespace

// The base class declares the life-cycle methods virtual, so a method of one of their names
// overrides.
bool IsLifeCycleName(std::string_view name) {
  for (const std::string_view lifeCycle : kLifeCycleNames) {
    if (EqualsFolded(name, lifeCycle)) return true;
  }
  return false;
}

// Without a class name this is the declaration form, the only one that says "override;".
void AppendMethodHeader(TextSink& out, std::string_view className, std::string_view element) {
  AppendMethodHeaderOf(out, className, ReadSignature(element, kMethodTag.name));
}

void AppendMethodHeaderOf(TextSink& out, std::string_view className, const Signature& signature) {
  out.append(KindOf(signature)).append(" ");
  if (!className.empty()) out.AppendValue(className).append(".");
  out.AppendValue(signature.name);
  AppendParametersAndResult(out, signature);
  out.append(";");
  if (className.empty() && IsLifeCycleName(signature.name)) out.append("override;");
}

void ReadMethodSignatures(EntryTexts methods, std::span<Signature> signatures) {
  std::size_t k = 0;
  methods.ForEach(
      [&](std::string_view element) { signatures[k++] = ReadSignature(element, kMethodTag.name); });
}

void AppendMethodDeclarations(TextSink& out, EntryTexts methods) {
  std::vector<Signature> signatures(methods.size());
  ReadMethodSignatures(methods, signatures);
  AppendMethodDeclarationsOf(out, signatures);
}

void AppendMethodImplementations(TextSink& out, std::string_view className, EntryTexts methods) {
  std::vector<Signature> signatures(methods.size());
  ReadMethodSignatures(methods, signatures);
  AppendMethodImplementationsOf(out, className, methods, signatures);
}

void AppendMethodDeclarationsOf(TextSink& out, std::span<const Signature> signatures) {
  for (const Signature& signature : signatures) {
    out.append("   ");
    AppendMethodHeaderOf(out, "", signature);
    out.append(CRLF);
  }
}

void AppendMethodImplementationsOf(TextSink& out, std::string_view className, EntryTexts methods,
                                   std::span<const Signature> signatures) {
  MethodIndex method;  // each method's in turn
  std::size_t k = 0;
  methods.ForEach([&](std::string_view element) {
    AppendMethodImplementation(out, className, element, signatures[k++], method);
  });
}

}  // namespace qvr
