// The examples of the user documentation, run through the real binary, so that the guide
// cannot drift from the program.
//
// Fence convention in docs/template-language.md and README.md:
//   ```template [PATH] [check=NAME,...] [beside=FILE,...]
//                        a template file; PATH (default page.tpl, may hold directories) is
//                        where it is written in a scratch directory before the generator runs
//                        on it. The block's lines, each ended by a line break, are the file.
//                        QVRCheck runs on it too and must give findings of exactly the checks
//                        that check= names, none without it; beside= names templates that the
//                        example assumes beside it, such as the one a FILE names (written
//                        with a component for each class the example places from it).
//   ```pascal            lines that the unit of the template above must contain: contiguous,
//                        exact, in this order.
//   ```pascal whole      the whole unit, line for line.
//   ```checker           what QVRCheck prints for the template above, line for line; such a
//                        template needs no pascal block.
//   ```page              the page the template above makes: its unit compiled with fpc against
//                        the example run-time unit, and its last class created, run (Execute)
//                        and freed by a program that prints Outputstream.Page; line breaks are
//                        compared as LF, whether the page writes CR LF or LF.
// "␣" stands for one blank in both kinds of block; a blank that ends a line must be written so
// (a plain trailing blank is refused, since editors strip them unseen). A pascal block belongs
// to the last template above it under the same heading; one without a template fails, and so
// does a template without a pascal block. Fences of any other kind (```sh, ```delphi for Pascal
// source that is no generated unit, ...) are not compared; the README's walk-through, its ```sh
// commands on its template and ```delphi program, is run against the installed kit by the
// install and package tests (docs/tests/). Its walk-through of a compiler error states where fpc
// and the map put the error (the unit's line, the template's, what --fpc and --where print):
// those numbers are checked against the real unit and the real map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "scanner/vocabulary.h"
#include "testing/programs.h"

