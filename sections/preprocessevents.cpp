/*
 * Turns the EVENT tags of a component into event type, field and property lines. Each public
 * builder passes its own line function to PerEventTag, which lists the tags and joins one line for
 * each. The line functions read attributes straight from the tag text and share no state, so the
 * builders can be called in any order.
 */
#include "sections/preprocessevents.h"

#include "scanner/strutils.h"
#include "scanner/tagutils.h"

namespace qvr {

namespace {

std::string EventAttribute(std::string_view tag, std::string_view attribute) {
  return GetAttribute(tag, "EVENT", attribute);
}

// " T" + name + " = procedure(params) of object;" or, with a non-blank RETURN,
// " = function(params):ret of object;".
std::string EventTypeLine(std::string_view tag) {
  const std::string name = EventAttribute(tag, "NAME");
  // Both attributes may be given: "a: Integer" and "; b: string" become "a: Integer; b: string",
  // with no separator added here.
  const std::string params = EventAttribute(tag, "PARAMETERS") + EventAttribute(tag, "PARAMS");
  const std::string ret = EventAttribute(tag, "RETURN");
  // Trimming serves only this test; the value is written as it stands, so " Boolean" gives
  // "function: Boolean".
  const bool isFunction = !TrimView(ret).empty();
  std::string out(" T");
  out.append(name).append(" = ").append(isFunction ? "function" : "procedure");
  // Tested untrimmed, unlike RETURN: parameters of a single space still give "( )".
  if (!params.empty()) out.append("(").append(params).append(")");
  if (isFunction) out.append(":").append(ret);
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

// One line per EVENT tag anywhere in the component, in tag order.
template <typename Line>
std::string PerEventTag(std::string_view component, Line line) {
  std::string out;
  for (const std::string& tag : ListEmptyTags(component, "EVENT")) out.append(line(tag));
  return out;
}

}  // namespace

std::string BuildEventTypes(std::string_view component) {
  return PerEventTag(component, EventTypeLine);
}

std::string BuildEventFields(std::string_view component) {
  return PerEventTag(component, EventFieldLine);
}

std::string BuildEventProperties(std::string_view component) {
  return PerEventTag(component, EventPropertyLine);
}

}  // namespace qvr
