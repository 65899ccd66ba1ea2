// QVRCheck --lsp: the language server. It keeps the documents the editor has open, checks each
// one's text after every change with the checker QVRCheck runs on files, and publishes what it
// finds; it answers hovers with the unit lines a template line becomes, and on save writes the
// unit and compiles it when the user asked for that.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "checker/unitnames.h"
#include "lsp/compile.h"
#include "lsp/documents.h"
#include "lsp/framing.h"
#include "lsp/hover.h"
#include "lsp/jsonrpc.h"

namespace qvr {

// What the user set, in the initialization options or the workspace settings.
struct ServerSettings {
  bool generateOnSave = false;       // write the unit beside a template when it is saved
  std::vector<std::string> compile;  // the compile command; empty: none
};

class LanguageServer {
 public:
  // Every message the server sends goes to send, framed.
  explicit LanguageServer(std::function<void(std::string_view)> send);
  ~LanguageServer();
  LanguageServer(const LanguageServer&) = delete;
  LanguageServer& operator=(const LanguageServer&) = delete;

  // Bytes of the input, in any pieces: each whole message in them is handled in order.
  void Receive(std::string_view bytes);
  void EndOfInput();
  // The documents changed since their last check are checked and what was found published;
  // done when no input waits, so that a burst of edits is checked once.
  void Idle();
  bool HasIdleWork() const { return !dirty_.empty(); }

  // After exit, or the end of the input, with the protocol's exit code.
  bool Finished() const { return finished_; }
  int ExitCode() const { return shutdown_ ? 0 : 1; }

  // The outputs of the compiles that run, to wait on beside the input.
  std::vector<int> CompileOutputs() const;
  void CompileOutputReady(int fd);

  // What a check may read of the templates beside the one at path: their names, and their
  // bytes by name, the open documents' texts before the files on disk; nullptr when the
  // directory cannot be listed.
  const FilesBeside* Beside(const std::string& path);

 private:
  struct Open;
  struct Listing;

  void Handle(const Frame& frame);
  void Dispatch(Incoming& in);
  Json Initialize(const Json& params);
  Json Hover(const Json& params);
  void DidOpen(Json& params);
  void DidChange(Json& params);
  void DidClose(const Json& params);
  void DidSave(const Json& params);
  void Configure(const Json& given);

  Open* Find(const Json& textDocument);
  void Check(Open& doc);
  void Publish(Open& doc);
  void MarkBeside(const Open& changed, bool namesChanged);
  void Lose(Open& doc, std::string why);
  void CompileDone(Open& doc);
  void Send(const std::string& body);
  void Show(int type, const std::string& message);

  std::function<void(std::string_view)> send_;
  MessageReader reader_;
  bool initialized_ = false, shutdown_ = false, finished_ = false;
  PositionEncoding encoding_ = PositionEncoding::kUtf16;
  bool markdown_ = false;
  ServerSettings settings_;
  std::map<std::string, std::unique_ptr<Open>> open_;         // by URI
  std::map<std::string, std::unique_ptr<Listing>> listings_;  // by directory
  std::set<std::string> dirty_;                               // URIs to check
};

// Runs the server on standard input and output until exit or the end of the input; args are
// "--lsp" and what follows it. The exit code.
int RunLanguageServer(const std::vector<std::string>& args);

}  // namespace qvr
