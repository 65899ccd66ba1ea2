#include "sections/events.h"

#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "sections/signature.h"

namespace qvr {

namespace {

std::string_view EventName(std::string_view tag) {
  static constexpr std::string_view kName[] = {"NAME"};
  std::string_view name[1];
  ReadAttributesOfTag(tag, "EVENT", kName, name);
  return name[0];
}

// " T" + name + " = procedure(params) of object;" or, with a non-blank RETURN,
// " = function(params):ret of object;".
void AppendEventTypeLine(TextSink& out, std::string_view tag) {
  const Signature signature = ReadSignature(tag, "EVENT");
  out.append(" T").AppendValue(signature.name).append(" = ").append(KindOf(signature));
  AppendParametersAndResult(out, signature);
  out.append(" of object;").append(CRLF);
}

void AppendEventFieldLine(TextSink& out, std::string_view tag) {
  const std::string_view name = EventName(tag);
  out.append("  f").AppendValue(name).append(" : T").AppendValue(name).append(" ;").append(CRLF);
}

void AppendEventPropertyLine(TextSink& out, std::string_view tag) {
  const std::string_view name = EventName(tag);
  out.append(" property ").AppendValue(name).append(" : T").AppendValue(name);
  out.append(" read f").AppendValue(name).append(" write f").AppendValue(name);
  out.append(" ;").append(CRLF);
}

}  // namespace

void AppendEventTypes(TextSink& out, EntryTexts eventTags) {
  for (const std::string_view tag : eventTags) AppendEventTypeLine(out, tag);
}

void AppendEventFields(TextSink& out, EntryTexts eventTags) {
  for (const std::string_view tag : eventTags) AppendEventFieldLine(out, tag);
}

void AppendEventProperties(TextSink& out, EntryTexts eventTags) {
  for (const std::string_view tag : eventTags) AppendEventPropertyLine(out, tag);
}

}  // namespace qvr
