#include "sections/events.h"

#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "sections/signature.h"

namespace qvr {

namespace {

std::string EventAttribute(std::string_view tag, std::string_view attribute) {
  return GetAttribute(tag, "EVENT", attribute);
}

// " T" + name + " = procedure(params) of object;" or, with a non-blank RETURN,
// " = function(params):ret of object;".
std::string EventTypeLine(std::string_view tag) {
  const Signature signature = ReadSignature(tag, "EVENT");
  std::string out(" T");
  out.append(signature.name).append(" = ").append(KindOf(signature));
  AppendParametersAndResult(out, signature);
  out.append(" of object;").append(CRLF);
  return out;
}

std::string EventFieldLine(std::string_view tag) {
  const std::string name = EventAttribute(tag, "NAME");
  std::string out("  f");
  out.append(name).append(" : T").append(name).append(" ;").append(CRLF);
  return out;
}

std::string EventPropertyLine(std::string_view tag) {
  const std::string name = EventAttribute(tag, "NAME");
  std::string out(" property ");
  out.append(name).append(" : T").append(name);
  out.append(" read f").append(name).append(" write f").append(name).append(" ;").append(CRLF);
  return out;
}

// One line per EVENT tag, in tag order.
template <typename Line>
std::string PerEventTag(const TagTexts& tags, Line line) {
  std::string out;
  for (const std::string& tag : tags) out.append(line(tag));
  return out;
}

}  // namespace

std::string BuildEventTypesOf(const TagTexts& eventTags) {
  return PerEventTag(eventTags, EventTypeLine);
}

std::string BuildEventFieldsOf(const TagTexts& eventTags) {
  return PerEventTag(eventTags, EventFieldLine);
}

std::string BuildEventPropertiesOf(const TagTexts& eventTags) {
  return PerEventTag(eventTags, EventPropertyLine);
}

}  // namespace qvr
