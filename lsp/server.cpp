/*
 * Reads an editor's messages, keeps the open documents in step with them and sends back replies
 * and diagnostics. Receive cuts the input into frames, Handle parses each one and Dispatch calls
 * its handler; handlers change open_ and listings_ and put the URIs whose findings may differ into
 * dirty_, which Idle empties by checking and publishing. A save can also start a compile, whose
 * output descriptor the loop in RunLanguageServer polls beside the input and whose findings
 * Publish joins to the checker's. That loop makes all these calls in turn, so the shared state
 * needs no lock. Initialize must come before documents are accepted, since it settles the encoding
 * in which positions are read.
 */
#include "lsp/server.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <string_view>
#include <unordered_set>

#include "checker/check.h"
#include "checker/nearmiss.h"
#include "checker/positions.h"
#include "generator/files.h"
#include "generator/unitmap.h"
#include "generator/unitpath.h"
#include "lsp/diagnostics.h"
#include "lsp/uris.h"
#include "scanner/linebreaks.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "scanner/vocabulary.h"

#ifndef QVR_VERSION
#define QVR_VERSION "unknown"
#endif

namespace qvr {

namespace {

// The protocol's MessageType numbers for window/showMessage.
constexpr int kShowError = 1, kShowWarning = 2;

// The protocol's TextDocumentSyncKind: the editor sends each change as a range edit.
constexpr int kIncrementalSync = 2;

// Thrown when the client can no longer be written to. It does not derive from std::exception, so
// the handlers in Dispatch, Check and Idle let it through and it reaches RunLanguageServer, which
// ends the server.
struct OutputError {};

// A value that is no list counts as an empty one and elements that are no strings are passed over,
// so an ill-formed capability reads as one the client lacks.
bool Contains(const Json& list, std::string_view value) {
  if (!list.is_array()) return false;
  return std::any_of(list.begin(), list.end(), [&](const Json& v) {
    return v.is_string() && v.get_ref<const std::string&>() == value;
  });
}

// params' member name as an object; a null value when it is none.
const Json& Member(const Json& object, std::string_view name) {
  // Callers get a reference, so the null for a missing member must outlive the call. It also lets
  // calls be nested: a missing outer member gives null, and looking inside that gives null again.
  static const Json kNull;
  if (!object.is_object()) return kNull;
  const auto it = object.find(name);
  return it == object.end() ? kNull : *it;
}

// Reads a line or character number; Dispatch turns the exception into an invalid-params reply or a
// shown message. Fractions such as 1.5 fail the integer test, and 9223372036854775808 is refused
// too, because it turns negative when read as a long long.
std::size_t Count(const Json& value) {
  if (!value.is_number_integer() || value.get<long long>() < 0) {
    throw std::invalid_argument("a line or character is a number from 0 up");
  }
  return static_cast<std::size_t>(value.get<unsigned long long>());
}

// The text member of object, taken out of the message rather than copied: a large template is
// held once.
std::string TakeText(Json& object) {
  if (!object.is_object()) throw std::invalid_argument("a text is missing");
  const auto it = object.find("text");
  if (it == object.end() || !it->is_string()) throw std::invalid_argument("a text is missing");
  // The member stays in the message as a moved-from string, so its text can be taken once.
  return std::move(it->get_ref<std::string&>());
}

// A missing line or character arrives as null from Member and is refused by Count, so no position
// is made up for it.
TextPosition PositionFrom(const Json& p) {
  return {Count(Member(p, "line")), Count(Member(p, "character"))};
}

// The FILE values of a template's WEBCOMPONENT tags: the templates beside it that it names.
std::vector<std::string> NamedFiles(std::string_view text) {
  std::vector<std::string> files;
  const EntryList tags = ListEntries(text, kWebComponentTag.name, TagForm::kEmptyTag);
  for (std::size_t i = 0; i < tags.size(); ++i) {
    const std::string_view file =
        AttributeView(OpeningTag(tags.Text(text, i), kWebComponentTag.name), kFileAttribute);
    // A blank FILE names no template. The others are copied, since the views point into text that
    // the next edit may replace.
    if (!TrimView(file).empty()) files.emplace_back(file);
  }
  return files;
}

// The template's text as the generator loads it: what the unit map's offsets are into.
std::string LoadedText(std::string_view bytes) {
  std::string text(bytes);
  const std::size_t size = text.size();
  const std::size_t loaded = NormalizedSize(text);
  // Normalizing happens inside this one buffer, so it must first hold the longer of the two forms.
  // With 10 bytes that become 12 it grows to 12; with 10 that become 8 it stays at 10 and is cut
  // to 8 afterwards.
  text.resize(std::max(size, loaded));
  NormalizeInPlace(text.data(), size, loaded);
  text.resize(loaded);
  return text;
}

// A pipe may take part of the bytes, so the loop drops what was written and goes on with the rest.
// A signal during the write means another try; any other failure, or a write of nothing, ends it
// with OutputError.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw OutputError{};
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

// What is kept for one open document. open_ owns it through a pointer, so an Open* stays valid
// while other documents are opened and closed. The checker's and the compiler's findings are held
// apart because they are renewed at different times; Publish sends both as one list.
struct LanguageServer::Open {
  // path and directory are empty when the URI gives no file path; such a document is checked
  // without neighbours and ignored on save. directory is joined to a file name as it stands, with
  // no separator added.
  std::string uri, path, directory, name;
  Document doc{""};
  Json version;
  std::string lost;            // why the editor's edits are no longer followed; "" while they are
  std::string checked = "[]";  // the checker's diagnostics as last published, as JSON
  Json compiled = Json::array();  // the compiler's, from the last save
  // Null while hoverMade is true means that memory ran out while making it; it is tried again
  // after the next change of the text.
  std::unique_ptr<UnitLinesIndex> hover;
  bool hoverMade = false;
  std::vector<std::string> files;  // NamedFiles of the text, when filesKnown
  bool filesKnown = false;
  // Set while a compile runs. compileUnit is the unit it was given, kept until the compile ends
  // because the compiler's line numbers refer to it.
  std::unique_ptr<CompileRun> compile;
  std::unique_ptr<MappedUnit> compileUnit;

