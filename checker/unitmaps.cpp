/*
 * Finds the template a generated unit comes from, translates unit positions into template
 * positions, and tells whether the unit on disk is current. TemplateFinder goes from a unit path
 * to a template path, using either the named templates or a cached directory listing. MapTemplate
 * loads that template, builds its map and line starts, and streams the unit text through
 * CompareWithFile. The MappedUnit it returns then answers Where and Place from those stored parts
 * without reading a file again.
 */
#include "checker/unitmaps.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "generator/unitpath.h"

namespace qvr {

namespace {

// An empty path stands for the current directory. A path that cannot be examined makes equivalent
// report through error and return false, so it matches nothing and nothing is thrown.
bool SameDirectory(std::string_view a, std::string_view b) {
  std::error_code error;
  const std::string da(a.empty() ? std::string_view(".") : a);
  const std::string db(b.empty() ? std::string_view(".") : b);
  return std::filesystem::equivalent(da, db, error);
}

// What a compiler or the generator leaves beside a template, never a template itself.
bool IsBuildOutput(std::string_view name) {
  for (const std::string_view extension : {".pas", ".pp", ".ppu", ".o", ".a", ".s"}) {
    // The name must be longer than the extension, so a file called just ".pas" still counts as a
    // candidate. The match is case-sensitive.
    if (name.size() > extension.size() && name.substr(name.size() - extension.size()) == extension)
      return true;
  }
  return false;
}

// Compares what the sink hands on with the file, a buffer at a time, never reading past the
// size the file had when opened.
struct Comparison {
  int fd;
  std::size_t left;  // of the file's size
  char buffer[1 << 16];
};
// Thrown to leave the writer at the first difference, since the sink's callback returns nothing;
// CompareWithFile catches it.
struct Differs {};
struct ReadFailed {
  int error;
};

void CompareChunk(void* target, std::string_view bytes) {
  auto& c = *static_cast<Comparison*>(target);
  while (!bytes.empty()) {
    const std::size_t size = std::min(bytes.size(), sizeof c.buffer);
    // The file ends before the text does. With 199999 bytes on disk and 200000 written, 3391 are
    // left after three full buffers, but the last piece needs 3392.
    if (size > c.left) throw Differs{};
    std::size_t got = 0;
    // A read may return fewer bytes than asked for, so it repeats until the piece is complete.
    while (got < size) {
      const ssize_t n = ::read(c.fd, c.buffer + got, size - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw ReadFailed{errno};
      if (n == 0) throw ReadFailed{0};  // shorter than it was
      got += static_cast<std::size_t>(n);
    }
    if (std::memcmp(c.buffer, bytes.data(), size) != 0) throw Differs{};
    c.left -= size;
    bytes.remove_prefix(size);
  }
}

}  // namespace

std::optional<Position> MappedUnit::Where(std::size_t line, std::size_t column) const {
  const std::optional<std::size_t> offset = map.OffsetOf(line, column);
  if (!offset) return std::nullopt;
  return PositionAt(lineStarts, OnItsLine(text.Text(), *offset));
}

std::optional<TemplatePlace> MappedUnit::Place(std::size_t line, std::size_t column) const {
  if (const std::optional<Position> exact = Where(line, column)) return TemplatePlace{*exact};
  // Only the unit's last line has a guess to fall back on; other unmapped lines stay without a
  // place.
  if (line != map.lines || !map.lastLineCause) return std::nullopt;
  return TemplatePlace{PositionAt(lineStarts, OnItsLine(text.Text(), *map.lastLineCause)), true};
}

TemplateFinder::TemplateFinder(const std::vector<std::string>& named) {
  for (const std::string& t : named) {
    std::vector<std::string>& fit = named_[std::string(BaseName(t))];
    // A template named twice is kept once, or TemplateOf would take it for two candidates and
    // return nothing.
    if (std::find(fit.begin(), fit.end(), t) == fit.end()) fit.push_back(t);
  }
}

const TemplateFinder::ByBase& TemplateFinder::Listed(std::string_view directory) {
  // The entry is made before the directory is read, so one that cannot be listed is remembered as
  // empty and not tried again.
  const auto [it, fresh] = listed_.try_emplace(std::string(directory));
  if (!fresh) return it->second;
  std::error_code error;
  const std::string dir(directory.empty() ? std::string_view(".") : directory);
  for (std::filesystem::directory_iterator e(dir, error), end; !error && e != end;
       e.increment(error)) {
    const std::string file = e->path().filename().string();
    std::error_code ignored;
    if (!e->is_regular_file(ignored) || IsBuildOutput(file)) continue;
    // The directory is joined as it stands, so it must bring its own trailing separator.
    it->second[std::string(BaseName(file))].push_back(std::string(directory) + file);
  }
  return it->second;
}

std::optional<std::string> TemplateFinder::TemplateOf(std::string_view unitPath) {
  const std::optional<std::string_view> base = TemplateBaseOfUnit(FileNamePart(unitPath));
  if (!base) return std::nullopt;
  const std::string_view directory = DirectoryPart(unitPath);
  const ByBase& candidates = Named() ? named_ : Listed(directory);
  const auto it = candidates.find(std::string(*base));
  if (it == candidates.end()) return std::nullopt;
  // A copy, because the filtering below must not remove entries from the stored candidates.
  std::vector<std::string> fit = it->second;
  // Templates of one base name in several directories: the one beside the unit.
  if (Named() && fit.size() > 1) {
    std::erase_if(
        fit, [&](const std::string& t) { return !SameDirectory(DirectoryPart(t), directory); });
  }
  if (fit.size() != 1) return std::nullopt;
  return fit.front();
}

std::optional<std::string> TemplateOfUnit(std::string_view unitPath,
                                          const std::vector<std::string>& named) {
  return TemplateFinder(named).TemplateOf(unitPath);
}

MappedUnit MapTemplate(const std::string& templatePath, const std::string& unitPath,
                       FileReading reading) {
  MappedUnit m{templatePath, LoadFromFile(templatePath, reading), {}, {}, unitPath, {}, false};
  const std::string_view text = m.text.Text();
  m.map = MapUnit(BaseName(templatePath), text);
  m.lineStarts = LineStarts(text);
  const std::string_view unit = m.map.unit;
  const auto write = [&](TextSink& out) { out.append(unit); };
  // An empty unitPath skips this, leaving the first comparison to the path derived from the
  // template.
  if (!m.unitPath.empty()) m.unitFile = CompareWithFile(m.unitPath, write);
  // Whether a unit is there is what the open says, not a look at the path before or after.
  if (m.unitPath.empty() || m.unitFile.result == FileComparison::Result::kMissing) {
    m.unitPath = OutputPath(templatePath);
    m.unitFile = CompareWithFile(m.unitPath, write);
  }
  m.current = m.unitFile.result == FileComparison::Result::kSame;
  return m;
}

FileComparison CompareWithFile(const std::string& path,
                               const std::function<void(TextSink&)>& write) {
  using Result = FileComparison::Result;
  const RegularFile file(path);
  switch (file.status()) {
    case RegularFile::Status::kOpen:
      break;
    case RegularFile::Status::kMissing:
      return {Result::kMissing, file.error()};
    case RegularFile::Status::kNotRegular:
      return {Result::kNotRegular, 0};
    case RegularFile::Status::kFailed:
      return {Result::kUnreadable, file.error()};
  }
  Comparison c{file.fd(), file.size(), {}};
  try {
    TextSink sink(sizeof c.buffer, CompareChunk, &c);
    write(sink);
    // Hands on what the sink still holds, so that left is final when it is tested below.
    sink.Flush();
  } catch (const Differs&) {
    // A difference counts only if the file stayed as it was opened; otherwise the bytes compared
    // may mix two states of it.
    return {file.Unchanged() ? Result::kDifferent : Result::kUnreadable, 0};
  } catch (const ReadFailed& failed) {
    return {Result::kUnreadable, failed.error};
  }
  if (!file.Unchanged()) return {Result::kUnreadable, 0};
  // Bytes still left mean the file goes on after the text: 200001 on disk against 200000 written
  // leaves 1, so they differ.
  return {c.left == 0 ? Result::kSame : Result::kDifferent, 0};
}

}  // namespace qvr
