// QVRCheck --lsp as editors run it, over pipes: the protocol's life cycle and error replies, the
// documents' diagnostics against what QVRCheck prints for the same text, the files beside,
// compile on save; and the server's reader of the files beside, in the library.
#include "lsp/server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "testing/lspclient.h"
#include "testing/programs.h"

namespace qvr {
namespace {

using namespace qvr::testing;
using namespace std::chrono_literals;

// Whether actual holds every member of expected, recursively (arrays element by element).
bool Includes(const Json& actual, const Json& expected) {
  if (expected.is_object()) {
    if (!actual.is_object()) return false;
    for (const auto& [key, value] : expected.items()) {
      // contains comes first because indexing a const value with a key it lacks is undefined.
      if (!actual.contains(key) || !Includes(actual[key], value)) return false;
    }
    return true;
  }
  if (expected.is_array()) {
    // Unlike objects, arrays must have the same length, so one diagnostic too many fails the
    // comparison.
    if (!actual.is_array() || actual.size() != expected.size()) return false;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (!Includes(actual[i], expected[i])) return false;
    }
    return true;
  }
  // An expected null matches just a member that is there and null, so a reply without its result
  // does not pass.
  return actual == expected;
}

// Leaving encodings out omits the general capabilities altogether, which is what a client that
// knows nothing of encodings sends.
Json Initialize(int id, const Json& encodings = nullptr) {
  Json capabilities = Json::object();
  if (!encodings.is_null()) capabilities["general"] = {{"positionEncodings", encodings}};
  return {{"jsonrpc", "2.0"},
          {"id", id},
          {"method", "initialize"},
          {"params", {{"capabilities", capabilities}}}};
}
// The id may be a number or a string, since the server has to send either back unchanged.
Json Request(const Json& id, std::string_view method, const Json& params = Json::object()) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}};
}
Json Notification(std::string_view method, const Json& params = Json::object()) {
  return {{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
}
// Compares the id and the code and leaves the wording of the message open. A null id is expected
// where the server could not read one.
Json ErrorReply(const Json& id, int code) { return {{"id", id}, {"error", {{"code", code}}}}; }

// A step of a conversation: what the client sends (a message, or raw bytes when it is a
// string) and the server's next message, which must include reply (null: no reply is due; the
// next step's reply then shows that nothing came between).
struct Step {
  // Text goes out as raw bytes, which allows broken JSON and broken headers that a JSON value
  // could not express.
  Json send;
  Json reply;
};
// One run of the server from its start to its exit, so no conversation depends on the state
// another left behind.
struct Conversation {
  std::string name;
  std::vector<Step> steps;
  int exitCode;  // once the client closes the input after the last step
};

TEST(LanguageServer, LifeCycleAndErrorRepliesOverPipes) {
  // Its params are well formed but its document is not open. It therefore draws an error before
  // initialize and after shutdown, and a null result in between.
  const Json hoverNowhere = {{"textDocument", {{"uri", "file:///nowhere.tpl"}}},
                             {"position", {{"line", 0}, {"character", 0}}}};
  // The bad messages stand in one conversation on purpose: each is followed by another step that
  // must still be answered, so the server has to get past broken JSON and broken headers. The body
  // without a jsonrpc member still has a usable id, 4, and gets it back, while an object is no
  // valid id and is answered with null.
  const Conversation conversations[] = {
      {"a request before initialize is refused, exit without shutdown is 1",
       {{Request(1, "textDocument/hover", hoverNowhere), ErrorReply(1, -32002)},
        {Notification("exit"), nullptr}},
       1},
      {"utf-8 is taken where the client lists it",
       {{Initialize(1, {"utf-16", "utf-8"}),
         {{"id", 1}, {"result", {{"capabilities", {{"positionEncoding", "utf-8"}}}}}}},
        {Request(2, "shutdown", nullptr), {{"id", 2}, {"result", nullptr}}},
        {Notification("exit"), nullptr}},
       0},
      {"utf-16 where it does not, or lists none",
       {{Initialize(1, {"utf-32", "utf-16"}),
         {{"id", 1},
          {"result",
           {{"capabilities",
             {{"positionEncoding", "utf-16"},
              {"hoverProvider", true},
              {"textDocumentSync", {{"openClose", true}, {"change", 2}}}}},
            {"serverInfo", {{"name", "QVRCheck"}}}}}}}},
       1},
      {"no encodings given",
       {{Initialize(7),
         {{"id", 7}, {"result", {{"capabilities", {{"positionEncoding", "utf-16"}}}}}}}},
       1},
      {"error replies: unknown methods, bad JSON, bad messages, bad params; notifications get none",
       {{Initialize(1), {{"id", 1}}},
        {Notification("initialized"), nullptr},
        {Notification("$/unknownNotification"), nullptr},
        {Request("abc", "workspace/symbol"), ErrorReply("abc", -32601)},
        {Request(2, "$/unknownRequest"), ErrorReply(2, -32601)},
        {FramedMessage("{\"jsonrpc\":\"2.0\",\"id\":3,"), ErrorReply(nullptr, -32700)},
        {FramedMessage("\xFF\xFE"), ErrorReply(nullptr, -32700)},
        {FramedMessage("[1,2]"), ErrorReply(nullptr, -32600)},
        {FramedMessage("{\"id\":4,\"method\":\"shutdown\"}"), ErrorReply(4, -32600)},
        {FramedMessage("{\"jsonrpc\":\"2.0\",\"id\":5}"), ErrorReply(5, -32600)},
        {FramedMessage("{\"jsonrpc\":\"2.0\",\"id\":{},\"method\":\"shutdown\"}"),
         ErrorReply(nullptr, -32600)},
        {"Content-Type: x\r\n\r\n", ErrorReply(nullptr, -32700)},
        {"Content-Length: many\r\n\r\n", ErrorReply(nullptr, -32700)},
        {Request(6, "textDocument/hover", {{"textDocument", 3}}), ErrorReply(6, -32602)},
        {Request(7, "textDocument/hover",
                 {{"textDocument", {{"uri", "file:///nowhere.tpl"}}},
                  {"position", {{"line", -1}, {"character", 0}}}}),
         ErrorReply(7, -32602)},
        {Request(8, "textDocument/hover", hoverNowhere), {{"id", 8}, {"result", nullptr}}},
        {Initialize(9), ErrorReply(9, -32600)},
        {Request(10, "shutdown", nullptr), {{"id", 10}, {"result", nullptr}}}},
       0},
      {"after shutdown requests are refused; exit then is 0",
       {{Initialize(1), {{"id", 1}}},
        {Request(2, "shutdown", nullptr), {{"id", 2}, {"result", nullptr}}},
        {Request(3, "textDocument/hover", hoverNowhere), ErrorReply(3, -32600)},
        {Notification("exit"), nullptr}},
       0},
      {"the end of the input after shutdown is 0 too",
       {{Initialize(1), {{"id", 1}}}, {Request(2, "shutdown", nullptr), {{"id", 2}}}},
       0},
  };
  for (const Conversation& c : conversations) {
    SCOPED_TRACE(c.name);
    LspClient client(QVR_CHECK_BINARY);
    for (const Step& step : c.steps) {
      if (step.send.is_string()) {
        client.SendRaw(step.send.get<std::string>());
      } else {
        client.Send(step.send);
      }
      // No wait here: an unexpected message would turn up as the answer to the next step, or at
      // the check after the input is closed.
      if (step.reply.is_null()) continue;
      const std::optional<Json> got = client.Next();
      ASSERT_TRUE(got.has_value()) << step.send;
      EXPECT_TRUE(Includes(*got, step.reply)) << step.send << "\ngot " << *got;
    }
    client.CloseInput();
    // Catches a stray message after the last step, for which there is no later reply to show it.
    EXPECT_EQ(client.Next(2s), std::nullopt);
    // 0 after a shutdown and 1 without, whether the end came by exit or by closing the input.
    EXPECT_EQ(client.Wait(), c.exitCode);
  }
}

// The server on a scratch directory of templates, initialized in the given encoding.
struct Session {
  // Declared before client and so destroyed after it: the directory is still there while the
  // server runs.
  ScratchDir dir;
  LspClient client{QVR_CHECK_BINARY};
  explicit Session(const std::string& encoding = "utf-8", const Json& options = nullptr) {
    // With a single encoding on offer the choice is fixed: utf-8 when that is given, and otherwise
    // the server's default of utf-16.
    Json init = Initialize(1, {encoding});
    if (!options.is_null()) init["params"]["initializationOptions"] = options;
    client.Send(init);
    // Waiting for the reply keeps the tests' own messages behind the initialization.
    EXPECT_TRUE(client.Reply(1).has_value());
    client.Notify("initialized", Json::object());
  }
  // Ends each test in the protocol's order and expects exit code 0, so a server that crashed
  // during a test fails it here even when the test's own checks passed. The id 999 is clear of
  // those the tests use.
  ~Session() {
    client.Request(999, "shutdown", nullptr);
    client.Reply(999);
    client.Notify("exit", Json::object());
    EXPECT_EQ(client.Wait(), 0);
  }
  std::string Uri(const std::string& name) const { return FileUri((dir / name).string()); }
  Json Open(const std::string& name, const std::string& text) {
    client.Open(Uri(name), text);
    // A text in place of a missing publication makes the caller's comparison fail with a readable
    // value instead of ending the test run.
    return client.Diagnostics(Uri(name)).value_or(Json("none came"));
  }
  // Sends one range edit. The range counts in the text as the edits before it left it, so tests
  // that edit several times must follow those shifts.
  void Edit(const std::string& name, int version, Json range, const std::string& text) {
    client.Notify("textDocument/didChange",
                  {{"textDocument", {{"uri", Uri(name)}, {"version", version}}},
                   {"contentChanges", {{{"range", std::move(range)}, {"text", text}}}}});
  }
  Json Hover(int id, const std::string& name, int line, int character) {
    client.Request(id, "textDocument/hover",
                   {{"textDocument", {{"uri", Uri(name)}}},
                    {"position", {{"line", line}, {"character", character}}}});
    // A missing reply reads as null here too, the same as a hover with nothing to show.
    return client.Reply(id).value_or(Json())["result"];
  }
};

// Lines and characters count from 0 and the end is exclusive, as in the protocol.
Json Range(int line, int character, int endLine, int endCharacter) {
  return {{"start", {{"line", line}, {"character", character}}},
          {"end", {{"line", endLine}, {"character", endCharacter}}}};
}

// Holds the server to the command-line checker over real templates: the diagnostics are turned
// back into printed lines and must equal its output for the same file.
TEST(LanguageServer, PublishesWhatQVRCheckPrintsForTheSameText) {
  const fs::path root = QVR_SOURCE_DIR;
  Session s;
  std::vector<std::string> names;
  // The protocol's JSON is UTF-8: a byte of the template quoted in a message that is none is
  // sent as U+FFFD.
  const auto asSent = [](const std::string& text) {
    // Sends the expected text through the same serializer and back, so that bytes which are not
    // UTF-8 are replaced on both sides of the comparison.
    return Json::parse(SerializeBody(text)).get<std::string>();
  };
  for (const fs::path& dir :
       {root / "fuzz/seeds", root / "generator/testdata", root / "examples"}) {
    for (const auto& e : fs::directory_iterator(dir)) {
      // The folders may share file names, and the first one copied is kept. All files are in place
      // before the first is opened, so the server and the checker see the same neighbours.
      if (e.path().extension() != ".tpl" || fs::exists(s.dir / e.path().filename())) continue;
      fs::copy_file(e.path(), s.dir / e.path().filename());
      names.push_back(e.path().filename().string());
    }
  }
  std::size_t findings = 0;
  for (const std::string& name : names) {
    const Json diagnostics = s.Open(name, ReadFile(s.dir / name));
    // 0 is also the limit the server passes to the checker, so neither list is cut short.
    const RunResult printed = RunChecker(s.dir, "--max-findings 0 " + Quote(name));
    EXPECT_EQ(AsCheckerLines(diagnostics, name), asSent(printed.out)) << name;
    findings += diagnostics.size();
  }
  // Guards against a pass in which nothing was compared, such as empty folders or a checker that
  // finds nothing.
  EXPECT_GT(findings, 20u);
}

TEST(LanguageServer, UnitsOfUtf16AreCodePointsOfValidUtf8AndBytesOfTheRest) {
  Session s("utf-16");
  // "Café" in UTF-8, then a Latin-1 "é", then the mistake: 11 bytes before it, 10 units.
  const Json d = s.Open("page.tpl", "<p>\n<p>Caf\xC3\xA9 \xE9 <%= x %></p>\n");
  ASSERT_EQ(d.size(), 1u) << d;
  // Bytes up to the mistake are 4 for "<p>C" and so on to 11, but the two-byte é counts as one
  // unit, which gives 10. The range then covers the three characters of the opening mark, 10 to
  // 13.
  EXPECT_TRUE(Includes(d[0], {{"code", "code-expression"}, {"range", Range(1, 10, 1, 13)}})) << d;
}

// Follows one document through edits and checks that a new list comes each time, an empty one
// included: without it the editor would go on showing mistakes that are gone.
TEST(LanguageServer, TheEditThatMendsTheLastMistakeClearsAndClosingClears) {
  Session s;
  const std::string text = "<COMPONENT CLASS=\"TA\">\n<METHD NAME=\"x\"/>\n</COMPONENT>\n";
  const Json first = s.Open("page.tpl", text);
  ASSERT_EQ(first.size(), 1u) << first;
  // Six characters from the start of the line: the bracket and the five letters of the misspelt
  // name.
  EXPECT_TRUE(Includes(first[0], {{"severity", 1},
                                  {"code", "unknown-tag"},
                                  {"source", "QVRCheck"},
                                  {"range", Range(1, 0, 1, 6)}}))
      << first;
  s.Edit("page.tpl", 2, Range(1, 4, 1, 4), "O");  // <METHOD is an element: no longer a slip
  const Json second = s.client.Diagnostics(s.Uri("page.tpl")).value();
  // A different list shows that the edit reached the text being checked.
  EXPECT_NE(second, first);
  // After the insertion the name has six letters, at characters 1 to 6. Replacing that range
  // leaves an EVENT tag, and the whole template is then without findings.
  s.Edit("page.tpl", 3, Range(1, 1, 1, 7), "EVENT");
  EXPECT_EQ(s.client.Diagnostics(s.Uri("page.tpl")), Json::array());
  s.Edit("page.tpl", 4, Range(2, 2, 2, 2), "x");
  EXPECT_NE(s.client.Diagnostics(s.Uri("page.tpl")), Json::array());
  // Findings stand at this point, so the empty list that follows must come from the closing
  // itself.
  s.client.Notify("textDocument/didClose", {{"textDocument", {{"uri", s.Uri("page.tpl")}}}});
  EXPECT_EQ(s.client.Diagnostics(s.Uri("page.tpl")), Json::array());
}

// The same kind of position is treated in two ways: a hover past the end moves to the nearest
// place, while an edit there is refused, as a wrong guess would spoil all later edits.
TEST(LanguageServer, AnEditPastTheEndIsRefusedAndPositionsAreClamped) {
  Session s;
  s.Open("page.tpl", "<p>a</p>\n");
  EXPECT_TRUE(s.Hover(2, "page.tpl", 99, 99).is_null());  // clamped to the end: nothing there
  EXPECT_FALSE(s.Hover(3, "page.tpl", 0, 99).is_null());  // clamped to the end of the line
  s.Edit("page.tpl", 2, Range(5, 0, 5, 0), "<METHD/>");
  const std::optional<Json> shown =
      s.client.WaitFor([](const Json& m) { return m.value("method", "") == "window/showMessage"; });
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ((*shown)["params"]["type"], 1);
  // The refusal is also left on the document as its one diagnostic, since a shown message goes
  // away.
  const Json lost = s.client.Diagnostics(s.Uri("page.tpl")).value();
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_NE(lost[0]["message"].get<std::string>().find("close and reopen"), std::string::npos);
  // A whole text brings the document back.
  s.client.Notify("textDocument/didChange",
                  {{"textDocument", {{"uri", s.Uri("page.tpl")}, {"version", 3}}},
                   {"contentChanges", {{{"text", "<METHD/>\n"}}}}});
  // The check runs again on the new text, which shows that the lost state was ended and not merely
  // hidden.
  const Json back = s.client.Diagnostics(s.Uri("page.tpl")).value();
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0]["code"], "unknown-tag");
}