namespace qvr {
namespace {

using namespace qvr::testing;

constexpr std::string_view kVisibleBlank = "\xE2\x90\xA3";  // ␣

struct Check {
  int line = 0;  // of the opening fence
  bool whole = false;
  std::vector<std::string> lines;
};

struct Example {
  int line = 0;
  std::string path = "page.tpl";
  std::string text;
  std::vector<Check> checks;
  std::set<std::string> findings;  // the checks QVRCheck reports for it
  std::vector<std::string> beside;
  std::optional<std::vector<std::string>> printed;  // what QVRCheck prints, when shown
  std::optional<std::vector<std::string>> page;     // what its component writes, when shown
};

std::vector<std::string> SplitList(std::string_view list) {
  std::vector<std::string> out;
  std::istringstream in{std::string(list)};
  for (std::string item; std::getline(in, item, ',');) out.push_back(item);
  return out;
}

struct Block {
  int line = 0;
  std::string kind;
  std::vector<std::string> lines;
};

struct Document {
  std::vector<Example> examples;
  std::vector<Block> others;          // fences of other kinds, as written
  std::vector<std::string> problems;  // convention broken, with the line number
};

std::string ExpandBlanks(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, kVisibleBlank.size(), kVisibleBlank) == 0) {
      out.push_back(' ');
      i += kVisibleBlank.size() - 1;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// The line with its trailing blanks made visible, for failure messages.
std::string MarkTrailingBlanks(std::string_view line) {
  std::size_t end = line.size();
  while (end > 0 && line[end - 1] == ' ') --end;
  std::string out(line.substr(0, end));
  for (std::size_t i = end; i < line.size(); ++i) out.append(kVisibleBlank);
  return out;
}

std::vector<std::string> ReadLines(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

Document ParseDocument(const std::vector<std::string>& lines) {
  Document doc;
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t current = kNone;  // index of the example the next pascal block checks
  const auto problem = [&](int line, const std::string& what) {
    doc.problems.push_back("line " + std::to_string(line) + ": " + what);
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int lineNo = static_cast<int>(i) + 1;
    const std::string& line = lines[i];
    if (line.starts_with("#")) current = kNone;
    if (!line.starts_with("```")) continue;
    std::vector<std::string> info;
    std::istringstream words(line.substr(3));
    for (std::string w; words >> w;) info.push_back(w);
    std::vector<std::string> body;
    std::size_t j = i + 1;
    while (j < lines.size() && lines[j] != "```") body.push_back(lines[j++]);
    if (j == lines.size()) {
      problem(lineNo, "fence never closed");
      break;
    }
    i = j;
    const std::string kind = info.empty() ? "" : info[0];
    if (kind != "template" && kind != "pascal" && kind != "checker" && kind != "page") {
      doc.others.push_back({lineNo, kind, body});
      continue;
    }
    for (std::size_t k = 0; k < body.size(); ++k) {
      if (!body[k].empty() && body[k].back() == ' ') {
        problem(lineNo + 1 + static_cast<int>(k), "plain trailing blank; write it as ␣");
      }
    }
    if (kind == "template") {
      Example e;
      e.line = lineNo;
      for (std::size_t w = 1; w < info.size(); ++w) {
        const std::string& word = info[w];
        if (word.starts_with("check=")) {
          for (const std::string& c : SplitList(word.substr(6))) e.findings.insert(c);
        } else if (word.starts_with("beside=")) {
          e.beside = SplitList(word.substr(7));
        } else if (w == 1) {
          e.path = word;
        } else {
          problem(lineNo, "unknown word " + word + " after template");
        }
      }
      for (const std::string& b : body) e.text += ExpandBlanks(b) + "\n";
      doc.examples.push_back(std::move(e));
      current = doc.examples.size() - 1;
      continue;
    }
    if (current == kNone) {
      problem(lineNo, kind + " block without a template above it under its heading");
      continue;
    }
    if (kind == "checker") {
      doc.examples[current].printed = body;
      continue;
    }
    if (kind == "page") {
      doc.examples[current].page = body;
      continue;
    }
    Check c;
    c.line = lineNo;
    c.whole = info.size() > 1 && info[1] == "whole";
    for (const std::string& b : body) c.lines.push_back(ExpandBlanks(b));
    doc.examples[current].checks.push_back(std::move(c));
  }
  for (const Example& e : doc.examples) {
    if (e.checks.empty() && !e.printed) problem(e.line, "template without a pascal block");
  }
  return doc;
}

std::vector<std::string> SplitUnit(const std::string& unit) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t p; (p = unit.find("\r\n", start)) != std::string::npos; start = p + 2) {
    lines.push_back(unit.substr(start, p - start));
  }
  if (start < unit.size()) lines.push_back(unit.substr(start));  // unterminated: still shown
  return lines;
}

bool ContainsRun(const std::vector<std::string>& unit, const std::vector<std::string>& want) {
  if (want.empty()) return true;
  for (std::size_t i = 0; i + want.size() <= unit.size(); ++i) {
    if (std::equal(want.begin(), want.end(), unit.begin() + static_cast<std::ptrdiff_t>(i))) {
      return true;
    }
  }
  return false;
}

std::string Listing(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "    " + MarkTrailingBlanks(l) + "\n";
  return out;
}

// The one unit the generator wrote in the scratch directory, wherever the template stood.
std::optional<fs::path> WrittenUnit(const ScratchDir& dir) {
  std::optional<fs::path> found;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path)) {
    if (entry.path().extension() != kUnitExtension) continue;
    if (found) return std::nullopt;
    found = entry.path();
  }
  return found;
}

// The value of attribute in the tag text after `from`, up to the tag's end; "" without one.
std::string AttributeIn(std::string_view tag, std::string_view attribute) {
  const std::size_t at = tag.find(std::string(attribute) + "=\"");
  if (at == std::string_view::npos) return {};
  const std::size_t from = at + attribute.size() + 2;
  return std::string(tag.substr(from, tag.find('"', from) - from));
}

