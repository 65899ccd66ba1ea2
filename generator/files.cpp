#include "generator/files.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "scanner/linebreaks.h"
#include "scanner/vocabulary.h"

namespace qvr {

namespace {

[[noreturn]] void Fail(const char* className, std::string message, int code = errno) {
  throw FileError{className, std::move(message), code};
}

// Closes a descriptor on every way out.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  int Release() {
    const int f = fd;
    fd = -1;
    return f;
  }
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The unit goes to its file in pieces of this size, as it is made.
constexpr std::size_t kWriteBuffer = 256 * 1024;

// The sink's drain: what cannot be written whole ends the unit.
void WriteOrFail(void* fd, std::string_view bytes) {
  if (!WriteAll(*static_cast<int*>(fd), bytes)) Fail("EWriteError", "Stream write error");
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The temporary file being written, where a signal handler can find it: a fixed buffer, as a
// handler may only read memory and call async-signal-safe functions. The kernel takes no path
// longer than PATH_MAX, so none that fails to fit could be created anyway.
char pendingPath[PATH_MAX];
volatile std::sig_atomic_t pendingArmed = 0;

constexpr int kTerminatingSignals[] = {SIGHUP, SIGINT, SIGTERM};

// Holds the terminating signals back while the temporary file and its record come into being
// or go, so that no signal can fall between the two.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int s : kTerminatingSignals) sigaddset(&held, s);
    sigprocmask(SIG_BLOCK, &held, &saved_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_{};
};

// A temporary file beside the destination, removed on every way out but a rename over the
// destination, and by a terminating signal too.
class TemporaryFile {
 public:
  // Not created (fd() < 0) when the directory refuses it or the path is too long.
  explicit TemporaryFile(const std::string& directory) {
    static constexpr std::string_view kUnique = "XXXXXX";  // what mkostemp makes unique
    const std::size_t size = directory.size() + 1 + kTemporaryUnitPrefix.size() + kUnique.size();
    if (size + 1 > sizeof pendingPath) return;
    const SignalsHeld held;
    char* at = pendingPath;
    for (const std::string_view part :
         {std::string_view(directory), std::string_view("/"), kTemporaryUnitPrefix, kUnique}) {
      std::memcpy(at, part.data(), part.size());
      at += part.size();
    }
    *at = '\0';
    fd_.fd = ::mkostemp(pendingPath, O_CLOEXEC);
    pendingArmed = fd_.fd >= 0;
  }
  ~TemporaryFile() {
    if (!pendingArmed) return;
    const SignalsHeld held;
    ::unlink(pendingPath);
    pendingArmed = 0;
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_.fd; }
  bool Close() { return ::close(fd_.Release()) == 0; }
  // Renames the file over path; once renamed, there is nothing left to remove.
  bool RenameOver(const std::string& path) {
    if (::rename(pendingPath, path.c_str()) == 0) {
      pendingArmed = 0;
      return true;
    }
    return false;
  }

 private:
  Fd fd_;
};

extern "C" void RemoveTemporaryFileAndDie(int number) {
  if (pendingArmed) ::unlink(pendingPath);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(number, &fallback, nullptr);
  raise(number);  // delivered when the handler returns, by the default action: the end
}

// The permission bits the unit gets: those of the regular file it replaces, else those of a
// new file. A symbolic link is replaced, not written through, so its target's bits do not
// count. Special bits never carry over: a privileged run must not make a setuid file.
mode_t ModeFor(const struct stat* existing) {
  if (existing != nullptr && S_ISREG(existing->st_mode)) return existing->st_mode & 0777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The unit keeps the owner and group of the regular file it replaces, as far as the process
// may give them away: root keeps both (a unit of another user's stays theirs), another user
// the group when a member of it; what is refused stays the process's own, as a new file's.
void KeepOwnerOf(int fd, const struct stat& existing) {
  if (::fchown(fd, existing.st_uid, existing.st_gid) == 0) return;
  static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), existing.st_gid));
}

}  // namespace

void RemoveTemporaryFileOnSignals() {
  for (const int s : kTerminatingSignals) {
    struct sigaction current {};
    // A signal the caller chose to ignore (nohup, a background job) stays ignored.
    if (sigaction(s, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction handler {};
    handler.sa_handler = RemoveTemporaryFileAndDie;
    sigemptyset(&handler.sa_mask);
    for (const int t : kTerminatingSignals) sigaddset(&handler.sa_mask, t);
    sigaction(s, &handler, nullptr);
  }
}

void TemplateText::Free::operator()(char* p) const { std::free(p); }

void TemplateText::Reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  // Grown by realloc, which moves a large block's pages rather than copying them, so the text
  // is never in memory twice.
  char* grown = static_cast<char*>(std::realloc(data_.get(), capacity));
  if (grown == nullptr) throw std::bad_alloc();
  static_cast<void>(data_.release());
  data_.reset(grown);
  capacity_ = capacity;
}

RegularFile::RegularFile(const std::string& path) {
  // Looked at before it is opened, as opening a device can do something of its own (a tape
  // rewinds, a terminal becomes the controlling one); the open neither waits nor takes a
  // terminal, in case the path was changed in between, which the second look shows.
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) {
    error_ = errno;
    status_ = error_ == ENOENT || error_ == ENOTDIR ? Status::kMissing : Status::kFailed;
    return;
  }
  if (!S_ISREG(before.st_mode)) {
    status_ = Status::kNotRegular;
    return;
  }
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd_ < 0) {
    error_ = errno;
    status_ = error_ == ENOENT || error_ == ENOTDIR ? Status::kMissing : Status::kFailed;
    return;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    error_ = errno;
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    status_ = Status::kNotRegular;
    return;
  }
  status_ = Status::kOpen;
  size_ = static_cast<std::size_t>(st.st_size);
  mtimeSeconds_ = st.st_mtim.tv_sec;
  mtimeNanoseconds_ = st.st_mtim.tv_nsec;
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool RegularFile::Unchanged() const {
  struct stat st {};
  return fd_ >= 0 && ::fstat(fd_, &st) == 0 && static_cast<std::size_t>(st.st_size) == size_ &&
         st.st_mtim.tv_sec == mtimeSeconds_ && st.st_mtim.tv_nsec == mtimeNanoseconds_;
}

