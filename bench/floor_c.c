/* qvr_floor_c SIZES TEMPLATE...: the least a run of the generator can cost, as a plain C program
 * that links no C++ run-time. For each template it does the work the generator cannot avoid and
 * nothing else: it reads the whole file into one block of its size, then replaces the
 * destination as the generator replaces a unit (stat it, write a temporary file beside it,
 * rename that over it), writing exactly as many bytes as the generator's unit of that template
 * has, straight from the block it read, without looking at a byte. SIZES holds those counts,
 * one a template in order, separated by commas (bench/run.sh measures them from the
 * generator's units). The destination is the template's path + ".floor". */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int fail(const char* what, const char* path) {
  fprintf(stderr, "qvr_floor_c: %s %s\n", what, path);
  return 0;
}

/* The whole file in one block of its size: no growth, no copy. */
static int read_whole(const char* path, char** data, size_t* size) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail("cannot open", path);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return fail("cannot open", path);
  }
  const size_t capacity = (size_t)st.st_size;
  *data = malloc(capacity > 0 ? capacity : 1);
  *size = 0;
  if (*data == NULL) {
    close(fd);
    return fail("out of memory reading", path);
  }
  while (*size < capacity) {
    const ssize_t n = read(fd, *data + *size, capacity - *size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return fail("cannot read", path);
    }
    if (n == 0) break;
    *size += (size_t)n;
  }
  close(fd);
  return 1;
}

/* count bytes, the block written over and over (a block of zeros for an empty template). */
static int write_count(int fd, const char* data, size_t size, size_t count) {
  static const char zeros[1 << 16];
  if (size == 0) {
    data = zeros;
    size = sizeof zeros;
  }
  while (count > 0) {
    const ssize_t n = write(fd, data, count < size ? count : size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 0;
    count -= (size_t)n;
  }
  return 1;
}

static int replace(const char* path, const char* data, size_t size, size_t count) {
  mode_t mode = 0666;
  struct stat st;
  const int exists = lstat(path, &st) == 0;
  if (exists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return fail("cannot create", path);
  if (exists && S_ISREG(st.st_mode)) {
    if (access(path, W_OK) != 0) return fail("cannot create", path);
    mode = st.st_mode & 0777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode &= (mode_t)~mask;
  }
  const char* slash = strrchr(path, '/');
  const size_t dir = slash == NULL ? 1 : (size_t)(slash - path);
  static const char name[] = "/.QVR_WC-tmp-XXXXXX";
  char* temp = malloc(dir + sizeof name);
  if (temp == NULL) return fail("out of memory writing", path);
  memcpy(temp, slash == NULL ? "." : path, dir);
  memcpy(temp + dir, name, sizeof name);
  const int fd = mkostemp(temp, O_CLOEXEC);
  if (fd < 0) {
    free(temp);
    return fail("cannot create", path);
  }
  const int ok = fchmod(fd, mode) == 0 && write_count(fd, data, size, count);
  if (close(fd) != 0 || !ok || rename(temp, path) != 0) {
    unlink(temp);
    free(temp);
    return fail("cannot write", path);
  }
  free(temp);
  return 1;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: qvr_floor_c SIZES TEMPLATE...\n");
    return 2;
  }
  const char* sizes = argv[1];
  for (int i = 2; i < argc; ++i) {
    char* end = NULL;
    const unsigned long long count = strtoull(sizes, &end, 10);
    if (end == sizes || (*end != ',' && *end != '\0')) {
      fprintf(stderr, "qvr_floor_c: no unit size for %s\n", argv[i]);
      return 2;
    }
    sizes = *end == ',' ? end + 1 : end;
    char* data = NULL;
    size_t size = 0;
    const size_t length = strlen(argv[i]);
    char* destination = malloc(length + sizeof ".floor");
    if (destination == NULL) return 1;
    memcpy(destination, argv[i], length);
    memcpy(destination + length, ".floor", sizeof ".floor");
    const int ok =
        read_whole(argv[i], &data, &size) && replace(destination, data, size, (size_t)count);
    free(data);
    free(destination);
    if (!ok) return 1;
  }
  return 0;
}
