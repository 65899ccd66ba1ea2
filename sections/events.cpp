#include "sections/events.h"

#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "scanner/vocabulary.h"
#include "sections/signature.h"

namespace qvr {

namespace {

std::string_view EventName(std::string_view tag) {
  return AttributeView(OpeningTag(tag, kEventTag.name), kNameAttribute);
}

// " T" + name + " = procedure(params) of object;" or, with a non-blank RETURN,
// " = function(params):ret of object;".
void AppendEventTypeLine(TextSink& out, std::string_view tag) {
  const Signature signature = ReadSignature(tag, kEventTag.name);
  out.append(" ")
      .append(kEventTypePrefix)
      .AppendValue(signature.name)
      .append(" = ")
      .append(KindOf(signature));
  AppendParametersAndResult(out, signature);
  out.append(" of object;").append(CRLF);
}

void AppendEventFieldLine(TextSink& out, std::string_view tag) {
  const std::string_view name = EventName(tag);
  out.append("  ").append(kFieldPrefix).AppendValue(name);
  out.append(" : ").append(kEventTypePrefix).AppendValue(name).append(" ;").append(CRLF);
}

void AppendEventPropertyLine(TextSink& out, std::string_view tag) {
  const std::string_view name = EventName(tag);
  out.append(" property ")
      .AppendValue(name)
      .append(" : ")
      .append(kEventTypePrefix)
      .AppendValue(name);
  out.append(" read ").append(kFieldPrefix).AppendValue(name);
  out.append(" write ").append(kFieldPrefix).AppendValue(name);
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
