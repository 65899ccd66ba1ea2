#include "checker/unitmaps.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "generator/unitpath.h"

namespace qvr {

namespace {

bool SameDirectory(std::string_view a, std::string_view b) {
  std::error_code error;
  const std::string da(a.empty() ? std::string_view(".") : a);
  const std::string db(b.empty() ? std::string_view(".") : b);
  return std::filesystem::equivalent(da, db, error);
}

// What a compiler or the generator leaves beside a template, never a template itself.
bool IsBuildOutput(std::string_view name) {
  for (const std::string_view extension : {".pas", ".pp", ".ppu", ".o", ".a", ".s"}) {
    if (name.size() > extension.size() && name.substr(name.size() - extension.size()) == extension)
      return true;
  }
  return false;
}

// Compares what the sink hands on with the file, a buffer at a time.
struct Comparison {
  int fd;
  char buffer[1 << 16];
};
struct Differs {};

// Reads up to size bytes; fewer only at the end of the file.
std::size_t ReadFully(int fd, char* to, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, to + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

void CompareWithFile(void* target, std::string_view bytes) {
  auto& c = *static_cast<Comparison*>(target);
  while (!bytes.empty()) {
    const std::size_t size = std::min(bytes.size(), sizeof c.buffer);
    if (ReadFully(c.fd, c.buffer, size) != size || std::memcmp(c.buffer, bytes.data(), size) != 0)
      throw Differs{};
    bytes.remove_prefix(size);
  }
}

}  // namespace

std::optional<Position> MappedUnit::Where(std::size_t line, std::size_t column) const {
  const std::optional<std::size_t> offset = map.OffsetOf(line, column);
  if (!offset) return std::nullopt;
  return PositionAt(lineStarts, *offset);
}

std::optional<TemplatePlace> MappedUnit::Place(std::size_t line, std::size_t column) const {
  if (const std::optional<Position> exact = Where(line, column)) return TemplatePlace{*exact};
  if (line != map.lines || !map.lastLineCause) return std::nullopt;
  return TemplatePlace{PositionAt(lineStarts, *map.lastLineCause), true};
}

std::optional<std::string> TemplateOfUnit(std::string_view unitPath,
                                          const std::vector<std::string>& named) {
  const std::string_view name = FileNamePart(unitPath);
  const std::optional<std::string_view> unitBase = TemplateBaseOfUnit(name);
  if (!unitBase) return std::nullopt;
  const std::string_view base = *unitBase;
  const std::string_view directory = DirectoryPart(unitPath);
  std::vector<std::string> fit;
  if (!named.empty()) {
    for (const std::string& t : named) {
      if (BaseName(t) == base && std::find(fit.begin(), fit.end(), t) == fit.end())
        fit.push_back(t);
    }
    // Templates of one base name in several directories: the one beside the unit.
    if (fit.size() > 1) {
      std::erase_if(
          fit, [&](const std::string& t) { return !SameDirectory(DirectoryPart(t), directory); });
    }
  } else {
    std::error_code error;
    const std::string dir(directory.empty() ? std::string_view(".") : directory);
    for (std::filesystem::directory_iterator e(dir, error), end; !error && e != end;
         e.increment(error)) {
      const std::string file = e->path().filename().string();
      std::error_code ignored;
      if (!e->is_regular_file(ignored) || IsBuildOutput(file) || BaseName(file) != base) continue;
      fit.push_back(std::string(directory) + file);
    }
  }
  if (fit.size() != 1) return std::nullopt;
  return fit.front();
}

MappedUnit MapTemplate(const std::string& templatePath, const std::string& unitPath) {
  MappedUnit m{templatePath, LoadFromFile(templatePath), {}, {}, false};
  const std::string_view text = m.text.Text();
  m.map = MapUnit(BaseName(templatePath), text);
  m.lineStarts = LineStarts(text);
  const std::string_view unit = m.map.unit;
  const bool there = !unitPath.empty() && ::access(unitPath.c_str(), F_OK) == 0;
  m.current = FileHolds(there ? unitPath : OutputPath(templatePath),
                        [&](TextSink& out) { out.append(unit); });
  return m;
}

bool FileHolds(const std::string& path, const std::function<void(TextSink&)>& write) {
  Comparison c{::open(path.c_str(), O_RDONLY | O_CLOEXEC), {}};
  if (c.fd < 0) return false;
  bool same = true;
  try {
    TextSink sink(sizeof c.buffer, CompareWithFile, &c);
    write(sink);
    sink.Flush();
    char extra;
    same = ReadFully(c.fd, &extra, 1) == 0;  // and nothing more
  } catch (const Differs&) {
    same = false;
  } catch (...) {
    ::close(c.fd);
    throw;
  }
  ::close(c.fd);
  return same;
}

}  // namespace qvr
