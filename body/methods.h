// Methods of a component from its METHOD elements: headings and full implementations.
#pragma once

#include <span>
#include <string_view>

#include "scanner/templateindex.h"
#include "scanner/textsink.h"
#include "sections/signature.h"

namespace qvr {

// Whether a method of this name overrides a life-cycle method of the base class, which has
// neither parameters nor a result: its declaration says "override;".
bool IsLifeCycleName(std::string_view name);
// The heading of one method, without line break: the declaration form without a class name,
// the implementation form ("Class.Name") with one.
void AppendMethodHeader(TextSink& out, std::string_view className, std::string_view element);
// The same from the element's signature, read before (ReadSignature(element, "METHOD")).
void AppendMethodHeaderOf(TextSink& out, std::string_view className, const Signature& signature);
// From the component's METHOD elements, in order: a heading line each for the class
// declaration, and each method in full for the implementation section.
void AppendMethodDeclarations(TextSink& out, EntryTexts methods);
void AppendMethodImplementations(TextSink& out, std::string_view className, EntryTexts methods);
// Each METHOD element's signature, in order, into signatures (one for each element).
void ReadMethodSignatures(EntryTexts methods, std::span<Signature> signatures);
// The same from the elements' signatures, read before, one for each element in order.
void AppendMethodDeclarationsOf(TextSink& out, std::span<const Signature> signatures);
void AppendMethodImplementationsOf(TextSink& out, std::string_view className, EntryTexts methods,
                                   std::span<const Signature> signatures);

}  // namespace qvr
