#include "sections/events.h"

#include <type_traits>

#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "scanner/vocabulary.h"
#include "sections/signature.h"

namespace qvr {

namespace {

std::string_view EventName(std::string_view tag) {
  const std::string_view names[] = {kNameAttribute};
  std::string_view name[1];
  ReadAttributesOfTag(tag, kEventTag.name, names, name);
  return name[0];
}

// " T" + name + " = procedure(params) of object;" or, with a non-blank RETURN,
// " = function(params):ret of object;".
void AppendEventTypeLine(TextSink& out, const Signature& signature) {
  out.append(" ")
      .append(kEventTypePrefix)
      .AppendValue(signature.name)
      .append(" = ")
      .append(KindOf(signature));
  AppendParametersAndResult(out, signature);
  out.append(" of object;").append(CRLF);
}

void AppendEventFieldLine(TextSink& out, std::string_view name) {
  out.append("  ").append(kFieldPrefix).AppendValue(name);
  out.append(" : ").append(kEventTypePrefix).AppendValue(name).append(" ;").append(CRLF);
}

void AppendEventPropertyLine(TextSink& out, std::string_view name) {
  out.append(" property ")
      .AppendValue(name)
      .append(" : ")
      .append(kEventTypePrefix)
      .AppendValue(name);
  out.append(" read ").append(kFieldPrefix).AppendValue(name);
  out.append(" write ").append(kFieldPrefix).AppendValue(name);
  out.append(" ;").append(CRLF);
}

// A tag written as the one before it reads the same: what it is read for is kept from that one.
template <typename Read>
class LastRead {
 public:
  explicit LastRead(Read read) : read_(read) {}
  const auto& Of(std::string_view tag) {
    if (!known_ || tag != tag_) {
      tag_ = tag;
      last_ = read_(tag);
      known_ = true;
    }
    return last_;
  }

 private:
  Read read_;
  std::string_view tag_;
  std::invoke_result_t<Read, std::string_view> last_{};
  bool known_ = false;  // a tag has been read
};

}  // namespace

void AppendEventTypes(TextSink& out, EntryTexts eventTags) {
  LastRead signature([](std::string_view tag) { return ReadSignature(tag, kEventTag.name); });
  for (const std::string_view tag : eventTags) AppendEventTypeLine(out, signature.Of(tag));
}

void AppendEventFields(TextSink& out, EntryTexts eventTags) {
  LastRead name(EventName);
  for (const std::string_view tag : eventTags) AppendEventFieldLine(out, name.Of(tag));
}

void AppendEventProperties(TextSink& out, EntryTexts eventTags) {
  LastRead name(EventName);
  for (const std::string_view tag : eventTags) AppendEventPropertyLine(out, name.Of(tag));
}

}  // namespace qvr
