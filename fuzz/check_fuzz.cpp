// Template bytes in, findings out, as QVRCheck checks a template: every finding and note is
// placed inside the template as its bytes are, and the same bytes give the same findings.
// Then QVRCheck --fpc, on compiler lines naming units beside the template (the lines after a
// "\n%%fpc%%\n" in the input, else messages for lines all over its unit): every line goes
// on, as it was or with positions put inside the template found for the unit (the fuzzer's
// own, or one of the small ones in other places), notes aside; nothing waits on the FIFOs
// beside it, and nothing fails.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "checker/check.h"
#include "checker/fpcmessages.h"
#include "checker/mapmodes.h"
#include "checker/positions.h"
#include "fuzz/check.h"
#include "generator/unitpath.h"
#include "testing/builders.h"
#include "testing/references.h"

using qvr::fuzz::Require;

namespace {

// A position of the bytes themselves: a line they hold, a column up to one past its end.
bool IsInside(std::string_view bytes, const std::vector<std::size_t>& rawLines, qvr::Position p) {
  if (p.line < 1 || p.line > rawLines.size() || p.column < 1) return false;
  const std::size_t start = rawLines[p.line - 1];
  std::size_t end = start;
  while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
  return p.column <= end - start + 1;
}

void CheckFindings(std::string_view bytes) {
  const qvr::FilesBeside beside({"fuzz.tpl", "cart.tpl", "QVR_WCmenu.pas", "a"});
  const qvr::CheckResult result = qvr::CheckTemplate("fuzz.tpl", std::string(bytes), &beside, 5);
  const std::vector<std::size_t> rawLines = qvr::LineStarts(bytes);
  const std::string_view text = result.text->text;
  const std::vector<std::size_t> lines = qvr::LineStarts(text);
  const auto inside = [&](qvr::Range r) {
    return r.begin <= r.end && r.end <= text.size() &&
           IsInside(bytes, rawLines, qvr::PositionAt(lines, r.begin));
  };
  Require(result.findings.size() <= 5 && result.findings.size() <= result.errors + result.warnings,
          "no more findings are kept than the limit and the count");
  for (const qvr::Finding& f : result.findings) {
    Require(!f.Message().empty(), "a finding has a message");
    Require(inside(f.range), "a finding's range is inside the template");
    for (const qvr::Note& n : f.Notes()) {
      Require(inside(n.range) && !f.NoteMessage(n).empty(),
              "a note's range is inside the template");
    }
  }
  Require(qvr::FormatFindings("fuzz.tpl",
                              qvr::CheckTemplate("fuzz.tpl", std::string(bytes), &beside, 5)) ==
              qvr::FormatFindings("fuzz.tpl", result),
          "same bytes give the same findings");
  // The kept findings are the first of all of them.
  const qvr::CheckResult all = qvr::CheckTemplate("fuzz.tpl", std::string(bytes), &beside, 0);
  Require(all.errors == result.errors && all.warnings == result.warnings,
          "the limit changes no count");
  for (std::size_t i = 0; i < result.findings.size(); ++i) {
    Require(all.findings[i].range == result.findings[i].range &&
                all.findings[i].check == result.findings[i].check,
            "the findings kept are the first ones");
  }
}

constexpr std::string_view kLinesFollow = "\n%%fpc%%\n";
// The template of every other file the scratch directory holds.
constexpr std::string_view kOtherTemplate = "<p>x</p>\n";

// The directory the compiler lines name files in, made once: the template and its unit are
// written for each input. Beside them: a directory with a FIFO at the unit's path; a FIFO the
// only file of its base name; two files of one base name; and /proc/self, whose files say
// they are empty. QVRCheck runs in it, and the fuzzer's own directory is back afterwards,
// where it keeps its corpus.
class InScratchDirectory {
 public:
  InScratchDirectory() : back_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    static const std::string dir = Make();
    Require(back_ >= 0 && ::chdir(dir.c_str()) == 0, "into the scratch directory");
  }
  ~InScratchDirectory() {
    Require(::fchdir(back_) == 0, "back from the scratch directory");
    ::close(back_);
  }
  InScratchDirectory(const InScratchDirectory&) = delete;
  InScratchDirectory& operator=(const InScratchDirectory&) = delete;

