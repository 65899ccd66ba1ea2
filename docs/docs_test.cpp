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
// "␣" stands for one blank in both kinds of block; a blank that ends a line must be written so
// (a plain trailing blank is refused, since editors strip them unseen). A pascal block belongs
// to the last template above it under the same heading; one without a template fails, and so
// does a template without a pascal block. Fences of any other kind (```sh, ```delphi for Pascal
// source that is no generated unit, ...) are not compared; the README's walk-through, its ```sh
// commands on its template and ```delphi program, is run against the installed kit by the
// install and package tests (docs/tests/).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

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
    if (kind != "template" && kind != "pascal" && kind != "checker") {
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
    if (entry.path().extension() != ".pas") continue;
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
