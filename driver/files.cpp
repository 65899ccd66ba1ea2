/*
 * Reads a whole file into memory and writes text back by way of a temporary file and a rename.
 * Both directions ask IsNormalized first and run NormalizeLineBreaks only when it says no.
 * Failures leave as FileError through Fail, while Fd closes whatever descriptor is still held.
 */
#include "driver/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "scanner/linebreaks.h"

namespace qvr {

namespace {

[[noreturn]] void Fail(const char* className, std::string message) {
  throw FileError{className, std::move(message)};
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

// A write may take only part of the bytes, so the accepted prefix is dropped and the rest retried.
// A return of 0 counts as failure, which keeps the loop from spinning.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// "a/b" gives "a", "/b" gives "/" and "b" gives ".".
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

std::string LoadFromFile(const std::string& path) {
  const std::string openError = "Cannot open file " + path;
  Fd in{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) Fail("EFOpenError", openError);
  struct stat st {};
  // Opening a directory read-only succeeds, so it has to be turned away here.
  if (::fstat(in.fd, &st) != 0 || S_ISDIR(st.st_mode)) Fail("EFOpenError", openError);
  std::string bytes;
  // The size is only a hint; the loop below reads until end of file.
  if (S_ISREG(st.st_mode) && st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("EReadError", "Stream read error");
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  if (IsNormalized(bytes)) return bytes;
  return NormalizeLineBreaks(bytes);
}

void SaveToFile(const std::string& path, std::string_view text) {
  const std::string createError = "Cannot create file " + path;
  std::string normalized;
  if (!IsNormalized(text)) {
    normalized = NormalizeLineBreaks(text);
    text = normalized;
  }

  // An existing output keeps its permission bits; one that may not be written is not replaced.
  mode_t mode = 0666;
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists) {
    if (!S_ISREG(st.st_mode)) Fail("EFCreateError", createError);
    // Renaming needs no write permission on the old file, hence this check. The mode bits are
    // tested too because access() can succeed for root regardless.
    if ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) {
      Fail("EFCreateError", createError);
    }
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // For example, a mask of 022 turns 0666 into 0644.
    mode &= ~mask;
  }

  // It shares the target's directory because rename cannot cross file systems.
  std::string temp = DirectoryOf(path) + "/.QVR_WC-tmp-XXXXXX";
  Fd out{::mkostemp(temp.data(), O_CLOEXEC)};
  if (out.fd < 0) Fail("EFCreateError", createError);
  // mkostemp creates the file as 0600, whatever mode was worked out above.
  if (::fchmod(out.fd, mode) != 0) {
    ::unlink(temp.c_str());
    Fail("EFCreateError", createError);
  }
  const bool written = WriteAll(out.fd, text);
  // Closing can report a delayed write error, so its result counts.
  const bool closed = ::close(out.Release()) == 0;
  if (!written || !closed) {
    ::unlink(temp.c_str());
    Fail("EWriteError", "Stream write error");
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    Fail("EFCreateError", createError);
  }
}

}  // namespace qvr