// A template beside the example: one component for each class the example's sub-components
// place from it (its FILE, in any case, is the template's base name), else nothing.
std::string BesideTemplate(std::string_view example, std::string_view name) {
  const std::string_view base = name.substr(0, name.rfind('.'));
  std::string text;
  for (std::size_t at = example.find("<WEBCOMPONENT"); at != std::string_view::npos;
       at = example.find("<WEBCOMPONENT", at + 1)) {
    const std::string_view tag = example.substr(at, example.find("/>", at) - at);
    const std::string file = AttributeIn(tag, "FILE");
    const bool here = file.size() == base.size() &&
                      std::equal(file.begin(), file.end(), base.begin(), [](char a, char b) {
                        return std::tolower(static_cast<unsigned char>(a)) ==
                               std::tolower(static_cast<unsigned char>(b));
                      });
    const std::string cls = AttributeIn(tag, "CLASS");
    const std::string component = "<COMPONENT CLASS=\"" + cls + "\"></COMPONENT>\n";
    if (here && !cls.empty() && text.find(component) == std::string::npos) text += component;
  }
  return text;
}

// The example's template at its path in dir, with the templates it assumes beside it.
void WriteExample(const ScratchDir& dir, const Example& e) {
  const fs::path tpl = dir / e.path;
  fs::create_directories(tpl.parent_path());
  WriteFile(tpl, e.text);
  for (const std::string& other : e.beside) {
    WriteFile(tpl.parent_path() / other, BesideTemplate(e.text, other));
  }
}

void CheckExamples(const std::string& docName, const Document& doc) {
  for (const std::string& p : doc.problems) ADD_FAILURE() << docName << " " << p;
  for (const Example& e : doc.examples) {
    SCOPED_TRACE(docName + ":" + std::to_string(e.line) + " (template " + e.path + ")");
    ScratchDir dir;
    WriteExample(dir, e);
    const RunResult r = RunGenerator(dir, Quote(e.path));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::optional<fs::path> unitPath = WrittenUnit(dir);
    ASSERT_TRUE(unitPath) << "expected exactly one unit in the scratch directory";
    const std::vector<std::string> unit = SplitUnit(ReadFile(*unitPath));
    for (const Check& c : e.checks) {
      const bool ok = c.whole ? unit == c.lines : ContainsRun(unit, c.lines);
      EXPECT_TRUE(ok) << docName << ":" << c.line << ": the unit "
                      << fs::relative(*unitPath, dir.path).string()
                      << (c.whole ? " is not" : " does not contain") << "\n"
                      << Listing(c.lines) << "  it reads\n"
                      << Listing(unit);
    }
  }
}

Document Load(const std::string& relative) {
  const fs::path path = fs::path(QVR_SOURCE_DIR) / relative;
  EXPECT_TRUE(fs::exists(path)) << path;
  return ParseDocument(ReadLines(path));
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The checks named in brackets at the end of QVRCheck's finding lines.
std::set<std::string> ChecksIn(const std::string& output) {
  std::set<std::string> checks;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(": note: ") != std::string::npos || !line.ends_with("]")) continue;
    const std::size_t open = line.rfind('[');
    if (open != std::string::npos) checks.insert(line.substr(open + 1, line.size() - open - 2));
  }
  return checks;
}

std::string Names(const std::set<std::string>& checks) {
  std::string out;
  for (const std::string& c : checks) out += (out.empty() ? "" : ",") + c;
  return out.empty() ? "none" : out;
}

// Every template of a document checked: those that show a rule that surprises name the checks
// that report it, all others are well formed and give no finding at all.
void CheckFindings(const std::string& docName, const Document& doc) {
  for (const Example& e : doc.examples) {
    SCOPED_TRACE(docName + ":" + std::to_string(e.line) + " (template " + e.path + ")");
    ScratchDir dir;
    WriteExample(dir, e);
    const RunResult r = RunChecker(dir, Quote(e.path));
    EXPECT_EQ(Names(ChecksIn(r.out)), Names(e.findings)) << r.out << r.err;
    if (e.printed) {
      EXPECT_EQ(r.out, Joined(*e.printed)) << docName << ": QVRCheck prints otherwise";
    }
    const bool errors = r.out.find(": error: ") != std::string::npos;
    EXPECT_EQ(r.exitCode, errors ? 1 : 0) << r.out << r.err;
  }
}