namespace {

// Reads up to size bytes; fewer only at the end of the file. False on a read error.
bool ReadUpTo(int fd, char* to, std::size_t size, std::size_t& got) {
  got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, to + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<std::string> ReadRegularFile(const std::string& path) {
  const RegularFile file(path);
  if (file.status() != RegularFile::Status::kOpen) return std::nullopt;
  std::string bytes(file.size(), '\0');
  std::size_t got = 0;
  if (!ReadUpTo(file.fd(), bytes.data(), bytes.size(), got)) return std::nullopt;
  bytes.resize(got);
  return bytes;
}

TemplateText LoadFromFile(const std::string& path, FileReading reading) {
  const std::string openError = "Cannot open file " + path;
  TemplateText text;
  if (reading == FileReading::kRegularFile) {
    const RegularFile file(path);
    if (file.status() != RegularFile::Status::kOpen) {
      Fail("EFOpenError", openError,
           file.status() == RegularFile::Status::kNotRegular ? 0 : file.error());
    }
    // Room for the whole file, a final line break and the main component's dress.
    text.Reserve(file.size() + 2 + kMainComponentDress);
    // Never past the size it had: a file of /proc may hold more than it says, and reading
    // some of them takes what it reads from others.
    if (!ReadUpTo(file.fd(), text.data_.get(), file.size(), text.size_)) {
      Fail("EReadError", "Stream read error");
    }
    if (text.size_ != file.size() || !file.Unchanged()) Fail("EReadError", "Stream read error", 0);
  } else {
    Fd in{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) Fail("EFOpenError", openError);
    struct stat st {};
    if (::fstat(in.fd, &st) != 0) Fail("EFOpenError", openError);
    if (S_ISDIR(st.st_mode)) Fail("EFOpenError", openError, EISDIR);
    // Room for the whole file, a final line break and the main component's dress; what else the
    // file turns out to hold or to need grows the block.
    const bool sized = S_ISREG(st.st_mode) && st.st_size > 0;
    text.Reserve(sized ? static_cast<std::size_t>(st.st_size) + 2 + kMainComponentDress
                       : std::size_t{1} << 16);
    for (;;) {
      if (text.size_ == text.capacity_) text.Reserve(2 * text.capacity_);
      const ssize_t n = ::read(in.fd, text.data_.get() + text.size_, text.capacity_ - text.size_);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail("EReadError", "Stream read error");
      if (n == 0) break;
      text.size_ += static_cast<std::size_t>(n);
    }
  }
  const std::size_t normalized = NormalizedSize(text.Text());
  if (normalized + kMainComponentDress > text.capacity_) {
    text.Reserve(normalized + kMainComponentDress);
  }
  NormalizeInPlace(text.data_.get(), text.size_, normalized);
  text.size_ = normalized;
  return text;
}

void SaveToFile(const std::string& path, const std::function<void(TextSink&)>& write) {
  const std::string createError = "Cannot create file " + path;

  // The destination judged as rename sees it: a symbolic link is an entry to replace. A
  // directory or a special file is refused, and so is a regular file that may not be written.
  struct stat st {};
  const bool exists = ::lstat(path.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) Fail("EFCreateError", createError);
  if (exists && S_ISREG(st.st_mode) &&
      ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0)) {
    Fail("EFCreateError", createError);
  }
  const mode_t mode = ModeFor(exists ? &st : nullptr);

  TemporaryFile temp(DirectoryOf(path));
  if (temp.fd() < 0) Fail("EFCreateError", createError);
  // The owner before the mode: a change of owner may clear mode bits.
  if (exists && S_ISREG(st.st_mode)) KeepOwnerOf(temp.fd(), st);
  if (::fchmod(temp.fd(), mode) != 0) Fail("EFCreateError", createError);
  int fd = temp.fd();
  TextSink sink(kWriteBuffer, WriteOrFail, &fd);
  write(sink);
  sink.Flush();
  if (!temp.Close()) Fail("EWriteError", "Stream write error");
  if (!temp.RenameOver(path)) Fail("EFCreateError", createError);
}

}  // namespace qvr