// Each step opens, edits or closes one buffer and looks at whether shop.tpl, whose own text stays
// the same, is published again. No file is written to disk, so whatever the checker finds beside
// it comes from the open buffers.
TEST(LanguageServer, OpenBuffersAreTemplatesBesideAndTheirChangesRecheckWhoNamesThem) {
  Session s;
  const std::string shop =
      "<COMPONENT CLASS=\"TShop\"><WEBCOMPONENT NAME=\"C\" CLASS=\"TCart\" FILE=\"cart\"/>"
      "</COMPONENT>\n";
  const Json alone = s.Open("shop.tpl", shop);
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_EQ(alone[0]["code"], "missing-template");
  // cart.tpl, unsaved, is beside shop.tpl for the checker.
  EXPECT_EQ(s.Open("cart.tpl", "<COMPONENT CLASS=\"TCart\"></COMPONENT>\n"), Json::array());
  // Opening cart.tpl alone causes this second list: the template that was missing is now there.
  EXPECT_EQ(s.client.Diagnostics(s.Uri("shop.tpl")), Json::array());
  s.Open("carts.tpl", "<p>x</p>\n");  // a name near cart: its suggestion may change
  EXPECT_EQ(s.client.Diagnostics(s.Uri("shop.tpl")), Json::array());
  s.Open("other.tpl", "<p>x</p>\n");  // far from every name shop.tpl has
  // A name more than two edits from cart cannot alter a suggestion, so no check is due. Silence
  // can be shown just by waiting, here for half a second.
  EXPECT_EQ(s.client.Diagnostics(s.Uri("shop.tpl"), 500ms), std::nullopt);
  s.Edit("cart.tpl", 2, Range(0, 0, 0, 0), " ");
  EXPECT_EQ(s.client.Diagnostics(s.Uri("cart.tpl")), Json::array());
  EXPECT_EQ(s.client.Diagnostics(s.Uri("shop.tpl")), Json::array());  // shop names cart
  s.Edit("other.tpl", 2, Range(0, 0, 0, 0), " ");
  // Waits until the edit has been checked, so that the silence tested next does not merely mean
  // that the server was not there yet.
  s.client.Diagnostics(s.Uri("other.tpl"));
  EXPECT_EQ(s.client.Diagnostics(s.Uri("shop.tpl"), 500ms), std::nullopt);  // it names no other
  s.client.Notify("textDocument/didClose", {{"textDocument", {{"uri", s.Uri("cart.tpl")}}}});
  // The buffer was the sole source of cart.tpl, so once it is closed the template is missing
  // again.
  const Json again = s.client.Diagnostics(s.Uri("shop.tpl")).value();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0]["code"], "missing-template");
}

