// A scripted client of the language server over pipes, as an editor runs it: QVRCheck --lsp
// started with its standard input and output on pipes, messages sent framed, and the server's
// messages read back with a timeout. For the server's tests and the benchmark.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "lsp/framing.h"
#include "lsp/json.h"

namespace qvr::testing {

// A JSON string of text's bytes: quotes, backslashes and control bytes escaped, the rest as it
// is, as an editor sends a file it could not decode (the JSON library would replace them).
inline std::string RawJsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out.append("\\u00").push_back(kHex[(c >> 4) & 0xF]);
      out.push_back(kHex[c & 0xF]);
    } else {
      out.push_back(c);
    }
  }
  return out + "\"";
}

// Diagnostics written back in the checker's format (lines and characters counted from 1, notes
// from the related information), to hold them against what QVRCheck prints.
inline std::string AsCheckerLines(const Json& diagnostics, std::string_view path) {
  std::string out;
  const auto place = [&](const Json& range) {
    return std::string(path) + ":" + std::to_string(range["start"]["line"].get<int>() + 1) + ":" +
           std::to_string(range["start"]["character"].get<int>() + 1) + ": ";
  };
  for (const Json& d : diagnostics) {
    out += place(d["range"]) + (d["severity"] == 1 ? "error: " : "warning: ") +
           d["message"].get<std::string>() + " [" + d["code"].get<std::string>() + "]\n";
    for (const Json& r : d.value("relatedInformation", Json::array())) {
      out += place(r["location"]["range"]) + "note: " + r["message"].get<std::string>() + "\n";
    }
  }
  return out;
}

class LspClient {
 public:
  // Starts program with args; memoryLimit, when not 0, is the server's address-space limit.
  explicit LspClient(const std::string& program, std::vector<std::string> args = {"--lsp"},
                     rlim_t memoryLimit = 0) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe");
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], STDIN_FILENO);
      ::dup2(out[1], STDOUT_FILENO);
      if (memoryLimit != 0) {
        const rlimit limit{memoryLimit, memoryLimit};
        ::setrlimit(RLIMIT_AS, &limit);
      }
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    to_ = in[1];
    from_ = out[0];
    ::signal(SIGPIPE, SIG_IGN);
  }
  ~LspClient() {
    CloseInput();
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
    if (from_ >= 0) ::close(from_);
  }
  LspClient(const LspClient&) = delete;
  LspClient& operator=(const LspClient&) = delete;

  pid_t Pid() const { return pid_; }

  // False once the server no longer reads.
  bool SendRaw(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(to_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  bool Send(const Json& message) { return SendRaw(FramedMessage(SerializeBody(message))); }
  bool Request(int id, std::string_view method, const Json& params) {
    return Send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
  }
  bool Notify(std::string_view method, const Json& params) {
    return Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
  }
  // didOpen with the text's bytes as they are, also those that are no UTF-8, as an editor sends
  // a file it could not decode (the JSON library would replace them).
  bool Open(const std::string& uri, std::string_view text, int version = 1) {
    return SendRaw(OpenMessage(uri, text, version));
  }
  static std::string OpenMessage(const std::string& uri, std::string_view text, int version = 1) {
    return FramedMessage(
        R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":)" +
        SerializeBody(uri) + R"(,"languageId":"qvr","version":)" + std::to_string(version) +
        R"(,"text":)" + RawJsonString(text) + "}}}");
  }

  // The next message of the server, within timeout; nothing when none came or it ended.
  std::optional<Json> Next(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    if (!queued_.empty()) {
      Json m = std::move(queued_.front());
      queued_.pop_front();
      return m;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      std::optional<std::string> body = NextBody(std::max(left, std::chrono::milliseconds(0)));
      if (!body) return std::nullopt;
      if (std::optional<Json> m = ParseBody(*body)) return m;
    }
  }

  // The body of the next message as it came, unparsed (for timings, where parsing a long list
  // of diagnostics would count against the server).
  std::optional<std::string> NextBody(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (std::optional<Frame> frame = reader_.Next()) return std::move(frame->body);
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || from_ < 0) return std::nullopt;
      pollfd p{from_, POLLIN, 0};
      const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return std::nullopt;
      char buffer[1 << 16];
      const ssize_t n = ::read(from_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ::close(from_);
        from_ = -1;
        continue;
      }
      reader_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
  }

  // The first message that fits, within timeout; the others before it are kept for Next.
  std::optional<Json> WaitFor(const std::function<bool(const Json&)>& fits,
                              std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    std::deque<Json> skipped;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::optional<Json> found;
    while (!found) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      std::optional<Json> m = Next(std::max(left, std::chrono::milliseconds(0)));
      if (!m) break;
      if (fits(*m)) {
        found = std::move(m);
      } else {
        skipped.push_back(std::move(*m));
      }
    }
    for (auto it = skipped.rbegin(); it != skipped.rend(); ++it) queued_.push_front(std::move(*it));
    return found;
  }
  // The reply to request id.
  std::optional<Json> Reply(int id, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    return WaitFor(
        [&](const Json& m) { return m.contains("id") && m["id"] == id && !m.contains("method"); },
        timeout);
  }
  // The next diagnostics published for uri.
  std::optional<Json> Diagnostics(const std::string& uri,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const std::optional<Json> published = WaitFor(
        [&](const Json& m) {
          return m.value("method", "") == "textDocument/publishDiagnostics" &&
                 m["params"]["uri"] == uri;
        },
        timeout);
    if (!published) return std::nullopt;
    return (*published)["params"]["diagnostics"];
  }

  void CloseInput() {
    if (to_ >= 0) ::close(to_);
    to_ = -1;
  }
  // The server's exit code, -1 when a signal ended it; waits for it to end.
  int Wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
  MessageReader reader_;
  std::deque<Json> queued_;
};

// A file URI of an absolute path, as editors make them (no byte of a test's paths needs an
// escape but the blank).
inline std::string FileUri(const std::string& path) {
  std::string uri = "file://";
  for (const char c : path) {
    if (c == ' ')
      uri += "%20";
    else
      uri += c;
  }
  return uri;
}

}  // namespace qvr::testing