 private:
  static std::string Make() {
    static char dir[] = "/tmp/qvr-fuzz-fpc-XXXXXX";
    Require(::mkdtemp(dir) != nullptr, "a scratch directory");
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    });
    const std::string d = dir;
    Require(::mkdir((d + "/sub").c_str(), 0755) == 0 && ::mkdir((d + "/fifo").c_str(), 0755) == 0,
            "directories");
    Require(::mkfifo((d + "/fifo/QVR_WCfuzz.pas").c_str(), 0644) == 0 &&
                ::mkfifo((d + "/pipe.tpl").c_str(), 0644) == 0,
            "FIFOs");
    for (const char* name : {"/fifo/fuzz.tpl", "/two.tpl", "/two.html", "/sub/other.tpl"}) {
      const int fd = ::open((d + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      Require(fd >= 0 &&
                  ::write(fd, kOtherTemplate.data(), kOtherTemplate.size()) ==
                      static_cast<ssize_t>(kOtherTemplate.size()) &&
                  ::close(fd) == 0,
              "a template");
    }
    return d;
  }

  int back_;
};

void WriteWhole(const char* path, std::string_view bytes) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Require(fd >= 0, "a file opens");
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    Require(n > 0, "a file is written");
    at += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

std::string ReadWhole(int fd) {
  std::string out;
  char buffer[1 << 16];
  ::lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

// The lines a compiler gives: the fuzzer's, no path leaving the scratch directory but for
// /proc/self; the bytes 1 to 4 stand for "sub/", "fifo/", "./" and "/proc/self/".
std::string CompilerLines(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    switch (c) {
      case '\1':
        out += "sub/";
        break;
      case '\2':
        out += "fifo/";
        break;
      case '\3':
        out += "./";
        break;
      case '\4':
        out += "/proc/self/";
        break;
      case '/':
        out += '_';
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Messages for lines of the unit spread over all of it (64 at most, so a large unit costs no
// more), with columns that vary, and one past its end.
std::string MessagesAcross(std::string_view unit) {
  std::size_t lines = 1;
  for (const char c : unit) lines += c == '\n';
  std::string out;
  for (std::size_t l = 1; l <= lines; l += std::max<std::size_t>(1, lines / 64)) {
    out += "QVR_WCfuzz.pas(" + std::to_string(l) +
           (l % 3 == 0 ? "" : "," + std::to_string(l % 40)) + ") Error: e\n";
  }
  return out;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t brk = text.find('\n');
    const std::size_t size = brk == std::string_view::npos ? text.size() : brk + 1;
    lines.push_back(text.substr(0, size));
    text.remove_prefix(size);
  }
  return lines;
}

bool IsNote(std::string_view line) {
  return line.find("(1,1) Note: ") != std::string_view::npos &&
         line.ends_with(
             " is not the unit QVRPreprocessor makes of this template now; run it "
             "again, the positions given may not fit\n");
}

// The text at out[at...] is a template position PATH(L) or PATH(L,C) inside the template,
// with a column exactly when the unit's position had one; at moves past it.
bool TemplatePositionAt(std::string_view out, std::size_t& at, std::string_view path, bool column,
                        std::string_view bytes, const std::vector<std::size_t>& rawLines) {
  if (out.substr(at, path.size()) != path || out.substr(at + path.size(), 1) != "(") return false;
  std::size_t i = at + path.size() + 1;
  const auto number = [&](std::size_t& value) {
    const std::size_t from = i;
    value = 0;
    while (i < out.size() && out[i] >= '0' && out[i] <= '9' && i - from < 18) {
      value = value * 10 + static_cast<std::size_t>(out[i++] - '0');
    }
    return i > from;
  };
  qvr::Position p{0, 1};
  if (!number(p.line)) return false;
  if (column && (out.substr(i, 1) != "," || (++i, !number(p.column)))) return false;
  if (out.substr(i, 1) != ")" || !IsInside(bytes, rawLines, p)) return false;
  at = i + 1;
  return true;
}

// The template a unit's position may be put at, with its bytes: the fuzzer's own when it is
// named; else the one file of the unit's base name beside it, which is the fuzzer's own in the
// scratch directory, fifo/fuzz.tpl or sub/other.tpl, each directory however the path names it.
struct Beside {
  std::string path;
  std::string_view bytes;
  const std::vector<std::size_t>* lines;
};
std::optional<Beside> TemplateOfUnit(const qvr::UnitPosition& p, bool named, const Beside& own) {
  if (named) {
    if (p.base == "fuzz") return own;
    return std::nullopt;
  }
  const std::string_view directory = qvr::DirectoryPart(p.path);
  std::error_code error;
  const std::filesystem::path at =
      std::filesystem::canonical(directory.empty() ? "." : std::string(directory), error);
  if (error) return std::nullopt;
  const std::filesystem::path here = std::filesystem::canonical(".");
  const std::string path = std::string(directory) + std::string(p.base) + ".tpl";
  if (at == here && p.base == "fuzz") return Beside{path, own.bytes, own.lines};
  static const std::vector<std::size_t> otherLines = qvr::LineStarts(kOtherTemplate);
  if ((at == here / "fifo" && p.base == "fuzz") || (at == here / "sub" && p.base == "other")) {
    return Beside{path, kOtherTemplate, &otherLines};
  }
  return std::nullopt;
}

// The output line is the input line with some of its unit positions put at the templates.
bool IsMappedFrom(std::string_view out, std::string_view in, bool named, const Beside& own) {
  std::size_t at = 0, copied = 0;
  for (const qvr::UnitPosition& p : qvr::FindUnitPositions(in)) {
    const std::string_view gap = in.substr(copied, p.begin - copied);
    if (out.substr(at, gap.size()) != gap) return false;
    at += gap.size();
    copied = p.begin;
    const std::optional<Beside> t = TemplateOfUnit(p, named, own);
    if (t && TemplatePositionAt(out, at, t->path, p.hasColumn, t->bytes, *t->lines)) {
      copied = p.end;
    }
  }
  // The rest as it was, or with the positions placed by a guess (at the unit's last line) kept
  // before the line break.
  const std::string_view rest = in.substr(copied), got = out.substr(at);
  if (got == rest) return true;
  std::size_t body = rest.size();
  if (body > 0 && rest[body - 1] == '\n') --body;
  if (body > 0 && rest[body - 1] == '\r') --body;
  const std::string kept = std::string(rest.substr(0, body)) + " (";
  const std::string end = ": the unit's last line)" + std::string(rest.substr(body));
  return got.size() >= kept.size() + end.size() && got.starts_with(kept) && got.ends_with(end);
}

void CheckFpcMode(std::string_view bytes, std::string_view lines, bool named, bool edited) {
  const InScratchDirectory here;
  WriteWhole("fuzz.tpl", bytes);
  const std::string unit = qvr::BuildUnit("fuzz", qvr::NormalizeLineBreaks(bytes));
  WriteWhole("QVR_WCfuzz.pas", std::string_view(unit).substr(0, unit.size() - (edited ? 1 : 0)));
  const std::string input = lines.empty() ? MessagesAcross(unit) : CompilerLines(lines);

  const int in = ::memfd_create("in", 0), out = ::memfd_create("out", 0),
            err = ::memfd_create("err", 0);
  Require(in >= 0 && out >= 0 && err >= 0, "memory files");
  Require(::write(in, input.data(), input.size()) == static_cast<ssize_t>(input.size()) &&
              ::lseek(in, 0, SEEK_SET) == 0,
          "the input is written");
  std::vector<std::string> args{"--fpc"};
  if (named) args.emplace_back("fuzz.tpl");
  const int code = qvr::RunFpcMode(args, {in, out, err});
  const std::string printed = ReadWhole(out), said = ReadWhole(err);
  ::close(in);
  ::close(out);
  ::close(err);
  Require(code == 0 && said.empty(), "--fpc fails on nothing beside the template");

  const std::vector<std::size_t> rawLines = qvr::LineStarts(bytes);
  const Beside own{"fuzz.tpl", bytes, &rawLines};
  const std::vector<std::string_view> from = Lines(input), to = Lines(printed);
  std::size_t j = 0;
  std::set<std::string_view> notes;  // one for each unit, before the first line about it
  for (const std::string_view line : from) {
    while (j < to.size() && to[j] != line && IsNote(to[j])) {
      Require(notes.insert(to[j]).second, "a unit is noted once");
      ++j;
    }
    Require(j < to.size(), "every line goes on");
    Require(to[j] == line || IsMappedFrom(to[j], line, named, own),
            "a line goes on as it was or with positions inside the template");
    ++j;
  }
  Require(j == to.size(), "nothing but notes is added");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = qvr::fuzz::AsText(data, size);
  const std::size_t split = input.find(kLinesFollow);
  const std::string_view bytes = input.substr(0, split);
  CheckFindings(bytes);
  if (split == std::string_view::npos) {
    CheckFpcMode(bytes, {}, size % 2 == 0, size % 3 == 0);
  } else {
    const std::string_view rest = input.substr(split + kLinesFollow.size());
    const unsigned flags = rest.empty() ? 0 : static_cast<unsigned char>(rest[0]);
    CheckFpcMode(bytes, rest.substr(rest.empty() ? 0 : 1), (flags & 1) != 0, (flags & 2) != 0);
  }
  return 0;
}