// The classes a sub-component's template declares, read once, are read again when it changes.
TEST(LanguageServer, AChangedTemplateBesideGivesItsClassesAnew) {
  Session s;
  // Opened first, so that shop.tpl finds its component at its first check and the server has
  // already read the classes of cart.tpl by the time they change.
  EXPECT_EQ(s.Open("cart.tpl", "<COMPONENT CLASS=\"TCart\"></COMPONENT>\n"), Json::array());
  EXPECT_EQ(s.Open("shop.tpl",
                   "<COMPONENT CLASS=\"TShop\"><WEBCOMPONENT NAME=\"C\" CLASS=\"TCart\" "
                   "FILE=\"cart\"/></COMPONENT>\n"),
            Json::array());
  s.Edit("cart.tpl", 2, Range(0, 18, 0, 22), "Basket");  // TCart becomes TBasket
  EXPECT_EQ(s.client.Diagnostics(s.Uri("cart.tpl")), Json::array());
  // shop.tpl still asks for TCart, which cart.tpl no longer declares. With the classes remembered
  // from the first reading it would have no finding.
  const Json shop = s.client.Diagnostics(s.Uri("shop.tpl")).value();
  ASSERT_EQ(shop.size(), 1u) << shop;
  EXPECT_EQ(shop[0]["code"], "unknown-class") << shop;
}