// The class a page program runs: the unit's last, which is the main component when there is one.
std::string LastClass(const std::string& unit) {
  constexpr std::string_view kDefinition = "{Component Definition: ";
  const std::size_t at = unit.rfind(kDefinition);
  if (at == std::string::npos) return "";
  const std::size_t from = at + kDefinition.size();
  return unit.substr(from, unit.find('}', from) - from);
}

// Every example that shows its page: generated, compiled with the run-time unit, run.
void CheckPages(const std::string& docName, const Document& doc) {
  ASSERT_EQ(std::system("command -v fpc >/dev/null 2>&1"), 0)
      << "fpc is not on PATH; install the Debian package fp-compiler (Free Pascal 3.2)";
  for (const Example& e : doc.examples) {
    if (!e.page) continue;
    SCOPED_TRACE(docName + ":" + std::to_string(e.line) + " (template " + e.path + ")");
    ScratchDir dir;
    WriteExample(dir, e);
    ASSERT_EQ(RunGenerator(dir, Quote(e.path)).exitCode, 0);
    const std::optional<fs::path> unitPath = WrittenUnit(dir);
    ASSERT_TRUE(unitPath);
    const std::string name = LastClass(ReadFile(*unitPath));
    WriteFile(dir / "guide_page.pas",
              "program guide_page;\nuses QVRBase, " + unitPath->stem().string() +
                  ";\nvar P: " + name + ";\nbegin\n  P := " + name +
                  ".Create(nil);\n  try\n    P.Execute;\n  finally\n    P.Free;\n  end;\n"
                  "  Write(Outputstream.Page);\nend.\n");
    fs::create_directories(dir / "units");
    const std::string runtime = (fs::path(QVR_SOURCE_DIR) / "examples/runtime").string();
    const RunResult compiled =
        RunProgram("fpc", dir,
                   "-Mdelphi -Sew -l- -vew -Fu" + Quote(runtime) + " -Fu" +
                       Quote(unitPath->parent_path().string()) + " -FUunits -FE. guide_page.pas");
    ASSERT_EQ(compiled.exitCode, 0) << compiled.out << compiled.err;
    const RunResult run = RunProgram((dir / "guide_page").string(), dir, "");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string page = run.out;
    for (std::size_t at; (at = page.find("\r\n")) != std::string::npos;) page.erase(at, 1);
    std::string want = Joined(*e.page);
    want.pop_back();  // the last line's break is the fence's
    EXPECT_EQ(page, want) << docName << ": the page differs";
  }
}

TEST(DocExamples, GuidePagesAreWhatTheirProgramsPrint) {
  CheckPages("docs/template-language.md", Load("docs/template-language.md"));
}

TEST(DocExamples, GuideTemplatesGiveTheFindingsTheyName) {
  CheckFindings("docs/template-language.md", Load("docs/template-language.md"));
}

TEST(DocExamples, ReadmeTemplatesGiveTheFindingsTheyName) {
  CheckFindings("README.md", Load("README.md"));
}

TEST(DocExamples, GuideExamplesGiveTheUnitsShown) {
  const Document doc = Load("docs/template-language.md");
  EXPECT_FALSE(doc.examples.empty());
  CheckExamples("docs/template-language.md", doc);
}

TEST(DocExamples, ReadmeExamplesGiveTheUnitsShown) {
  CheckExamples("README.md", Load("README.md"));
}

// The numbers the README's walk-through of a compiler error states about the unit, and one
// with each of them: the README's text, its example template and what it prints.
struct CompilerWalkThrough {
  std::string text;  // the README, its lines joined, for sentences that wrap
  std::optional<Example> example;
  std::optional<Block> output;  // the ```text block: the command line, then what it prints
  int typoLine = 0;             // "typo on line N" (of the template)
  int unitLine = 0;             // "fpc alone names line N of the unit"
  std::string whereUnit;        // `QVRCheck --where UNIT:LINE` prints `TEMPLATE:LINE:COLUMN`
  int whereLine = 0;
  std::string wherePrints;
};

