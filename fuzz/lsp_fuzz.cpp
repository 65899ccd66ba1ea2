// Random requests and edits through the language server's message loop, in process: the
// server answers every request once and never ends by itself, follows every range edit as the
// protocol's rule computed from the whole text does (refusing those past the end), and after
// each check publishes for a document exactly the checker's findings on that text.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "checker/check.h"
#include "fuzz/check.h"
#include "lsp/diagnostics.h"
#include "lsp/server.h"
#include "lsp/uris.h"
#include "testing/lspclient.h"
#include "testing/references.h"

using qvr::Json;
using qvr::fuzz::Require;

namespace {

// What the editor has of each document, and whether the server still follows it.
struct Model {
  bool initialized = false, shutdown = false, utf16 = true;
  std::map<std::string, std::string> texts;  // by URI
  std::set<std::string> lost;
};

const char* const kUris[] = {"untitled:a.tpl", "untitled:b.tpl", "untitled:QVR_c.tpl"};

// Template bytes made of the pieces the checker looks at.
std::string RandomText(FuzzedDataProvider& in) {
  using namespace std::literals;
  static const std::string_view kPieces[] = {"<COMPONENT CLASS=\"TA\">",
                                             "</COMPONENT>",
                                             "<METHOD NAME=\"M\">",
                                             "</METHOD>",
                                             "<VAR>i: Integer</VAR>",
                                             "<METHD ",
                                             "<EVENT NAME=\"E\"/>",
                                             "<% x; %>",
                                             "<%",
                                             "%>",
                                             "\r\n",
                                             "\n",
                                             "\r",
                                             "Caf\xC3\xA9",
                                             "\xE9",
                                             "\xF0\x9F\x98\x80",
                                             "\"",
                                             "/>",
                                             "<p>a</p>",
                                             "\0"sv};
  std::string text;
  for (std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, 12); n > 0; --n) {
    if (in.ConsumeBool()) {
      text += kPieces[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kPieces) - 1)];
    } else {
      text += in.ConsumeRandomLengthString(8);
    }
  }
  return text;
}

Json Position(FuzzedDataProvider& in) {
  return {{"line", in.ConsumeIntegralInRange(0, 6)},
          {"character", in.ConsumeIntegralInRange(0, 12)}};
}

std::string Framed(const std::string& body) { return qvr::FramedMessage(body); }

std::string Message(std::string_view method, const std::string& params, int id = -1) {
  std::string m = R"({"jsonrpc":"2.0",)";
  if (id >= 0) m += "\"id\":" + std::to_string(id) + ",";
  return m + "\"method\":\"" + std::string(method) + "\",\"params\":" + params + "}";
}