// Uses the class directly, without a process or pipes. Nothing here calls Idle, so no document is
// checked and Beside is seen on its own.
TEST(LanguageServer, ABufferIsReadBesideBeforeTheFileOnDisk) {
  ScratchDir dir;
  WriteFile(dir / "cart.tpl", "on disk");
  WriteFile(dir / "menu.tpl", "menu on disk");
  std::string sent;
  LanguageServer server([&](std::string_view m) { sent.append(m); });
  // Goes through the framing as real input does, so the messages take the usual way through
  // Receive.
  const auto send = [&](const Json& m) { server.Receive(FramedMessage(SerializeBody(m))); };
  send(Initialize(1));
  send(Notification("textDocument/didOpen", {{"textDocument",
                                              {{"uri", FileUri((dir / "cart.tpl").string())},
                                               {"version", 1},
                                               {"text", "in the editor"}}}}));
  send(Notification(
      "textDocument/didOpen",
      {{"textDocument",
        {{"uri", FileUri((dir / "new.tpl").string())}, {"version", 1}, {"text", "unsaved"}}}}));
  // shop.tpl does not exist and need not: its directory is all that counts.
  const FilesBeside* beside = server.Beside((dir / "shop.tpl").string());
  ASSERT_NE(beside, nullptr);
  EXPECT_EQ(beside->Read("cart.tpl"), "in the editor");
  EXPECT_EQ(beside->Read("new.tpl"), "unsaved");
  EXPECT_EQ(beside->Read("menu.tpl"), "menu on disk");
  EXPECT_EQ(beside->Read("none.tpl"), std::nullopt);
  // LookFor takes the name without its extension, and finds a template that exists just as an open
  // buffer.
  EXPECT_TRUE(beside->LookFor("new").found);
  EXPECT_FALSE(beside->LookFor("none").found);
}