  // Drops what was derived from the text, so it has to follow each change of doc. The compiler's
  // findings stay, as DidChange moves them along with the edits.
  void Changed() {
    hover.reset();
    hoverMade = false;
    filesKnown = false;
  }
};

// The names in one directory. disk is what the last reading gave and is read again when the
// directory's mtime differs; beside is built from disk plus the open documents and is built again
// when stale is set. The two are separate so that opening a document does not cost a new reading
// of the directory.
struct LanguageServer::Listing {
  bool listed = false, stale = true;
  struct timespec mtime {};
  std::vector<std::string> disk;
  std::unique_ptr<FilesBeside> beside;
};

LanguageServer::LanguageServer(std::function<void(std::string_view)> send)
    : send_(std::move(send)) {}

// Defined here because Open and Listing are incomplete in the header, and the unique_ptrs in the
// maps need the full types to delete them.
LanguageServer::~LanguageServer() = default;

void LanguageServer::Send(const std::string& body) { send_(FramedMessage(body)); }

void LanguageServer::Show(int type, const std::string& message) {
  Send(NotificationBody("window/showMessage",
                        {{"type", type}, {"message", "QVRCheck: " + message}}));
}

// reader_ keeps an unfinished frame until a later call brings the rest. Once an exit is handled
// the loop stops, and messages behind it in the same bytes are left alone.
void LanguageServer::Receive(std::string_view bytes) {
  reader_.Feed(bytes);
  while (!finished_) {
    std::optional<Frame> frame = reader_.Next();
    if (!frame) break;
    try {
      Handle(*frame);
    } catch (const std::bad_alloc&) {
      // Not even the error reply fitted; the next message may.
    }
  }
}

void LanguageServer::EndOfInput() { finished_ = true; }

void LanguageServer::Handle(const Frame& frame) {
  // The message was not parsed, so its id is unknown and the reply carries null. A client may not
  // be able to match that to a request, hence the shown message as well.
  if (frame.outOfMemory) {
    Send(ErrorBody(nullptr, ErrorCode::kInternalError,
                   "out of memory: a message too large for the memory left was dropped"));
    Show(kShowError, "ran out of memory reading a message; it was dropped");
    return;
  }
  if (!frame.malformed.empty()) {
    Send(ErrorBody(nullptr, ErrorCode::kParseError, "malformed header: " + frame.malformed));
    return;
  }
  std::optional<Incoming> in;
  std::string error;
  try {
    in = ReadIncoming(frame.body, error);
  } catch (const std::bad_alloc&) {
    Send(ErrorBody(nullptr, ErrorCode::kInternalError, "out of memory reading a message"));
    return;
  }
  if (!error.empty()) Send(error);
  // For a reply to a request of the server's own both error and in are empty, and nothing is sent.
  if (in) Dispatch(*in);
}

// The order of the tests is the life cycle. exit comes first so that it works in any state; a
// request before initialize or after shutdown gets an error; a notification at those times is
// dropped, because notifications have no reply to carry an error. Past these tests each request
// gets one reply, an error reply included.
void LanguageServer::Dispatch(Incoming& in) {
  if (in.method == "exit") {
    finished_ = true;
    return;
  }
  if (in.request && !initialized_ && in.method != "initialize") {
    Send(ErrorBody(in.id, ErrorCode::kServerNotInitialized, "initialize comes first"));
    return;
  }
  if (in.request && shutdown_) {
    Send(ErrorBody(in.id, ErrorCode::kInvalidRequest, "the server is shut down"));
    return;
  }
  if (!in.request && (!initialized_ || shutdown_)) return;
  try {
    if (in.request) {
      if (in.method == "initialize") {
        // A second initialize is refused before Initialize runs, so the encoding that open
        // documents are edited in cannot change under them.
        if (initialized_) {
          Send(ErrorBody(in.id, ErrorCode::kInvalidRequest, "initialize was sent before"));
          return;
        }
        Send(ResultBody(in.id, Initialize(in.params)));
      } else if (in.method == "shutdown") {
        shutdown_ = true;
        Send(ResultBody(in.id, nullptr));
      } else if (in.method == "textDocument/hover") {
        Send(ResultBody(in.id, Hover(in.params)));
      } else {
        Send(ErrorBody(in.id, ErrorCode::kMethodNotFound, "no method " + in.method));
      }
      return;
    }
    if (in.method == "textDocument/didOpen") {
      DidOpen(in.params);
    } else if (in.method == "textDocument/didChange") {
      DidChange(in.params);
    } else if (in.method == "textDocument/didClose") {
      DidClose(in.params);
    } else if (in.method == "textDocument/didSave") {
      DidSave(in.params);
    } else if (in.method == "workspace/didChangeConfiguration") {
      Configure(Member(in.params, "settings"));
    }
    // Any other notification ($/cancelRequest, $/setTrace, initialized, ...) asks nothing of
    // a server that answers each request at once.
  } catch (const std::bad_alloc&) {
    // Caught here rather than in Receive because the id is still at hand, so the client is not
    // left waiting. Should this reply not fit either, Receive drops the message.
    if (in.request) {
      Send(ErrorBody(in.id, ErrorCode::kInternalError, "out of memory"));
    } else {
      Show(kShowError, "out of memory handling " + in.method);
    }
  } catch (const std::exception& e) {
    // Params of the wrong shape: nlohmann's type errors and the position checks.
    if (in.request) {
      Send(ErrorBody(in.id, ErrorCode::kInvalidParams, e.what()));
    } else {
      Show(kShowError, in.method + " ignored: " + e.what());
    }
  }
}

// Takes utf-8 whenever the client lists it, even behind others: for ["utf-16", "utf-8"] the answer
// is utf-8. Without it the encoding stays at UTF-16, the protocol's default.
Json LanguageServer::Initialize(const Json& params) {
  const Json& capabilities = Member(params, "capabilities");
  if (Contains(Member(Member(capabilities, "general"), "positionEncodings"), "utf-8")) {
    encoding_ = PositionEncoding::kUtf8;
  }
  markdown_ = Contains(
      Member(Member(Member(capabilities, "textDocument"), "hover"), "contentFormat"), "markdown");
  Configure(Member(params, "initializationOptions"));
  // Set after the settings are read, so that an exception before this point leaves the server
  // still waiting for an initialize.
  initialized_ = true;
  return {
      {"capabilities",
       {{"positionEncoding", EncodingName(encoding_)},
        {"textDocumentSync",
         {{"openClose", true}, {"change", kIncrementalSync}, {"save", {{"includeText", false}}}}},
        {"hoverProvider", true}}},
      {"serverInfo", {{"name", "QVRCheck"}, {"version", QVR_VERSION}}}};
}

// Takes settings at startup and whenever they change. A setting that is absent or of the wrong
// kind leaves the earlier value in place, so a client may send just what changed.
void LanguageServer::Configure(const Json& given) {
  const Json* settings = &given;
  for (const char* section : {"QVRCheck", "qvrcheck"}) {
    // Settings may stand bare or under a section of either spelling. With neither section given
    // itself is read; with both, the later one, qvrcheck, wins.
    if (Member(given, section).is_object()) settings = &Member(given, section);
  }
  if (!settings->is_object()) return;
  const Json& generate = Member(*settings, "generateOnSave");
  if (generate.is_boolean()) {
    settings_.generateOnSave = generate.get<bool>();
  } else if (!generate.is_null()) {
    Show(kShowWarning, "generateOnSave must be true or false; it stays as it was");
  }
  const Json& compile = Member(*settings, "compile");
  if (compile.is_null()) return;
  const bool strings =
      compile.is_array() && std::all_of(compile.begin(), compile.end(), [](const Json& a) {
        // Program arguments are C strings, which a NUL inside would cut short.
        return a.is_string() && a.get_ref<const std::string&>().find('\0') == std::string::npos;
      });
  if (!strings) {
    Show(kShowWarning,
         "compile must be a command as a list of strings, such as [\"fpc\", \"-Mdelphi\"]; it "
         "stays as it was");
    return;
  }
  // An empty list passes the test above, as all_of holds for no elements, and so it is the way to
  // turn compiling off again.
  settings_.compile = compile.get<std::vector<std::string>>();
}

// Throws when the URI is missing or no string, and gives nullptr when it is not open; callers
// treat the two differently. URIs are compared as exact strings, so two spellings of one file are
// two documents.
LanguageServer::Open* LanguageServer::Find(const Json& textDocument) {
  const Json& uri = Member(textDocument, "uri");
  if (!uri.is_string()) throw std::invalid_argument("textDocument.uri must be a string");
  const auto it = open_.find(uri.get_ref<const std::string&>());
  return it == open_.end() ? nullptr : it->second.get();
}

void LanguageServer::DidOpen(Json& params) {
  if (!params.is_object() || !params.contains("textDocument")) {
    throw std::invalid_argument("textDocument is missing");
  }
  // A reference into the message, not a copy, so that TakeText can move the text out of it.
  Json& item = params["textDocument"];
  const Json& uri = Member(item, "uri");
  if (!uri.is_string()) throw std::invalid_argument("textDocument.uri must be a string");
  const std::string key = uri.get<std::string>();
  auto made = std::make_unique<Open>();
  Open& doc = *made;
  doc.uri = key;
  doc.path = PathOfUri(key);
  doc.directory = doc.path.empty() ? "" : std::string(DirectoryPart(doc.path));
  doc.name = doc.path.empty() ? NameOfUri(key) : std::string(FileNamePart(doc.path));
  doc.version = Member(item, "version");
  std::string text = TakeText(item);
  try {
    doc.doc.Reset(std::move(text));
  } catch (const std::bad_alloc&) {
    doc.doc.Reset("");
    // The document is entered even without its text, so that later notifications find it and a
    // whole text can bring it back.
    open_[key] = std::move(made);
    Lose(*open_[key], "QVRCheck ran out of memory taking this template's text");
    return;
  }
  open_[key] = std::move(made);
  dirty_.insert(key);
  // A new name is now beside the others, so templates that missed it, or whose suggestion may
  // change, are checked again too.
  MarkBeside(*open_[key], true);
}

// Gives up on a document whose text no longer matches the editor's. It stays open with an empty
// text, and while lost is set edits are skipped, hovers give null and Beside reads the file on
// disk instead. A change that carries the whole text ends this state.
void LanguageServer::Lose(Open& doc, std::string why) {
  doc.lost = std::move(why);
  doc.doc.Reset("");
  doc.Changed();
  doc.compile.reset();
  doc.checked = SerializeBody(Json::array({TroubleDiagnostic(doc.lost)}));
  // Otherwise Idle would check the empty text and publish its result over the message that
  // explains the trouble.
  dirty_.erase(doc.uri);
  Publish(doc);
}

void LanguageServer::DidChange(Json& params) {
  Open* doc = Find(Member(params, "textDocument"));
  if (doc == nullptr) throw std::invalid_argument("the document is not open");
  if (!Member(params, "contentChanges").is_array()) {
    throw std::invalid_argument("contentChanges must be a list");
  }
  try {
    // The changes are applied in order, and each range counts in the text that the changes before
    // it left.
    for (Json& change : params["contentChanges"]) {
      const Json& range = Member(change, "range");
      // A change without a range replaces the whole text, which is why it also mends a lost
      // document.
      if (range.is_null()) {
        doc->doc.Reset(TakeText(change));
        doc->lost.clear();
        continue;
      }
      if (!doc->lost.empty()) continue;
      const TextPosition start = PositionFrom(Member(range, "start"));
      const TextPosition end = PositionFrom(Member(range, "end"));
      // EditOffsetOf gives nothing for a place past the end, where the OffsetOf used for hovers
      // moves to the nearest place. An edit put at a guessed place would silently part this text
      // from the editor's.
      const std::optional<std::size_t> begin = doc->doc.EditOffsetOf(start, encoding_);
      const std::optional<std::size_t> stop = doc->doc.EditOffsetOf(end, encoding_);
      if (!begin || !stop || *stop < *begin) {
        const std::string what = !begin || !stop
                                     ? "an edit past the end of the text (line " +
                                           std::to_string(std::max(start.line, end.line) + 1) +
                                           " of " + std::to_string(doc->doc.LineCount()) + ")"
                                     : "an edit whose range ends before it begins";
        Show(kShowError, "refused " + what + " of " + doc->uri +
                             ": its text here is no longer the editor's; close and reopen it");
        Lose(*doc, "QVRCheck refused " + what +
                       ", so it no longer knows this template's text: close and reopen it");
        // The rest of the message is skipped, and the version stays that of the last text that was
        // followed.
        return;
      }
      const std::string inserted = TakeText(change);
      // Both lines must be taken before Replace, as the offsets are into the old text.
      const std::size_t firstLine = doc->doc.LineOf(*begin), lastLine = doc->doc.LineOf(*stop);
      doc->doc.Replace(*begin, *stop, inserted);
      // The compiler's places move with the lines an edit adds or takes away.
      const long long shift = static_cast<long long>(doc->doc.LineOf(*begin + inserted.size())) -
                              static_cast<long long>(lastLine);
      for (Json& d : doc->compiled) {
        for (const char* side : {"start", "end"}) {
          Json& line = d["range"][side]["line"];
          const auto l = line.get<long long>();
          if (l > static_cast<long long>(lastLine)) {
            line = l + shift;
          } else if (l > static_cast<long long>(firstLine)) {
            line = firstLine;
          }
        }
      }
    }
  } catch (const std::bad_alloc&) {
    // Some of the changes may already be applied, so the text can be neither the old nor the new
    // one.
    Lose(*doc,
         "QVRCheck ran out of memory following an edit of this template: close and reopen it");
    return;
  }
  doc->version = Member(Member(params, "textDocument"), "version");
  doc->Changed();
  if (doc->lost.empty()) dirty_.insert(doc->uri);
  MarkBeside(*doc, false);
}

void LanguageServer::DidClose(const Json& params) {
  Open* doc = Find(Member(params, "textDocument"));
  if (doc == nullptr) return;
  // Copied because the document that holds it is destroyed in the block below, while the last
  // message still needs it.
  const std::string uri = doc->uri;
  {
    // The document leaves open_ before MarkBeside runs, so that lists built from now on lack it,
    // but it lives until the block ends because MarkBeside reads its name and path. The block ends
    // before malloc_trim so that its memory is free by then.
    const std::unique_ptr<Open> closed = std::move(open_[uri]);
    open_.erase(uri);
    dirty_.erase(uri);
    MarkBeside(*closed, true);
  }
  // What the document held goes back to the system, not only to the allocator, so that a
  // server that opened many templates does not keep their memory.
  ::malloc_trim(0);
  Send(NotificationBody("textDocument/publishDiagnostics",
                        {{"uri", uri}, {"diagnostics", Json::array()}}));
}

// The open templates beside changed whose findings it can change: those whose FILE names it,
// when its text changed; when it was opened or closed, also those with a FILE near its name,
// which the suggestion for a missing template may now name or no longer name.
void LanguageServer::MarkBeside(const Open& changed, bool namesChanged) {
  if (changed.path.empty()) return;
  const std::string_view base = TemplateBaseOfUnit(changed.name).value_or(BaseName(changed.name));
  // The classes a template declares are read once per listing: made again when they change.
  const auto listing = listings_.find(changed.directory);
  if (listing != listings_.end() &&
      (namesChanged || (listing->second->beside && listing->second->beside->ReadClassesOf(base)))) {
    // Just a mark: the list is built again when a check next asks Beside for it, so a burst of
    // edits costs one rebuild.
    listing->second->stale = true;
  }
  const auto concerns = [&](const std::string& file) {
    // Opening carts.tpl is one edit away from a FILE of cart, so that template is checked again; a
    // mere change of text counts for the exact name, letter case aside.
    return namesChanged ? EditDistance(file, base, 2) <= 2 : EqualsFolded(file, base);
  };
  for (auto& [uri, other] : open_) {
    if (other.get() == &changed || other->path.empty() || other->directory != changed.directory ||
        !other->lost.empty()) {
      continue;
    }
    // The names are kept between calls, since otherwise each edit would scan the text of every
    // open neighbour for tags.
    if (!other->filesKnown) {
      other->files = NamedFiles(other->doc.Text());
      other->filesKnown = true;
    }
    if (std::any_of(other->files.begin(), other->files.end(), concerns)) dirty_.insert(uri);
  }
}

// The result belongs to listings_ and is replaced when the list is next rebuilt, so callers use it
// at once and do not keep it.
const FilesBeside* LanguageServer::Beside(const std::string& path) {
  const std::string directory(DirectoryPart(path));
  const std::string listed = directory.empty() ? "." : directory;
  struct stat st {};
  // Taken before the names are read: if the directory changes during the reading, the older time
  // is stored and the next call reads it again.
  if (::stat(listed.c_str(), &st) != 0) return nullptr;
  std::unique_ptr<Listing>& l = listings_[directory];
  if (!l) l = std::make_unique<Listing>();
  if (!l->listed || st.st_mtim.tv_sec != l->mtime.tv_sec ||
      st.st_mtim.tv_nsec != l->mtime.tv_nsec) {
    std::error_code error;
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator e(listed, error), end; !error && e != end;
         e.increment(error)) {
      names.push_back(e->path().filename().string());
    }
    if (error) return nullptr;
    l->disk = std::move(names);
    l->mtime = st.st_mtim;
    l->listed = true;
    l->stale = true;
  }
  if (l->stale) {
    // A copy, because FilesBeside takes the names over while disk must remain for the next
    // rebuild.
    std::vector<std::string> names = l->disk;
    // A set of the names, not a search of the list for each open template: with thousands of
    // templates open in one folder, each open would otherwise cost their number times its size.
    std::unordered_set<std::string_view> known(l->disk.begin(), l->disk.end());
    for (const auto& [uri, doc] : open_) {
      if (!doc->path.empty() && doc->directory == directory && known.insert(doc->name).second) {
        names.push_back(doc->name);
      }
    }
    // pathconf gives -1 when there is no limit or it cannot tell; that is passed on as 0.
    const long longest = ::pathconf(listed.c_str(), _PC_NAME_MAX);
    // The reader is kept with the list and called long after this function returns, so it holds
    // its own copy of directory. It looks through open_ at each call and thus gives the text as it
    // is then; lost documents are passed over in favour of the disk.
    l->beside = std::make_unique<FilesBeside>(
        std::move(names), longest > 0 ? static_cast<std::size_t>(longest) : 0,
        [this, directory](std::string_view name) -> std::optional<std::string> {
          for (const auto& [uri, doc] : open_) {
            if (doc->directory == directory && doc->name == name && doc->lost.empty()) {
              return std::string(doc->doc.Text());
            }
          }
          return ReadRegularFile(directory + std::string(name));
        });
    l->stale = false;
  }
  return l->beside.get();
}

// Running out of memory is handled after the try block, when the copy of the text and the findings
// have been released, so that the short message about it has room. If even that fails, Idle
// catches it.
void LanguageServer::Check(Open& doc) {
  try {
    const FilesBeside* beside = doc.path.empty() ? nullptr : Beside(doc.path);
    // Every finding, as an editor lists them all where they stand (QVRCheck --max-findings 0).
    const CheckResult result = CheckTemplate(doc.path.empty() ? doc.name : doc.path,
                                             std::string(doc.doc.Text()), beside, 0);
    doc.checked = CheckerDiagnostics(result, doc.doc, doc.uri, encoding_);
    Publish(doc);
    return;
  } catch (const std::bad_alloc&) {
    // Said on the document, whose text is kept: the next change checks it again.
  }
  doc.checked = "[]";  // what was made of it goes first
  doc.checked = SerializeBody(Json::array({TroubleDiagnostic(
      "QVRCheck ran out of memory checking this template; it is checked again after the next "
      "change")}));
  Publish(doc);
}

void LanguageServer::Publish(Open& doc) {
  // Written out rather than made a JSON value: the checker's list may be long.
  std::string body =
      R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":)";
  body.append(SerializeBody(doc.uri));
  // The protocol lets the version be left out, which is done when the client gave none or one that
  // is no integer.
  if (doc.version.is_number_integer())
    body.append(",\"version\":").append(SerializeBody(doc.version));
  body.append(",\"diagnostics\":");
  body.append(doc.compiled.empty() ? doc.checked
                                   : JoinedArrays(doc.checked, SerializeBody(doc.compiled)));
  body.append("}}");
  Send(body);
}

void LanguageServer::Idle() {
  while (!dirty_.empty() && !finished_) {
    const std::string uri = *dirty_.begin();
    // Removed before the check, so that a document whose check fails is not tried again at once
    // without end.
    dirty_.erase(dirty_.begin());
    const auto it = open_.find(uri);
    try {
      if (it != open_.end()) Check(*it->second);
    } catch (const std::bad_alloc&) {
      // Not even the diagnostic that says so fitted; the document's next change tries again.
    }
  }
}

Json LanguageServer::Hover(const Json& params) {
  // Read before the document is looked up, so a bad position is an error even for a document that
  // is not open.
  const TextPosition p = PositionFrom(Member(params, "position"));
  Open* doc = Find(Member(params, "textDocument"));
  if (doc == nullptr || !doc->lost.empty()) return nullptr;
  const std::size_t offset = doc->doc.OffsetOf(p, encoding_);
  const std::size_t line = doc->doc.LineOf(offset);
  const std::size_t byte = offset - doc->doc.LineStart(line);
  const std::string base(BaseName(doc->name));
  if (!doc->hoverMade) {
    // Set before the attempt, so that a failure for lack of memory is not repeated at each hover
    // until the text changes.
    doc->hoverMade = true;
    try {
      const std::string text = LoadedText(doc->doc.Text());
      doc->hover = std::make_unique<UnitLinesIndex>(MapUnit(base, text), LineStarts(text));
    } catch (const std::bad_alloc&) {
      doc->hover.reset();  // the guide's lines can still be shown
    }
  }
  const std::optional<std::string> text = HoverText(doc->doc, line, byte, doc->hover.get(),
                                                    FileNamePart(OutputPath(doc->name)), markdown_);
  if (!text) return nullptr;
  return {{"contents", {{"kind", markdown_ ? "markdown" : "plaintext"}, {"value", *text}}}};
}

void LanguageServer::DidSave(const Json& params) {
  Open* doc = Find(Member(params, "textDocument"));
  if (doc == nullptr || doc->path.empty()) return;
  if (!settings_.generateOnSave && settings_.compile.empty()) return;
  // Dropped before the unit is made, so the old compile's result cannot appear even when this save
  // fails further down.
  doc->compile.reset();  // a compile of an earlier save is stale now
  doc->compileUnit.reset();
  MappedUnit unit;
  try {
    // Works from the file at path, which the editor has just written, not from the text held here.
    // The one unit serves both the writing and the compile, so the two agree.
    unit = MapTemplate(doc->path);
  } catch (const FileError& e) {
    Show(kShowError, e.message);
    return;
  }
  if (settings_.generateOnSave) {
    try {
      SaveToFile(OutputPath(doc->path), [&](TextSink& out) { out.append(unit.map.unit); });
    } catch (const FileError& e) {
      // A unit that cannot be written is reported, and the compile still goes ahead from the unit
      // in memory.
      Show(kShowError, e.className + ": " + e.message);
    }
  }
  if (settings_.compile.empty()) return;
  std::string error;
  doc->compile = CompileRun::Start(settings_.compile, unit, error);
  if (!doc->compile) {
    Show(kShowError, error);
    return;
  }
  doc->compileUnit = std::make_unique<MappedUnit>(std::move(unit));
}

std::vector<int> LanguageServer::CompileOutputs() const {
  std::vector<int> fds;
  for (const auto& [uri, doc] : open_) {
    if (doc->compile) fds.push_back(doc->compile->OutputFd());
  }
  return fds;
}

// An event may be for a compile that a save handled earlier in the same round has dropped; then no
// document matches and nothing happens. When ReadOutput reports the end, the result is taken and
// published.
void LanguageServer::CompileOutputReady(int fd) {
  for (auto& [uri, doc] : open_) {
    if (doc->compile && doc->compile->OutputFd() == fd) {
      if (!doc->compile->ReadOutput()) CompileDone(*doc);
      return;
    }
  }
}

void LanguageServer::CompileDone(Open& doc) {
  const int exitCode = doc.compile->Finish();
  try {
    doc.compiled =
        CompilerDiagnostics(doc.compile->Output(), exitCode, *doc.compileUnit, doc.doc, encoding_);
  } catch (const std::bad_alloc&) {
    // The compiler's findings are given up, and the checker's are still published below.
    doc.compiled = Json::array();
  }
  doc.compile.reset();
  doc.compileUnit.reset();
  Publish(doc);
}

int RunLanguageServer(const std::vector<std::string>& args) {
  // args[0] is "--lsp" itself.
  for (std::size_t i = 1; i < args.size(); ++i) {
    // Some editors' clients add "--stdio", which is what the server speaks anyway.
    if (args[i] == "--stdio") continue;
    const std::string message = "QVRCheck: --lsp takes no argument " + args[i] + "\n";
    static_cast<void>(::write(STDERR_FILENO, message.data(), message.size()));
    return 2;
  }
  // A client that goes away makes writes fail, which ends the server, rather than a signal.
  ::signal(SIGPIPE, SIG_IGN);
  // A unit written on save is not left half-made by a signal that ends the server.
  RemoveTemporaryFileOnSignals();
  LanguageServer server([](std::string_view message) { WriteAll(STDOUT_FILENO, message); });
  bool input = true;
  // Room for a large message at once in the pipes, when they are pipes: fewer reads and writes.
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO}) ::fcntl(fd, F_SETPIPE_SZ, 1 << 20);
  try {
    while (!server.Finished()) {
      std::vector<pollfd> waits;
      if (input) waits.push_back({STDIN_FILENO, POLLIN, 0});
      for (const int fd : server.CompileOutputs()) waits.push_back({fd, POLLIN, 0});
      // With documents to check poll returns at once, and a result of 0 then means that no input
      // waits, so Idle runs. Without them it sleeps until input or compiler output comes.
      const int ready =
          ::poll(waits.data(), static_cast<nfds_t>(waits.size()), server.HasIdleWork() ? 0 : -1);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) break;
      if (ready == 0) {
        server.Idle();
        continue;
      }
      for (const pollfd& w : waits) {
        if (w.revents == 0) continue;
        if (w.fd != STDIN_FILENO) {
          server.CompileOutputReady(w.fd);
          continue;
        }
        // Static, as a mebibyte is a lot to put on the stack.
        static char buffer[1 << 20];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
          input = false;
          // Sets the finished state, so the loop ends without checking the documents still in
          // dirty_.
          server.EndOfInput();
          break;
        }
        server.Receive(std::string_view(buffer, static_cast<std::size_t>(n)));
      }
    }
  } catch (const OutputError&) {
    return 1;  // the client is gone
  }
  return server.ExitCode();
}

}  // namespace qvr
