#include "sections/events.h"

#include <string>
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

// A tag written as the one before it reads the same, and makes the same line: what it is read
// for is kept from that one, and so is the line once a tag repeats (a template may list one
// event thousands of times). With a trace every line is appended piece by piece, so its
// pieces are seen.
template <typename Read, typename Write>
class LastRead {
 public:
  LastRead(Read read, Write write) : read_(read), write_(write) {}
  void Append(TextSink& out, std::string_view tag) {
    if (known_ && tag == tag_) {
      if (out.Trace() != nullptr) {
        write_(out, last_);
        return;
      }
      if (!lineKnown_) {
        TextSink made(out.ValuesMode());
        write_(made, last_);
        line_ = made.Take();
        lineKnown_ = true;
      }
      out.append(line_);
      return;
    }
    tag_ = tag;
    last_ = read_(tag);
    known_ = true;
    lineKnown_ = false;
    write_(out, last_);
  }

 private:
  Read read_;
  Write write_;
  std::string_view tag_;
  std::invoke_result_t<Read, std::string_view> last_{};
  std::string line_;        // the line last_ makes, once made
  bool known_ = false;      // a tag has been read
  bool lineKnown_ = false;  // line_ holds its line
};

}  // namespace

void AppendEventTypes(TextSink& out, EntryTexts eventTags) {
  LastRead lines([](std::string_view tag) { return ReadSignature(tag, kEventTag.name); },
                 AppendEventTypeLine);
  eventTags.ForEach([&](std::string_view tag) { lines.Append(out, tag); });
}

void AppendEventFields(TextSink& out, EntryTexts eventTags) {
  LastRead lines(EventName, AppendEventFieldLine);
  eventTags.ForEach([&](std::string_view tag) { lines.Append(out, tag); });
}

void AppendEventProperties(TextSink& out, EntryTexts eventTags) {
  LastRead lines(EventName, AppendEventPropertyLine);
  eventTags.ForEach([&](std::string_view tag) { lines.Append(out, tag); });
}

}  // namespace qvr