// Runs the server under a memory limit of 256 MiB and expects a failed check to cost that one
// document its findings, not the server its life.
TEST(LanguageServer, OutOfMemoryOnOneDocumentIsSaidOnItAndTheServerGoesOn) {
  LspClient client(QVR_CHECK_BINARY, {"--lsp"}, rlim_t{256} << 20);
  client.Send(Initialize(1, {"utf-8"}));
  ASSERT_TRUE(client.Reply(1).has_value());
  // Half a million findings: more diagnostics than the memory holds.
  std::string text;
  // 500000 lines of 8 bytes are about 4 MB, so the text itself fits easily; it is the half million
  // findings that do not.
  for (int i = 0; i < 500000; ++i) text += "<METHD>\n";
  client.Notify("textDocument/didOpen",
                {{"textDocument", {{"uri", "file:///big.tpl"}, {"version", 1}, {"text", text}}}});
  const std::optional<Json> big = client.Diagnostics("file:///big.tpl", 60s);
  ASSERT_TRUE(big.has_value());
  // One diagnostic that tells of the trouble replaces the whole list.
  ASSERT_EQ(big->size(), 1u);
  EXPECT_NE((*big)[0]["message"].get<std::string>().find("out of memory"), std::string::npos);
  client.Notify(
      "textDocument/didOpen",
      {{"textDocument", {{"uri", "file:///small.tpl"}, {"version", 1}, {"text", "<METHD>\n"}}}});
  const std::optional<Json> small = client.Diagnostics("file:///small.tpl");
  ASSERT_TRUE(small.has_value());
  // A second document gets its normal finding, so the memory of the failed check was given back.
  EXPECT_EQ(small->size(), 1u);
  client.Request(2, "shutdown", nullptr);
  EXPECT_TRUE(client.Reply(2).has_value());
  client.Notify("exit", Json::object());
  EXPECT_EQ(client.Wait(), 0);
}

}  // namespace
}  // namespace qvr

