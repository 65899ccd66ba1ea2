// Preloaded into the generator by the signal tests (LD_PRELOAD). With QVR_RAISE_ON_RENAME set to
// "SIGNAL:N", the Nth call of rename raises SIGNAL first, so the signal comes exactly while a
// unit's temporary file is whole and not yet renamed into place. Every call renames after that,
// should the process still live.
#include <dlfcn.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

extern "C" int rename(const char* from, const char* to) {
  static int calls = 0;
  ++calls;
  int number = 0, nth = 0;
  const char* spec = std::getenv("QVR_RAISE_ON_RENAME");
  if (spec != nullptr && std::sscanf(spec, "%d:%d", &number, &nth) == 2 && calls == nth) {
    std::raise(number);
  }
  using Rename = int (*)(const char*, const char*);
  static const auto next = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
  return next(from, to);
}
