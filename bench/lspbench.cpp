// The language server's figures, with a scripted client over pipes as an editor drives it:
//   qvr_lspbench QVRCheck CORPORA RUNS
// on the corpora qvr_corpus wrote into CORPORA, RUNS runs each, medians:
//   open-large   seconds from sending the large template's didOpen to its diagnostics, seconds
//                of QVRCheck on the file (the two alternating), their ratio, and the template
//                (the quick corpora's largest when they have no large one)
//   change-typical  milliseconds from a one-character change of the 20 KB template to its new
//                diagnostics
//   memory-many  the server's resident memory in MB after initialize, at its peak, and after
//                every template of the many corpus was opened and closed again, one after another
// Prints one tab-separated line per figure.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/lspclient.h"

extern char** environ;

namespace {

using qvr::Json;
using qvr::testing::FileUri;
using qvr::testing::LspClient;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Waits for the diagnostics of uri, reading the bodies unparsed; false when none came.
bool WaitPublished(LspClient& client, const std::string& uri) {
  const std::string method = "\"textDocument/publishDiagnostics\"";
  const std::string named = "\"uri\":" + qvr::SerializeBody(uri);
  for (;;) {
    const std::optional<std::string> body = client.NextBody(std::chrono::seconds(120));
    if (!body) return false;
    const std::string_view head = std::string_view(*body).substr(0, 512);
    if (head.find(method) != std::string_view::npos && head.find(named) != std::string_view::npos) {
      return true;
    }
  }
}

void Initialize(LspClient& client) {
  client.Request(1, "initialize", {{"capabilities", Json::object()}});
  if (!client.Reply(1)) throw std::runtime_error("the server did not initialize");
  client.Notify("initialized", Json::object());
}

void Finish(LspClient& client) {
  client.Request(2, "shutdown", nullptr);
  client.Reply(2);
  client.Notify("exit", Json::object());
  client.Wait();
}

// QVRCheck on one template, its output dropped: the seconds it took.
double CheckOnce(const std::string& checker, const std::string& path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv{const_cast<char*>(checker.c_str()), const_cast<char*>(path.c_str()),
                          nullptr};
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, checker.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot run " + checker);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double took = Seconds(Clock::now() - start);
  posix_spawn_file_actions_destroy(&actions);
  return took;
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The template of a corpus of one template; nothing when the corpus is not there.
std::optional<fs::path> TemplateOf(const fs::path& corpus) {
  std::error_code error;
  for (const auto& e : fs::directory_iterator(corpus, error)) {
    if (e.path().extension() == ".tpl") return fs::absolute(e.path());
  }
  return std::nullopt;
}

void OpenLarge(const std::string& checker, const fs::path& corpora, int runs) {
  // The quick corpora have no large template; their largest stands in.
  const std::optional<fs::path> large = TemplateOf(corpora / "large");
  const fs::path path = large ? *large : TemplateOf(corpora / "scale-1mb").value_or("none.tpl");
  const std::string uri = FileUri(fs::absolute(path).string());
  const std::string open = LspClient::OpenMessage(uri, Read(path));  // made before the clock runs
  LspClient client(checker);
  Initialize(client);
  std::vector<double> server, alone;
  for (int r = -1; r < runs; ++r) {  // the first round warms up
    const double checked = CheckOnce(checker, path.string());
    const auto start = Clock::now();
    client.SendRaw(open);
    if (!WaitPublished(client, uri)) throw std::runtime_error("no diagnostics for large.tpl");
    const double published = Seconds(Clock::now() - start);
    client.Notify("textDocument/didClose", {{"textDocument", {{"uri", uri}}}});
    WaitPublished(client, uri);
    if (r < 0) continue;
    alone.push_back(checked);
    server.push_back(published);
  }
  Finish(client);
  std::printf("open-large\t%.4f\t%.4f\t%.2f\t%s\n", Median(server), Median(alone),
              Median(server) / Median(alone), path.filename().c_str());
}

void ChangeTypical(const std::string& checker, const fs::path& corpora, int runs) {
  const fs::path path = TemplateOf(corpora / "typical").value_or("none.tpl");
  const std::string uri = FileUri(fs::absolute(path).string());
  LspClient client(checker);
  Initialize(client);
  client.Open(uri, Read(path));
  WaitPublished(client, uri);
  std::vector<double> took;
  // A character typed and taken away again, in turn, on the tenth line.
  for (int r = 0; r < 10 * runs; ++r) {
    const Json range = {{"start", {{"line", 9}, {"character", 0}}},
                        {"end", {{"line", 9}, {"character", r % 2 == 0 ? 0 : 1}}}};
    const auto start = Clock::now();
    client.Notify("textDocument/didChange",
                  {{"textDocument", {{"uri", uri}, {"version", r + 2}}},
                   {"contentChanges", {{{"range", range}, {"text", r % 2 == 0 ? "x" : ""}}}}});
    if (!WaitPublished(client, uri)) throw std::runtime_error("no diagnostics after a change");
    took.push_back(Seconds(Clock::now() - start) * 1000);
  }
  Finish(client);
  std::printf("change-typical\t%.3f\t%zu\n", Median(took), took.size());
}

// The resident memory of a process in MB: now (VmRSS) or at its peak (VmHWM).
double MemoryMb(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024;
  }
  return 0;
}

void MemoryMany(const std::string& checker, const fs::path& corpora) {
  std::vector<fs::path> templates;
  for (const auto& e : fs::directory_iterator(corpora / "many")) {
    if (e.path().extension() == ".tpl") templates.push_back(fs::absolute(e.path()));
  }
  std::sort(templates.begin(), templates.end());
  LspClient client(checker);
  Initialize(client);
  const double start = MemoryMb(client.Pid(), "VmRSS");
  for (const fs::path& p : templates) {
    client.Open(FileUri(p.string()), Read(p));
    WaitPublished(client, FileUri(p.string()));
  }
  const double open = MemoryMb(client.Pid(), "VmRSS");
  for (const fs::path& p : templates) {
    client.Notify("textDocument/didClose", {{"textDocument", {{"uri", FileUri(p.string())}}}});
    WaitPublished(client, FileUri(p.string()));
  }
  const double end = MemoryMb(client.Pid(), "VmRSS");
  // The kernel's high-water mark is kept by pages in batches: never shown below what was read.
  const double peak = std::max(open, MemoryMb(client.Pid(), "VmHWM"));
  Finish(client);
  std::printf("memory-many\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\t%zu\n", start, open, peak, end,
              end - start, templates.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: qvr_lspbench QVRCheck CORPORA RUNS\n");
    return 2;
  }
  try {
    const std::string checker = argv[1];
    const fs::path corpora = argv[2];
    const int runs = std::max(1, std::atoi(argv[3]));
    OpenLarge(checker, corpora, runs);
    ChangeTypical(checker, corpora, runs);
    MemoryMany(checker, corpora);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qvr_lspbench: %s\n", e.what());
    return 1;
  }
  return 0;
}