// The number that stands right after words in text; 0 without one.
int NumberAfter(std::string_view text, std::string_view words) {
  const std::size_t at = text.find(words);
  if (at == std::string_view::npos) return 0;
  int n = 0;
  for (std::size_t i = at + words.size(); i < text.size() && text[i] >= '0' && text[i] <= '9';
       ++i) {
    n = n * 10 + (text[i] - '0');
  }
  return n;
}

// The text between the first `open` at or after from and the next `close`; empty without them.
std::string Between(std::string_view text, std::string_view open, std::string_view close,
                    std::size_t& from) {
  const std::size_t at = text.find(open, from);
  if (at == std::string_view::npos) return {};
  const std::size_t end = text.find(close, at + open.size());
  if (end == std::string_view::npos) return {};
  from = end + close.size();
  return std::string(text.substr(at + open.size(), end - at - open.size()));
}

// A compiler message "FILE(LINE,COLUMN) TEXT" or "FILE(LINE) TEXT".
struct CompilerMessage {
  std::string file;
  int line = 0, column = 0;
  std::string text;
};
std::optional<CompilerMessage> ReadMessage(std::string_view s) {
  const std::size_t open = s.find('('), close = s.find(") ");
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    return std::nullopt;
  }
  const std::string_view place = s.substr(open + 1, close - open - 1);
  const std::size_t comma = place.find(',');
  const std::string_view line = place.substr(0, comma);
  const std::string_view column =
      comma == std::string_view::npos ? std::string_view() : place.substr(comma + 1);
  const auto digits = [](std::string_view d) {
    return !d.empty() &&
           std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(line) || (comma != std::string_view::npos && !digits(column))) return std::nullopt;
  return CompilerMessage{std::string(s.substr(0, open)), std::stoi(std::string(line)),
                         column.empty() ? 0 : std::stoi(std::string(column)),
                         std::string(s.substr(close + 2))};
}

int LineOf(const std::string& text, std::string_view words) {
  const std::size_t at = text.find(words);
  return at == std::string::npos ? 0
                                 : static_cast<int>(std::count(
                                       text.begin(), text.begin() + static_cast<long>(at), '\n')) +
                                       1;
}

CompilerWalkThrough ReadCompilerWalkThrough() {
  const std::vector<std::string> lines = ReadLines(fs::path(QVR_SOURCE_DIR) / "README.md");
  const Document doc = ParseDocument(lines);
  CompilerWalkThrough w;
  w.text = Joined(lines);
  constexpr std::string_view kUnitLine = "fpc alone names line ";
  w.typoLine = NumberAfter(w.text, "typo on line ");
  w.unitLine = NumberAfter(w.text, kUnitLine);
  std::size_t from = 0;
  const std::string where = Between(w.text, "`QVRCheck --where ", "`", from);
  const std::size_t colon = where.rfind(':');
  if (colon == std::string::npos) return w;
  w.whereUnit = where.substr(0, colon);
  w.whereLine = NumberAfter(where, ":");
  const std::size_t prints = from;
  w.wherePrints = Between(w.text, "`", "`", from);
  std::string between = w.text.substr(prints, w.text.find('`', prints) - prints);
  std::erase_if(between, [](char c) { return c == ' ' || c == '\n'; });
  if (between != "prints") w.wherePrints.clear();
  // The template of the walk-through is the last one above the sentence, its output the
  // first text block below it.
  const int sentence = LineOf(w.text, kUnitLine);
  for (const Example& e : doc.examples) {
    if (e.line < sentence) w.example = e;
  }
  for (const Block& b : doc.others) {
    if (b.kind == "text" && b.line > sentence) {
      w.output = b;
      break;
    }
  }
  return w;
}

