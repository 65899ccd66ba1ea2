/* qvr_floor_c TEMPLATE...: the floor of qvr_floor, as a plain C program that links no C++
 * run-time. It makes the same system calls for each template (read the whole file; stat the
 * destination, write a temporary file beside it, rename it over the destination) and writes
 * 2.5 times the template's size, so what it costs above qvr_floor is what a process start with
 * only the C library costs less. The destination is the template's path + ".floor". */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

struct bytes {
  char* data;
  size_t size;
  size_t capacity;
};

static int fail(const char* what, const char* path) {
  fprintf(stderr, "qvr_floor_c: %s %s\n", what, path);
  return 0;
}

static int reserve(struct bytes* b, size_t capacity) {
  if (capacity <= b->capacity) return 1;
  char* grown = realloc(b->data, capacity);
  if (grown == NULL) return 0;
  b->data = grown;
  b->capacity = capacity;
  return 1;
}

static int append(struct bytes* b, const char* data, size_t size) {
  if (b->size + size > b->capacity && !reserve(b, 2 * (b->size + size))) return 0;
  memcpy(b->data + b->size, data, size);
  b->size += size;
  return 1;
}

static int read_whole(const char* path, struct bytes* out) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail("cannot open", path);
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return fail("cannot open", path);
  }
  if (S_ISREG(st.st_mode) && st.st_size > 0 && !reserve(out, (size_t)st.st_size)) {
    close(fd);
    return fail("out of memory reading", path);
  }
  static char buffer[1 << 16];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || (n > 0 && !append(out, buffer, (size_t)n))) {
      close(fd);
      return fail("cannot read", path);
    }
    if (n == 0) break;
  }
  close(fd);
  return 1;
}

/* The template's bytes over and over up to 2.5 times their size. */
static int output_of_size(const struct bytes* in, struct bytes* out) {
  const size_t size = in->size * 5 / 2;
  if (!reserve(out, size + 1)) return 0;
  while (in->size > 0 && out->size + in->size <= size) append(out, in->data, in->size);
  append(out, in->data, size - out->size);
  return 1;
}

static int write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 0;
    data += n;
    size -= (size_t)n;
  }
  return 1;
}

static int replace(const char* path, const struct bytes* content) {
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
  const int ok = fchmod(fd, mode) == 0 && write_all(fd, content->data, content->size);
  if (close(fd) != 0 || !ok || rename(temp, path) != 0) {
    unlink(temp);
    free(temp);
    return fail("cannot write", path);
  }
  free(temp);
  return 1;
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    struct bytes input = {NULL, 0, 0}, output = {NULL, 0, 0};
    const size_t length = strlen(argv[i]);
    char* destination = malloc(length + sizeof ".floor");
    if (destination == NULL) return 1;
    memcpy(destination, argv[i], length);
    memcpy(destination + length, ".floor", sizeof ".floor");
    const int ok = read_whole(argv[i], &input) && output_of_size(&input, &output) &&
                   replace(destination, &output);
    free(input.data);
    free(output.data);
    free(destination);
    if (!ok) return 1;
  }
  return 0;
}
