// The judge: QVRCheck judged the way a compiler is judged. Correct seed templates
// (checker/judgeseeds/NAME/: templates, the host program page.pas, units written by hand) are
// changed one mistake at a time (testing/mutants); the real generator makes each mutant's units,
// fpc compiles them with the host program, which runs and prints its page. Each mutant is then
// one of three: fpc rejects it; it compiles and prints the seed's page, byte for byte
// (harmless); or it compiles but prints another page, fails or hangs (a page change). The real
// QVRCheck runs on the mutant's templates, and its findings are scored against that judgement.
// The figures are printed, and the test fails when a seed gets a finding or a figure falls
// below its floor (above its ceiling, for false errors). With QVR_JUDGE_REPORT=DIR every miss
// is written to DIR, one file each, to be read one by one. QVR_JUDGE_JOBS sets how many mutants
// are judged at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <unordered_map>
#include <vector>

#include "testing/mutants.h"
#include "testing/programs.h"
#include "testing/unitframe.h"

namespace qvr {
namespace {

using namespace qvr::testing;

const fs::path kSeeds = fs::path(QVR_SOURCE_DIR) / "checker/judgeseeds";
const fs::path kRuntimeSource = fs::path(QVR_SOURCE_DIR) / "examples/runtime/QVRBase.pas";

// 150 mutants of each of the twelve seeds: each of the figures' classes holds some hundreds of
// them, so that one mutant moves a figure by a third of a point at most.
constexpr std::size_t kMutantsPerSeed = 150;
constexpr std::uint64_t kMutationSeed = 19;

// The floors the figures must hold, in percent: a point under today's figures, rounded down
// to the point (checker/judge.md records them); the false errors on harmless changes have a
// ceiling instead, a point above. Raise them as the checks improve; never lower one.
struct Bound {
  std::string_view figure;
  double percent;
  bool ceiling = false;
};
constexpr Bound kBounds[] = {
    {"rejections with an error", 98},
    {"rejections with any finding", 98},
    {"harmless changes with an error", 2, true},
    {"page changes with any finding", 94},
    {"errors at the changed line", 98},
};

struct Seed {
  std::string name;
  std::vector<SeedFile> templates;  // sorted by name
  std::vector<SeedFile> others;     // the host program and units written by hand
};

std::vector<std::string> SeedNames() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(kSeeds)) {
    if (e.is_directory()) names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

Seed ReadSeed(const std::string& name) {
  Seed seed{name, {}, {}};
  for (const auto& e : fs::directory_iterator(kSeeds / name)) {
    SeedFile file{e.path().filename().string(), ReadFile(e.path())};
    (e.path().extension() == ".tpl" ? seed.templates : seed.others).push_back(std::move(file));
  }
  const auto byName = [](const SeedFile& a, const SeedFile& b) { return a.name < b.name; };
  std::sort(seed.templates.begin(), seed.templates.end(), byName);
  std::sort(seed.others.begin(), seed.others.end(), byName);
  return seed;
}

// A stable number of a seed's name, so that adding a seed changes no other seed's mutants.
std::uint64_t NameHash(std::string_view name) {
  std::uint64_t h = 14695981039346656037ULL;
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  return h;
}

bool FpcIsInstalled() { return std::system("command -v fpc >/dev/null 2>&1") == 0; }

// The run-time unit compiled once, into a directory that holds only its compiled unit, so that
// every compile of a mutant takes it as it is.
struct Runtime {
  ScratchDir dir;
  std::string error;  // fpc's messages when it could not be compiled

  Runtime() {
    fs::create_directories(dir / "source");
    fs::create_directories(units());
    fs::copy_file(kRuntimeSource, dir / "source/QVRBase.pas");
    const std::string command =
        "cd " + Quote(dir.path.string()) +
        " && fpc -Mdelphi -l- -vew -FUunits source/QVRBase.pas >fpc.log 2>&1";
    if (std::system(command.c_str()) != 0) error = ReadFile(dir / "fpc.log");
  }
  fs::path units() const { return dir / "units"; }
};

const Runtime& CompiledRuntime() {
  static const Runtime runtime;
  return runtime;
}

// What the programs did with one set of templates.
struct Outcome {
  int generated = -1, compiled = -1, ran = -1, checked = -1;  // exit codes; -1: not run
  std::string fpc, page, pageErrors, check, checkErrors;
};

int ExitCode(const fs::path& file) {
  const std::string code = ReadFile(file);
  return code.empty() ? -1 : std::stoi(code);
}

void RunScript(const ScratchDir& dir, const std::string& name, const std::string& script) {
  WriteFile(dir / name, "cd " + Quote(dir.path.string()) + " || exit 1\n" + script);
  const std::string command = "sh " + Quote((dir / name).string());
  std::system(command.c_str());
}

std::string TemplateArguments(const Seed& seed) {
  std::string arguments;
  for (const SeedFile& t : seed.templates) arguments += " " + Quote(t.name);
  return arguments;
}

// The generator and the checker on every template in dir, each with a timeout.
void GenerateAndCheck(const ScratchDir& dir, const Seed& seed, Outcome& o) {
  const std::string templates = TemplateArguments(seed);
  RunScript(dir, "generate.sh",
            "timeout 20 " + Quote(QVR_BINARY) + templates + " >gen.log 2>&1; echo $? >gen.rc\n" +
                "timeout 20 " + Quote(QVR_CHECK_BINARY) + templates +
                " >check.out 2>check.err; echo $? >check.rc\n");
  o.generated = ExitCode(dir / "gen.rc");
  o.checked = ExitCode(dir / "check.rc");
  o.check = ReadFile(dir / "check.out");
  o.checkErrors = ReadFile(dir / "check.err");
}

// fpc on the host program with the units in dir, and the program it makes, each with a
// timeout: a mutant may make fpc or the page loop for ever.
void CompileAndRun(const ScratchDir& dir, Outcome& o) {
  RunScript(dir, "compile.sh",
            "mkdir -p units\n"
            "timeout 60 fpc -Mdelphi -l- -vew -Fu" +
                Quote(CompiledRuntime().units().string()) +
                " -Fu. -FUunits -FE. page.pas >fpc.log 2>&1; echo $? >fpc.rc\n"
                "if [ \"$(cat fpc.rc)\" = 0 ]; then\n"
                "  timeout -k 1 5 ./page </dev/null >page.out 2>page.err; echo $? >page.rc\n"
                "fi\n");
  o.compiled = ExitCode(dir / "fpc.rc");
  o.ran = ExitCode(dir / "page.rc");
  o.fpc = ReadFile(dir / "fpc.log");
  o.page = ReadFile(dir / "page.out");
  o.pageErrors = ReadFile(dir / "page.err");
}

// Compiling is the judge's cost, and many mutants give the very units of their seed or of
// another mutant (an attribute in another case, an attribute written twice): fpc and the
// program run once for each seed's set of units, since the same bytes give the same result.
struct CompiledUnits {
  std::mutex lock;
  std::unordered_map<std::string, Outcome> byUnits;
  std::size_t compiles = 0;
};

std::string UnitsKey(const ScratchDir& dir, const Seed& seed) {
  std::string key = seed.name;
  for (const SeedFile& t : seed.templates) {
    const std::string unit = UnitFileName(fs::path(t.name).stem().string());
    key += '\0' + unit + '\0' + ReadFile(dir / unit);
  }
  return key;
}

// The seed's files in dir, one template replaced by a mutant's text when one is given.
void WriteSeed(const ScratchDir& dir, const Seed& seed, const Mutant* mutant) {
  for (std::size_t i = 0; i < seed.templates.size(); ++i) {
    const bool changed = mutant != nullptr && mutant->file == i;
    WriteFile(dir / seed.templates[i].name, changed ? mutant->text : seed.templates[i].text);
  }
  for (const SeedFile& f : seed.others) WriteFile(dir / f.name, f.text);
}

Outcome Judge(const Seed& seed, const Mutant* mutant, CompiledUnits* cache) {
  ScratchDir dir;
  WriteSeed(dir, seed, mutant);
  Outcome o;
  GenerateAndCheck(dir, seed, o);
  if (cache == nullptr || o.generated != 0) {
    CompileAndRun(dir, o);
    return o;
  }
  const std::string key = UnitsKey(dir, seed);
  {
    const std::lock_guard<std::mutex> hold(cache->lock);
    const auto done = cache->byUnits.find(key);
    if (done != cache->byUnits.end()) {
      const Outcome& same = done->second;
      o.compiled = same.compiled;
      o.ran = same.ran;
      o.fpc = same.fpc;
      o.page = same.page;
      o.pageErrors = same.pageErrors;
      return o;
    }
  }
  CompileAndRun(dir, o);
  const std::lock_guard<std::mutex> hold(cache->lock);
  ++cache->compiles;
  cache->byUnits.emplace(key, o);
  return o;
}

// A seed compiled, run, and checked: it must compile, print a page and get no finding.
std::string SeedTrouble(const Outcome& o) {
  if (o.generated != 0) return "the generator failed";
  if (o.compiled != 0) return "fpc rejects the seed:\n" + o.fpc;
  if (o.ran != 0 || o.page.empty()) return "the page program failed:\n" + o.page + o.pageErrors;
  if (o.checked != 0 || !o.check.empty() || !o.checkErrors.empty())
    return "QVRCheck reports a finding on the correct seed (a false alarm):\n" + o.check +
           o.checkErrors;
  return "";
}

class JudgeSeed : public ::testing::TestWithParam<std::string> {};

TEST_P(JudgeSeed, CompilesPrintsItsPageAndGetsNoFinding) {
  if (!FpcIsInstalled()) FAIL() << "fpc is not on PATH; install the Debian package fp-compiler";
  ASSERT_EQ(CompiledRuntime().error, "");
  const Seed seed = ReadSeed(GetParam());
  EXPECT_EQ(SeedTrouble(Judge(seed, nullptr, nullptr)), "");
}

INSTANTIATE_TEST_SUITE_P(Seeds, JudgeSeed, ::testing::ValuesIn(SeedNames()),
                         [](const ::testing::TestParamInfo<std::string>& seed) {
                           return seed.param;
                         });

enum class Verdict { kRejected, kHarmless, kPageChange };

constexpr std::string_view VerdictName(Verdict v) {
  switch (v) {
    case Verdict::kRejected:
      return "fpc rejects";
    case Verdict::kHarmless:
      return "harmless";
    case Verdict::kPageChange:
      return "page change";
  }
  return "";
}

// A finding as QVRCheck printed it, with its notes.
struct Place {
  std::string path;
  std::size_t line = 0;
};

struct Printed {
  bool error = false;
  Place place;
  std::vector<Place> notes;
};

std::size_t DigitsFrom(const std::string& s, std::size_t at) {
  std::size_t end = at;
  while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
  return end;
}

// PATH:LINE:COLUMN: SEVERITY: MESSAGE, the paths being the seeds' file names, free of colons;
// any other line (a summary, say) is no finding.
std::vector<Printed> ReadFindings(const std::string& output) {
  std::vector<Printed> findings;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t path = line.find(':');
    if (path == std::string::npos) continue;
    const std::size_t lineEnd = DigitsFrom(line, path + 1);
    if (lineEnd == path + 1 || line.compare(lineEnd, 1, ":") != 0) continue;
    const std::size_t columnEnd = DigitsFrom(line, lineEnd + 1);
    if (columnEnd == lineEnd + 1 || line.compare(columnEnd, 2, ": ") != 0) continue;
    const std::size_t severityEnd = line.find(':', columnEnd + 2);
    if (severityEnd == std::string::npos) continue;
    const Place place{line.substr(0, path), std::stoul(line.substr(path + 1, lineEnd - path - 1))};
    const std::string severity = line.substr(columnEnd + 2, severityEnd - columnEnd - 2);
    if (severity == "note") {
      if (!findings.empty()) findings.back().notes.push_back(place);
    } else if (severity == "error" || severity == "warning") {
      findings.push_back({severity == "error", place, {}});
    }
  }
  return findings;
}

struct Scored {
  Verdict verdict = Verdict::kHarmless;
  bool error = false, finding = false;
  std::size_t errors = 0, errorsAtChange = 0;
  std::vector<std::string> misses;
};

bool AtChange(const Place& p, const std::string& file, const Mutant& m) {
  return p.path == file && std::binary_search(m.lines.begin(), m.lines.end(), p.line);
}

Scored Score(const Seed& seed, const std::string& seedPage, const Mutant& m, const Outcome& o) {
  Scored s;
  if (o.generated != 0 || (o.compiled == 0 && (o.ran != 0 || o.page != seedPage)))
    s.verdict = Verdict::kPageChange;  // a generator that fails loses the page too
  else if (o.compiled != 0)
    s.verdict = Verdict::kRejected;
  const std::string& file = seed.templates[m.file].name;
  for (const Printed& p : ReadFindings(o.check)) {
    s.finding = true;
    if (!p.error) continue;
    s.error = true;
    ++s.errors;
    if (AtChange(p.place, file, m) ||
        std::any_of(p.notes.begin(), p.notes.end(),
                    [&](const Place& n) { return AtChange(n, file, m); }))
      ++s.errorsAtChange;
  }
  if (s.verdict == Verdict::kRejected && !s.error && !m.outOfReach)
    s.misses.push_back(s.finding ? "fpc rejects, only a warning" : "fpc rejects, no finding");
  if (s.verdict == Verdict::kHarmless && s.error) s.misses.push_back("harmless, an error");
  if (s.verdict == Verdict::kPageChange && !s.finding)
    s.misses.push_back("page change, no finding");
  if (s.verdict != Verdict::kHarmless && s.errorsAtChange < s.errors)
    s.misses.push_back("an error away from the changed line");
  return s;
}

// The counts behind the figures, for all mutants or one kind.
struct Tally {
  std::size_t mutants = 0, outOfReach = 0;
  std::size_t rejected = 0, rejectedError = 0, rejectedFinding = 0;  // within reach
  std::size_t rejectedAll = 0, rejectedAllError = 0, rejectedAllFinding = 0;
  std::size_t harmless = 0, harmlessError = 0;
  std::size_t changed = 0, changedFinding = 0;
  std::size_t errors = 0, errorsAtChange = 0;