TEST(DocExamples, ReadmeCompilerWalkThroughNamesTheUnitsLines) {
  const CompilerWalkThrough w = ReadCompilerWalkThrough();
  ASSERT_TRUE(w.example && w.output && w.output->lines.size() > 1)
      << "the README's walk-through of a compiler error was not found";
  ScratchDir dir;
  WriteExample(dir, *w.example);
  ASSERT_EQ(RunGenerator(dir, Quote(w.example->path)).exitCode, 0);
  const std::optional<fs::path> unitPath = WrittenUnit(dir);
  ASSERT_TRUE(unitPath);
  const std::vector<std::string> unit = SplitUnit(ReadFile(*unitPath));
  const std::string unitFile = unitPath->filename().string();
  ASSERT_GE(w.unitLine, 1);
  ASSERT_LE(w.unitLine, static_cast<int>(unit.size()));
  const std::string& named = unit[static_cast<std::size_t>(w.unitLine - 1)];
  // The line fpc names is the unit's line of the excerpt the README shows: the typo's.
  ASSERT_FALSE(w.example->checks.empty());
  EXPECT_EQ(named, w.example->checks.front().lines.front())
      << "README.md: \"fpc alone names line " << w.unitLine << " of the unit\", which reads\n"
      << Listing({named}) << "the unit is\n"
      << Listing(unit);

  // What the README says fpc's messages become, through the real map: fpc named the error at
  // the unit's line, in the column where the identifier stands there.
  const std::vector<std::string>& block = w.output->lines;
  constexpr std::string_view kPipe = "| QVRCheck ";
  const std::size_t pipe = block[0].find(kPipe);
  ASSERT_NE(pipe, std::string::npos) << block[0];
  EXPECT_NE(block[0].find(" " + unitFile + " "), std::string::npos) << block[0];
  constexpr std::string_view kNotFound = "Error: Identifier not found \"";
  std::string fpc, shown;
  std::optional<CompilerMessage> error, fatal;
  for (std::size_t i = 1; i < block.size(); ++i) {
    shown += block[i] + "\n";
    const std::optional<CompilerMessage> m = ReadMessage(block[i]);
    if (m && m->text.starts_with("Fatal: ")) fatal = m;
    if (!m || !m->text.starts_with(kNotFound)) {
      fpc += block[i] + "\n";
      continue;
    }
    ASSERT_FALSE(error) << "two errors shown";
    error = m;
    const std::string identifier =
        m->text.substr(kNotFound.size(), m->text.size() - kNotFound.size() - 1);
    const std::size_t column = named.find(identifier);
    ASSERT_NE(column, std::string::npos)
        << "the unit's line " << w.unitLine << " does not hold " << identifier << ":\n"
        << Listing({named});
    fpc += unitFile + "(" + std::to_string(w.unitLine) + "," + std::to_string(column + 1) + ") " +
           m->text + "\n";
  }
  ASSERT_TRUE(error) << "no error shown in README.md:" << w.output->line;
  WriteFile(dir / "fpc.log", fpc);
  const RunResult mapped = RunChecker(dir, block[0].substr(pipe + kPipe.size()) + " <fpc.log");
  EXPECT_EQ(mapped.out, shown) << "README.md:" << w.output->line << ": fpc said\n" << fpc;
  // The error is at the template's line the README names, and the message that stays is
  // about the end of the unit's file, the line after its last, as it says (fpc names the end
  // of a module so).
  EXPECT_EQ(error->line, w.typoLine) << "README.md: \"typo on line " << w.typoLine << "\"";
  ASSERT_TRUE(fatal) << shown;
  EXPECT_EQ(fatal->file, unitFile);
  EXPECT_EQ(fatal->line, static_cast<int>(unit.size()) + 1);
  EXPECT_EQ(unit.back(), kUnitLastLine);

  // --where on the same line of the unit.
  EXPECT_EQ(w.whereUnit, unitFile);
  EXPECT_EQ(w.whereLine, w.unitLine);
  const RunResult where =
      RunChecker(dir, "--where " + w.whereUnit + ":" + std::to_string(w.whereLine));
  EXPECT_EQ(where.out, w.wherePrints + "\n") << where.err;
}

// The error classes and messages, as the README's error table and the man page's DIAGNOSTICS
// each list them: the two must agree.
using Diagnostics = std::vector<std::pair<std::string, std::string>>;

