// qvr_floor TEMPLATE...: the least a run of the generator can cost. For each template it makes
// the system calls the generator makes (read the whole file; stat the destination, write a
// temporary file beside it, rename it over the destination) and writes 2.5 times the
// template's size, the size of a typical unit, without looking at a byte. The destination is
// the template's path + ".floor".
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

bool Fail(const std::string& what, const std::string& path) {
  std::fprintf(stderr, "qvr_floor: %s %s\n", what.c_str(), path.c_str());
  return false;
}

bool ReadWhole(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail("cannot open", path);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return Fail("cannot open", path);
  }
  if (S_ISREG(st.st_mode) && st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return Fail("cannot read", path);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

// The template's bytes over and over up to 2.5 times their size; what they are does not matter.
std::string OutputOfSize(std::string_view input) {
  const std::size_t size = input.size() * 5 / 2;
  std::string out;
  out.reserve(size);
  while (!input.empty() && out.size() + input.size() <= size) out.append(input);
  out.append(input.substr(0, size - out.size()));
  return out;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool Replace(const std::string& path, std::string_view bytes) {
  mode_t mode = 0666;
  struct stat st {};
  const bool exists = ::lstat(path.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return Fail("cannot create", path);
  if (exists && S_ISREG(st.st_mode)) {
    if (::access(path.c_str(), W_OK) != 0) return Fail("cannot create", path);
    mode = st.st_mode & 0777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  const std::size_t slash = path.rfind('/');
  std::string temp = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  temp.append("/.QVR_WC-tmp-XXXXXX");
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return Fail("cannot create", path);
  const bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes);
  if (::close(fd) != 0 || !ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return Fail("cannot write", path);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string path = argv[i];
    std::string input;
    if (!ReadWhole(path, input)) return 1;
    if (!Replace(path + ".floor", OutputOfSize(input))) return 1;
  }
  return 0;
}