  void Count(const Mutant& m, const Scored& s) {
    ++mutants;
    outOfReach += m.outOfReach ? 1 : 0;
    switch (s.verdict) {
      case Verdict::kRejected:
        ++rejectedAll;
        rejectedAllError += s.error ? 1 : 0;
        rejectedAllFinding += s.finding ? 1 : 0;
        if (m.outOfReach) break;
        ++rejected;
        rejectedError += s.error ? 1 : 0;
        rejectedFinding += s.finding ? 1 : 0;
        break;
      case Verdict::kHarmless:
        ++harmless;
        harmlessError += s.error ? 1 : 0;
        break;
      case Verdict::kPageChange:
        ++changed;
        changedFinding += s.finding ? 1 : 0;
        break;
    }
    if (s.verdict != Verdict::kHarmless) {
      errors += s.errors;
      errorsAtChange += s.errorsAtChange;
    }
  }
};

double Percent(std::size_t part, std::size_t whole) {
  return whole == 0 ? 100.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

struct Figure {
  std::string_view name;
  std::size_t part, whole;
};

std::vector<Figure> FiguresOf(const Tally& t) {
  return {{"rejections with an error", t.rejectedError, t.rejected},
          {"rejections with any finding", t.rejectedFinding, t.rejected},
          {"harmless changes with an error", t.harmlessError, t.harmless},
          {"page changes with any finding", t.changedFinding, t.changed},
          {"errors at the changed line", t.errorsAtChange, t.errors}};
}

std::string Format(const char* format, auto... values) {
  char line[256];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

std::string Cell(std::size_t part, std::size_t whole) {
  return whole == 0 ? "       -" : Format("%3zu/%-4zu", part, whole);
}

std::string FiguresTable(const Tally& total, const std::map<std::string_view, Tally>& kinds) {
  std::string out = Format(
      "The judge: %zu mutants, %zu rejected by fpc (%zu of them out of "
      "the checker's reach), %zu harmless, %zu page changes\n",
      total.mutants, total.rejectedAll, total.rejectedAll - total.rejected, total.harmless,
      total.changed);
  for (const Figure& f : FiguresOf(total)) {
    out += Format("  %-38s %5.1f %%  (%zu of %zu)\n", std::string(f.name).c_str(),
                  Percent(f.part, f.whole), f.part, f.whole);
  }
  out += Format("  %-38s %5.1f %%  (%zu of %zu)\n", "rejections, out of reach too, error",
                Percent(total.rejectedAllError, total.rejectedAll), total.rejectedAllError,
                total.rejectedAll);
  out += Format("  %-38s %5.1f %%  (%zu of %zu)\n", "rejections, out of reach too, any",
                Percent(total.rejectedAllFinding, total.rejectedAll), total.rejectedAllFinding,
                total.rejectedAll);
  out +=
      "\nBy kind, as found/of: fpc's rejections within reach with an error (rej.error) and\n"
      "with any finding (rej.any), rejections out of reach (out), harmless changes with an\n"
      "error (harm.err), page changes with any finding (page.any), errors at the changed line\n"
      "or with a note there (err.at).\n";
  out += Format("  %-21s %4s  %-9s %-9s %4s  %-9s  %-9s  %s\n", "kind", "n", "rej.error", "rej.any",
                "out", "harm.err", "page.any", "err.at");
  for (const MutationKind& kind : MutationKinds()) {
    const Tally& t = kinds.at(kind.name);
    std::string row = Format(
        "  %-21s %4zu  %s %s %4zu  %s  %s  %s", std::string(kind.name).c_str(), t.mutants,
        Cell(t.rejectedError, t.rejected).c_str(), Cell(t.rejectedFinding, t.rejected).c_str(),
        t.rejectedAll - t.rejected, Cell(t.harmlessError, t.harmless).c_str(),
        Cell(t.changedFinding, t.changed).c_str(), Cell(t.errorsAtChange, t.errors).c_str());
    row.erase(row.find_last_not_of(' ') + 1);
    out += row + "\n";
  }
  return out;
}

// The first difference of two pages, with some of each around it.
std::string PageDifference(const std::string& want, const Outcome& o) {
  if (o.ran != 0) {
    return "the page program ended with exit code " + std::to_string(o.ran) +
           (o.ran == 124 ? " (timed out)" : "") + "\n" + o.pageErrors + "its output:\n" + o.page;
  }
  std::size_t at = 0;
  while (at < want.size() && at < o.page.size() && want[at] == o.page[at]) ++at;
  const std::size_t from = at > 120 ? at - 120 : 0;
  return "the pages differ from byte " + std::to_string(at) + " on:\nseed:   ..." +
         want.substr(from, at - from + 200) + "\nmutant: ..." +
         o.page.substr(from, at - from + 200) + "\n";
}

std::string NumberedText(const Mutant& m) {
  const std::string& t = m.text;
  std::string out;
  for (std::size_t at = 0, line = 1; at < t.size(); ++line) {
    std::size_t end = t.find_first_of("\r\n", at);
    if (end == std::string::npos) end = t.size();
    const bool changed = std::binary_search(m.lines.begin(), m.lines.end(), line);
    out += Format("%s%4zu| ", changed ? ">" : " ", line) + t.substr(at, end - at) + "\n";
    at = end + (end == t.size() ? 0 : t.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return out;
}

struct Case {
  std::size_t seed = 0;
  Mutant mutant;
  Outcome outcome;
  Scored scored;
};

std::string MissReport(std::size_t id, const Case& c, const Seed& seed, const std::string& page) {
  const Mutant& m = c.mutant;
  std::string lines;
  for (std::size_t l : m.lines) lines += (lines.empty() ? "" : ", ") + std::to_string(l);
  std::string out = Format("mutant %04zu of seed ", id) + seed.name + ", template " +
                    seed.templates[m.file].name + "\nkind: " + std::string(m.kind) +
                    "\nchange: " + m.change + "\nchanged lines: " + lines +
                    "\njudgement: " + std::string(VerdictName(c.scored.verdict)) +
                    (m.outOfReach ? " (out of the checker's reach)" : "") + "\nmisses:";
  for (const std::string& miss : c.scored.misses) out += " " + miss + ";";
  out += "\n\n--- QVRCheck " + seed.templates[m.file].name + " (and the templates beside):\n" +
         c.outcome.check + c.outcome.checkErrors;
  if (c.scored.verdict == Verdict::kRejected) out += "\n--- fpc:\n" + c.outcome.fpc;
  if (c.scored.verdict == Verdict::kPageChange)
    out += "\n--- page:\n" + PageDifference(page, c.outcome);
  out += "\n--- the mutant (> marks a changed line):\n" + NumberedText(m);
  return out;
}

void WriteReport(const fs::path& dir, const std::vector<Case>& cases,
                 const std::vector<Seed>& seeds, const std::vector<std::string>& pages) {
  std::string index;
  for (std::size_t id = 0; id < cases.size(); ++id) {
    const Case& c = cases[id];
    const Seed& seed = seeds[c.seed];
    std::string misses;
    for (const std::string& miss : c.scored.misses) misses += "; " + miss;
    index += Format("%04zu %-10s %-14s %-21s %-11s", id, seed.name.c_str(),
                    seed.templates[c.mutant.file].name.c_str(), std::string(c.mutant.kind).c_str(),
                    std::string(VerdictName(c.scored.verdict)).c_str()) +
             (c.mutant.outOfReach ? " out-of-reach" : "") +
             (c.scored.error     ? " error"
              : c.scored.finding ? " warning"
                                 : " silent") +
             misses + "\n     " + c.mutant.change + "\n";
    if (c.scored.misses.empty()) continue;
    WriteFile(dir / Format("%04zu-%s.txt", id, std::string(c.mutant.kind).c_str()),
              MissReport(id, c, seed, pages[c.seed]));
  }
  WriteFile(dir / "index.txt", index);
}

std::size_t Jobs() {
  if (const char* jobs = std::getenv("QVR_JUDGE_JOBS"))
    return static_cast<std::size_t>(std::max(1, std::atoi(jobs)));
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 6);
}

TEST(Judge, FiguresHoldTheirFloors) {
  if (!FpcIsInstalled()) FAIL() << "fpc is not on PATH; install the Debian package fp-compiler";
  ASSERT_EQ(CompiledRuntime().error, "");
  const char* reportDir = std::getenv("QVR_JUDGE_REPORT");
  if (reportDir != nullptr) {
    fs::create_directories(reportDir);
    ASSERT_TRUE(fs::is_empty(reportDir))
        << "QVR_JUDGE_REPORT=" << reportDir << " is not empty: name a new or empty directory";
  }

  std::vector<Seed> seeds;
  std::vector<Case> cases;
  for (const std::string& name : SeedNames()) {
    seeds.push_back(ReadSeed(name));
    std::vector<Mutant> mutants;
    try {
      mutants =
          SampleMutants(seeds.back().templates, kMutantsPerSeed, kMutationSeed ^ NameHash(name));
    } catch (const SeedError& e) {
      FAIL() << "seed " << name << ": " << e.message;
    }
    for (Mutant& m : mutants) cases.push_back({seeds.size() - 1, std::move(m), {}, {}});
  }

  // The seeds first (their pages are what the mutants' pages are held against), then every
  // mutant, several at once.
  std::vector<std::string> pages(seeds.size());
  std::atomic<std::size_t> next = 0;
  CompiledUnits compiled;
  const auto work = [&] {
    for (std::size_t i; (i = next++) < seeds.size() + cases.size();) {
      if (i < seeds.size()) {
        const Outcome o = Judge(seeds[i], nullptr, &compiled);
        pages[i] = SeedTrouble(o).empty() ? o.page : "";
        continue;
      }
      Case& c = cases[i - seeds.size()];
      c.outcome = Judge(seeds[c.seed], &c.mutant, &compiled);
    }
  };
  std::vector<std::thread> workers;
  for (std::size_t j = 0; j < Jobs(); ++j) workers.emplace_back(work);
  for (std::thread& w : workers) w.join();
  for (std::size_t i = 0; i < seeds.size(); ++i)
    ASSERT_NE(pages[i], "") << "seed " << seeds[i].name << " is not correct (see its own test)";

  Tally total;
  std::map<std::string_view, Tally> kinds;
  for (const MutationKind& k : MutationKinds()) kinds[k.name];
  for (Case& c : cases) {
    c.scored = Score(seeds[c.seed], pages[c.seed], c.mutant, c.outcome);
    total.Count(c.mutant, c.scored);
    kinds[c.mutant.kind].Count(c.mutant, c.scored);
  }
  const std::string figures =
      FiguresTable(total, kinds) + Format(
                                       "\n%zu mutants and seeds compiled by fpc, the others "
                                       "gave the units of one of them\n",
                                       compiled.compiles);
  std::cout << figures << std::flush;
  if (reportDir != nullptr) {
    WriteReport(reportDir, cases, seeds, pages);
    WriteFile(fs::path(reportDir) / "figures.txt", figures);
  }

  // The generator accepts every template and the checker reports on every one: a mutant that
  // makes either fail, crash or hang is a fault of its own.
  for (std::size_t id = 0; id < cases.size(); ++id) {
    const Outcome& o = cases[id].outcome;
    EXPECT_EQ(o.generated, 0) << "QVRPreprocessor failed on mutant " << id << ": "
                              << cases[id].mutant.change;
    EXPECT_TRUE(o.checked == 0 || o.checked == 1)
        << "QVRCheck ended with " << o.checked << " on mutant " << id << ": "
        << cases[id].mutant.change << "\n"
        << o.checkErrors;
  }

  ASSERT_GE(total.mutants, 1000u) << "too few mutants for figures that move by less than a point";
  for (const Figure& f : FiguresOf(total)) {
    const auto bound = std::find_if(std::begin(kBounds), std::end(kBounds),
                                    [&](const Bound& b) { return b.figure == f.name; });
    ASSERT_NE(bound, std::end(kBounds)) << f.name;
    const double value = Percent(f.part, f.whole);
    if (bound->ceiling)
      EXPECT_LE(value, bound->percent) << f.name << " above its ceiling";
    else
      EXPECT_GE(value, bound->percent) << f.name << " below its floor";
  }
}

}  // namespace
}  // namespace qvr