// Rows "| `EClass` | `Message` + what | when |".
Diagnostics ReadmeErrorTable(const std::vector<std::string>& lines) {
  Diagnostics found;
  for (const std::string& line : lines) {
    if (!line.starts_with("| `E")) continue;
    const std::size_t classEnd = line.find('`', 3);
    const std::size_t message = line.find("| `", classEnd);
    if (classEnd == std::string::npos || message == std::string::npos) continue;
    const std::size_t messageEnd = line.find('`', message + 3);
    found.emplace_back(line.substr(3, classEnd - 3),
                       line.substr(message + 3, messageEnd - message - 3));
  }
  return found;
}

// Entries ".B EClass \(em Message" in the DIAGNOSTICS section; a "\c" ends the bold part when
// the message goes on in italics.
Diagnostics ManPageDiagnostics(const std::vector<std::string>& lines) {
  constexpr std::string_view kDash = " \\(em ", kJoin = " \\c";
  Diagnostics found;
  bool inDiagnostics = false;
  for (const std::string& line : lines) {
    if (line.starts_with(".SH ")) inDiagnostics = line == ".SH DIAGNOSTICS";
    const std::size_t dash = line.find(kDash);
    if (!inDiagnostics || !line.starts_with(".B E") || dash == std::string::npos) continue;
    std::string message = line.substr(dash + kDash.size());
    if (message.ends_with(kJoin)) message.resize(message.size() - kJoin.size());
    found.emplace_back(line.substr(3, dash - 3), message);
  }
  return found;
}

TEST(DocExamples, ManPageDiagnosticsListTheReadmeErrorTable) {
  const fs::path source(QVR_SOURCE_DIR);
  const Diagnostics readme = ReadmeErrorTable(ReadLines(source / "README.md"));
  const Diagnostics man = ManPageDiagnostics(ReadLines(source / "docs/QVRPreprocessor.1"));
  EXPECT_GE(readme.size(), 5u) << "the README's error table was not found";
  EXPECT_EQ(man, readme);
}

// The checker itself: a broken convention must be reported, not pass unseen.
TEST(DocExamples, ConventionFaultsAreReported) {
  struct Case {
    std::vector<std::string> lines;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {{"```pascal", "x", "```"}, "line 1: pascal block without a template"},
      {{"```template", "a", "```", "## Next", "```pascal", "x", "```"},
       "line 5: pascal block without a template"},
      {{"```template", "a", "```"}, "line 1: template without a pascal block"},
      {{"```checker", "x", "```"}, "line 1: checker block without a template"},
      {{"```template", "a ", "```", "```pascal", "x", "```"}, "line 2: plain trailing blank"},
      {{"```template", "a", "```", "```pascal", "x"}, "line 4: fence never closed"},
      {{"```template a.tpl b.tpl", "a", "```", "```pascal", "x", "```"},
       "line 1: unknown word b.tpl after template"},
  };
  for (const Case& c : cases) {
    const Document doc = ParseDocument(c.lines);
    EXPECT_TRUE(std::any_of(doc.problems.begin(), doc.problems.end(), [&](const std::string& p) {
      return p.starts_with(c.problem);
    })) << c.problem;
  }
}

TEST(DocExamples, BlocksAreReadAsWritten) {
  const Document doc = ParseDocument({"```template pages/a.tpl check=b,c beside=d.tpl", "x␣", "```",
                                      "```text", "y", "```", "```pascal whole", "u␣;", "```"});
  ASSERT_TRUE(doc.problems.empty());
  ASSERT_EQ(doc.examples.size(), 1u);
  EXPECT_EQ(doc.examples[0].path, "pages/a.tpl");
  EXPECT_EQ(doc.examples[0].findings, (std::set<std::string>{"b", "c"}));
  EXPECT_EQ(doc.examples[0].beside, std::vector<std::string>{"d.tpl"});
  EXPECT_EQ(doc.examples[0].text, "x \n");
  ASSERT_EQ(doc.examples[0].checks.size(), 1u);
  EXPECT_TRUE(doc.examples[0].checks[0].whole);
  EXPECT_EQ(doc.examples[0].checks[0].lines, std::vector<std::string>{"u ;"});
}

}  // namespace
}  // namespace qvr