namespace qvr {
namespace {

// A stand-in for the compiler: it logs where it ran and on what, finds the typo in the unit it
// is given and reports it as fpc does, numbering its runs; a delay file makes it slow.
struct FakeCompiler {
  // Declared before program, whose initial value is made from it.
  ScratchDir logs;
  std::string program = (logs / "fakefpc").string();
  FakeCompiler() {
    const std::string d = logs.path.string();
    // The script takes its run number from the count file and adds one. It sleeps in the
    // background and waits, so that the process ids of both the script and its sleep can be logged
    // for the test that stops them. The loop over its arguments leaves the last one in u, which is
    // the unit; the place of the typo is looked up there, so the report fits whatever the
    // generator writes. LC_ALL=C makes columns count bytes.
    WriteFile(logs / "fakefpc",
              "#!/bin/sh\nexport LC_ALL=C\nn=$(($(cat " + d +
                  "/count 2>/dev/null || echo 0) + 1))\n"
                  "echo $n > " +
                  d + "/count\npwd > " + d + "/cwd\nprintf '%s\\n' \"$@\" > " + d +
                  "/args\necho $$ > " + d + "/pid$n\nsleep $(cat " + d +
                  "/delay 2>/dev/null || echo 0) &\n"
                  "echo $! > " +
                  d +
                  "/sleep$n\nwait\nfor u; do :; done\n"
                  "line=$(grep -n Titel \"$u\" | head -1 | cut -d: -f1)\n"
                  "col=$(grep Titel \"$u\" | head -1 | awk '{print index($0, \"Titel\")}')\n"
                  "echo \"Compiling $u\"\necho \"$u($line,$col) Error: Identifier not found "
                  "\\\"Titel\\\" "
                  "(run $n)\"\necho \"$u(9999) Fatal: There were 1 errors compiling module, "
                  "stopping\"\nexit 1\n");
    // The server starts it as a program, for which it needs the right to execute.
    fs::permissions(logs / "fakefpc", fs::perms::owner_all);
  }
};

const std::string kTypo =
    "<COMPONENT CLASS=\"TShop\" PROPERTIES=\"Title:string\">\n<h1>Caf\xC3\xA9</h1>\n<%\n"
    "  Outputstream.write(Titel);\n%>\n</COMPONENT>\n";

// Whether the process runs: it is gone or a zombie (waiting for the machine's first process to
// reap it) once it was killed.
bool Running(int pid) {
  // The state letter follows the command name, which stands in parentheses and may itself hold
  // spaces or parentheses. Searching from the end finds the one that closes the name, and the
  // letter is two characters on.
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(") ");
  return close != std::string::npos && stat[close + 2] != 'Z';
}

// Sends the notification alone. The server reads the template from disk, so a test has to write
// the file before it calls this.
void Save(Session& s, const std::string& name) {
  s.client.Notify("textDocument/didSave", {{"textDocument", {{"uri", s.Uri(name)}}}});
}

TEST(LanguageServer, OnSaveTheCompilersErrorsComeAtTheTemplatesLineBesideTheCheckersOwn) {
  FakeCompiler fpc;
  // The options stand bare here, while the next test puts them in a QVRCheck section, so both
  // forms are covered.
  Session s("utf-16", {{"compile", {fpc.program, "-Mdelphi"}}});
  WriteFile(s.dir / "shop.tpl", kTypo);
  // The checker has nothing to say about this template, so the two findings below are both the
  // compiler's.
  EXPECT_EQ(s.Open("shop.tpl", kTypo), Json::array());
  Save(s, "shop.tpl");
  const Json d = s.client.Diagnostics(s.Uri("shop.tpl")).value();
  ASSERT_EQ(d.size(), 2u) << d;
  // Two spaces and the 19 characters of "Outputstream.write(" put the typo at character 21, and
  // its five letters end at 26.
  EXPECT_TRUE(Includes(d[0], {{"source", "fpc"},
                              {"severity", 1},
                              {"message", "Identifier not found \"Titel\" (run 1)"},
                              {"range", Range(3, 21, 3, 26)}}))
      << d;
  EXPECT_TRUE(Includes(d[1], {{"range", Range(0, 0, 0, 0)},
                              {"message",
                               "QVR_WCshop.pas(9999) Fatal: There were 1 errors "
                               "compiling module, stopping"}}))
      << d;
  // Run in a scratch directory on the unit, with the options given; nothing beside the template.
  const std::string cwd = ReadFile(fpc.logs / "cwd");
  EXPECT_NE(cwd, s.dir.path.string() + "\n");
  EXPECT_EQ(ReadFile(fpc.logs / "args"), "-Mdelphi\nQVR_WCshop.pas\n");
  // One entry, the template itself: compiling leaves no unit there when generateOnSave is off.
  EXPECT_EQ(std::distance(fs::directory_iterator(s.dir.path), fs::directory_iterator()), 1);
  // An edit that adds a line above moves the compiler's places with it; the checker's change.
  s.Edit("shop.tpl", 2, Range(0, 0, 0, 0), "<p>a</p>\n");
  const Json moved = s.client.Diagnostics(s.Uri("shop.tpl")).value();
  ASSERT_EQ(moved.size(), 2u) << moved;
  EXPECT_EQ(moved[0]["range"], Range(4, 21, 4, 26));
}

TEST(LanguageServer, ANewerSaveDropsTheStaleCompile) {
  FakeCompiler fpc;
  Session s("utf-8", {{"QVRCheck", {{"compile", {fpc.program}}}}});
  WriteFile(s.dir / "shop.tpl", kTypo);
  s.Open("shop.tpl", kTypo);
  WriteFile(fpc.logs / "delay", "30");
  Save(s, "shop.tpl");
  // The script writes sleep1 just before it waits, so the first run is under way once the file is
  // there. The loop gives it up to 5 seconds.
  for (int i = 0; i < 100 && !fs::exists(fpc.logs / "sleep1"); ++i) {
    std::this_thread::sleep_for(50ms);
  }
  WriteFile(fpc.logs / "delay", "0");
  Save(s, "shop.tpl");
  const Json d = s.client.Diagnostics(s.Uri("shop.tpl")).value();
  ASSERT_FALSE(d.empty());
  // The run number tells the two apart: the first publication after the saves must already be the
  // second run's.
  EXPECT_EQ(d[0]["message"], "Identifier not found \"Titel\" (run 2)");
  // The first run was stopped, with what it started.
  for (const char* pid : {"pid1", "sleep1"}) {
    EXPECT_FALSE(Running(std::stoi(ReadFile(fpc.logs / pid)))) << pid;
  }
  // No result of the first run may come late and replace the newer one.
  EXPECT_EQ(s.client.Diagnostics(s.Uri("shop.tpl"), 1s), std::nullopt);
}

TEST(LanguageServer, GenerateOnSaveWritesTheGeneratorsUnitAndWithoutOptionsNothingIsWrittenOrRun) {
  FakeCompiler fpc;
  {
    Session s;
    WriteFile(s.dir / "shop.tpl", kTypo);
    s.Open("shop.tpl", kTypo);
    Save(s, "shop.tpl");
    // Messages are handled in order, so the reply to a hover sent after the save shows that the
    // save was dealt with. A save has no reply of its own to wait for.
    s.Hover(5, "shop.tpl", 0, 0);  // the save is handled by then
    EXPECT_FALSE(fs::exists(s.dir / "QVR_WCshop.pas"));
    // Settings that change later count from then on.
    s.client.Notify("workspace/didChangeConfiguration",
                    {{"settings", {{"QVRCheck", {{"generateOnSave", true}}}}}});
    Save(s, "shop.tpl");
    s.Hover(6, "shop.tpl", 0, 0);
    ASSERT_TRUE(fs::exists(s.dir / "QVR_WCshop.pas"));
    ScratchDir other;
    WriteFile(other / "shop.tpl", kTypo);
    // The generator runs on the same template in a directory of its own, so that its unit is not
    // the one the server wrote.
    ASSERT_EQ(RunGenerator(other, "shop.tpl").exitCode, 0);
    EXPECT_EQ(ReadFile(s.dir / "QVR_WCshop.pas"), ReadFile(other / "QVR_WCshop.pas"));
  }
  // Each run of the script writes count, so its absence means that the compiler was not started.
  // The block above has ended the server by now, so it can no longer start one.
  EXPECT_FALSE(fs::exists(fpc.logs / "count"));
}

}  // namespace
}  // namespace qvr