// The diagnostics the server must publish for a document it follows.
Json Expected(const Model& model, const std::string& uri) {
  const std::string& text = model.texts.at(uri);
  const std::string name = qvr::NameOfUri(uri);
  const qvr::CheckResult result = qvr::CheckTemplate(name, text, nullptr, 0);
  return Json::parse(qvr::CheckerDiagnostics(
      result, qvr::Document(text), uri,
      model.utf16 ? qvr::PositionEncoding::kUtf16 : qvr::PositionEncoding::kUtf8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  std::string sent;
  qvr::LanguageServer server([&](std::string_view m) { sent.append(m); });
  qvr::MessageReader replies;
  Model model;
  std::map<int, int> answered;  // replies by request id
  int requests = 0;

  // Reads what the server sent; inIdle: published by a check, so the model's text decides it.
  const auto read = [&](bool inIdle) {
    replies.Feed(sent);
    sent.clear();
    while (std::optional<qvr::Frame> frame = replies.Next()) {
      const std::optional<Json> m = qvr::ParseBody(frame->body);
      Require(m.has_value(), "the server sends JSON");
      if (m->contains("id") && !m->contains("method")) {
        if ((*m)["id"].is_number_integer()) ++answered[(*m)["id"].get<int>()];
        continue;
      }
      if (m->value("method", "") != "textDocument/publishDiagnostics") continue;
      const std::string uri = (*m)["params"]["uri"].get<std::string>();
      const Json& diagnostics = (*m)["params"]["diagnostics"];
      if (inIdle && model.texts.contains(uri) && !model.lost.contains(uri)) {
        Require(diagnostics == Expected(model, uri),
                "a check publishes the checker's findings on the editor's text");
      } else {
        Require(diagnostics.size() <= 1, "a closed or lost document gets one diagnostic at most");
      }
    }
  };

  for (int step = 0; step < 48 && in.remaining_bytes() > 0 && !server.Finished(); ++step) {
    const int op = in.ConsumeIntegralInRange(0, 11);
    const std::string uri = kUris[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kUris) - 1)];
    const bool live = model.initialized && !model.shutdown;
    std::string message;
    if (op == 0) {
      const bool utf8 = in.ConsumeBool();
      message = Message("initialize",
                        utf8 ? R"({"capabilities":{"general":{"positionEncodings":["utf-8"]}}})"
                             : R"({"capabilities":{}})",
                        requests++);
      if (!model.initialized && !model.shutdown) model.utf16 = !utf8;
      if (!model.shutdown) model.initialized = true;
    } else if (op == 1) {
      const std::string text = RandomText(in);
      message = Message("textDocument/didOpen", R"({"textDocument":{"uri":")" + uri +
                                                    R"(","version":1,"text":)" +
                                                    qvr::testing::RawJsonString(text) + "}}");
      if (live) {
        model.texts[uri] = text;
        model.lost.erase(uri);
      }
    } else if (op == 2 || op == 3) {
      // One or two changes: range edits, or now and then the whole text.
      std::string changes;
      std::string text = model.texts.contains(uri) ? model.texts[uri] : "";
      bool lost = model.lost.contains(uri);
      for (int n = op == 2 ? 1 : 2; n > 0; --n) {
        const std::string inserted = RandomText(in);
        if (!changes.empty()) changes += ",";
        if (in.ConsumeIntegralInRange(0, 7) == 0) {
          changes += R"({"text":)" + qvr::testing::RawJsonString(inserted) + "}";
          text = inserted;
          lost = false;
          continue;
        }
        const Json start = Position(in), end = Position(in);
        changes += R"({"range":{"start":)" + start.dump() + R"(,"end":)" + end.dump() +
                   R"(},"text":)" + qvr::testing::RawJsonString(inserted) + "}";
        if (lost) continue;
        const std::optional<std::string> edited =
            qvr::LiteralRangeEdit(text, start["line"], start["character"], end["line"],
                                  end["character"], inserted, model.utf16);
        if (edited) {
          text = *edited;
        } else {
          lost = true;
          break;  // the server takes no change after one it refused
        }
      }
      message = Message("textDocument/didChange", R"({"textDocument":{"uri":")" + uri +
                                                      R"(","version":2},"contentChanges":[)" +
                                                      changes + "]}");
      if (live && model.texts.contains(uri)) {
        model.texts[uri] = text;
        if (lost) {
          model.lost.insert(uri);
        } else {
          model.lost.erase(uri);
        }
      }
    } else if (op == 4) {
      message = Message("textDocument/didClose", R"({"textDocument":{"uri":")" + uri + R"("}})");
      if (live) {
        model.texts.erase(uri);
        model.lost.erase(uri);
      }
    } else if (op == 5) {
      message = Message(
          "textDocument/hover",
          R"({"textDocument":{"uri":")" + uri + R"("},"position":)" + Position(in).dump() + "}",
          requests++);
    } else if (op == 6) {
      message =
          Message(in.ConsumeBool() ? "textDocument/definition" : "$/unknown", "{}", requests++);
    } else if (op == 7) {
      message = Message("shutdown", "null", requests++);
      if (model.initialized) model.shutdown = true;
    } else if (op == 8) {
      // A body that is no message, framed; one that is a message would be news to the model.
      message = in.ConsumeRandomLengthString(64);
      const std::optional<Json> parsed = qvr::ParseBody(message);
      if (parsed && parsed->is_object()) message = "{";
    } else if (op == 9) {
      message = Message("textDocument/didSave", R"({"textDocument":{"uri":")" + uri + R"("}})");
    } else if (op == 10) {
      // A request whose params are of the wrong shape.
      message =
          Message("textDocument/hover", R"({"textDocument":{"uri":7},"position":"x"})", requests++);
    } else {
      server.Idle();
      read(true);
      continue;
    }
    server.Receive(Framed(message));
    read(false);
  }
  server.Idle();
  read(true);
  Require(!server.Finished(), "no message but exit ends the server");
  for (int id = 0; id < requests; ++id) {
    Require(answered[id] == 1, "every request is answered once");
  }
  // Bytes that are no frame at all, last, since they may swallow what follows or be messages
  // the model does not know.
  if (in.remaining_bytes() > 0) {
    server.Receive(in.ConsumeRemainingBytesAsString());
    server.Idle();
  }
  return 0;
}
