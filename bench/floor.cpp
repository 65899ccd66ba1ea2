// qvr_floor SIZES TEMPLATE...: qvr_floor_c written in C++ and linked as the generator is, so
// what it costs above the C floor is what the C++ run-time and its start cost. For each
// template it reads the whole file into one block of its size, then replaces the destination
// as the generator replaces a unit (stat it, write a temporary file beside it, rename that over
// it), writing exactly as many bytes as the generator's unit of that template has, straight
// from the block it read. SIZES holds those counts, one a template in order, separated by
// commas. The destination is the template's path + ".floor".
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace {

bool Fail(const char* what, const std::string& path) {
  std::fprintf(stderr, "qvr_floor: %s %s\n", what, path.c_str());
  return false;
}

struct Block {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
};

// The whole file in one block of its size: no growth, no copy.
bool ReadWhole(const std::string& path, Block& block) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail("cannot open", path);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Fail("cannot open", path);
  }
  const auto capacity = static_cast<std::size_t>(st.st_size);
  block.data = std::make_unique_for_overwrite<char[]>(capacity > 0 ? capacity : 1);
  while (block.size < capacity) {
    const ssize_t n = ::read(fd, block.data.get() + block.size, capacity - block.size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return Fail("cannot read", path);
    }
    if (n == 0) break;
    block.size += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return true;
}

// count bytes, the block written over and over (a block of zeros for an empty template).
bool WriteCount(int fd, std::string_view bytes, std::size_t count) {
  static const char zeros[1 << 16] = {};
  if (bytes.empty()) bytes = std::string_view(zeros, sizeof zeros);
  while (count > 0) {
    const ssize_t n = ::write(fd, bytes.data(), std::min(count, bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

bool Replace(const std::string& path, std::string_view bytes, std::size_t count) {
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
  const bool ok = ::fchmod(fd, mode) == 0 && WriteCount(fd, bytes, count);
  if (::close(fd) != 0 || !ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return Fail("cannot write", path);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: qvr_floor SIZES TEMPLATE...\n");
    return 2;
  }
  std::string_view sizes = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string path = argv[i];
    std::size_t count = 0;
    const auto [end, error] = std::from_chars(sizes.data(), sizes.data() + sizes.size(), count);
    if (error != std::errc() || (end != sizes.data() + sizes.size() && *end != ',')) {
      std::fprintf(stderr, "qvr_floor: no unit size for %s\n", path.c_str());
      return 2;
    }
    sizes.remove_prefix(static_cast<std::size_t>(end - sizes.data()));
    if (!sizes.empty()) sizes.remove_prefix(1);
    Block block;
    if (!ReadWhole(path, block)) return 1;
    if (!Replace(path + ".floor", {block.data.get(), block.size}, count)) return 1;
  }
  return 0;
}
