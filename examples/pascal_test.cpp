// Generated units checked by their real consumer, Free Pascal in Delphi mode: every example
// is generated, compiled against the run-time unit and run, and must print its expected
// page; every golden unit that is not malformed on purpose must compile. Warnings count as
// errors (-Sew), so a unit that compiles only with a warning fails too. And where QVRCheck
// says a unit will not compile, it does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <sstream>
#include <vector>

#include "testing/programs.h"
#include "testing/unitframe.h"

namespace qvr {
namespace {

using namespace qvr::testing;

const fs::path kExamples = fs::path(QVR_SOURCE_DIR) / "examples";
const fs::path kRuntime = kExamples / "runtime";
const fs::path kTestData = fs::path(QVR_SOURCE_DIR) / "generator/testdata";

// Templates named so are malformed on purpose; their units are not meant to compile.
bool IsMalformedOnPurpose(const std::string& stem) { return stem.rfind("bad-", 0) == 0; }

std::vector<std::string> TemplateStems(const fs::path& dir) {
  std::vector<std::string> stems;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string stem = e.path().stem().string();
    if (e.path().extension() == ".tpl" && !IsMalformedOnPurpose(stem)) stems.push_back(stem);
  }
  std::sort(stems.begin(), stems.end());
  return stems;
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
      '_');
  return name;
}

struct Outcome {
  int exitCode;
  std::string output;  // stdout and stderr together, as a reader would see them
};

Outcome RunIn(const ScratchDir& dir, const std::string& command) {
  const std::string log = (dir / ".log").string();
  const std::string line =
      "cd " + Quote(dir.path.string()) + " && timeout 120 " + command + " >" + Quote(log) + " 2>&1";
  const int status = std::system(line.c_str());
  Outcome o{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(log)};
  fs::remove(log);
  return o;
}

bool FpcIsInstalled() { return std::system("command -v fpc >/dev/null 2>&1") == 0; }

#define REQUIRE_FPC()                                                                  \
  if (!FpcIsInstalled())                                                               \
  FAIL() << "fpc is not on PATH; install the Debian package fp-compiler (Free Pascal " \
            "3.2) to compile the generated units"

// Copies the templates of `from` (all but the malformed ones) into dir and generates
// their units in one run.
void GenerateAll(const fs::path& from, const ScratchDir& dir) {
  std::string args;
  for (const std::string& stem : TemplateStems(from)) {
    fs::copy_file(from / (stem + ".tpl"), dir / (stem + ".tpl"));
    args += " " + Quote(stem + ".tpl");
  }
  const RunResult r = RunGenerator(dir, args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
}

// Compiles a unit or program with the generated units and the run-time unit on the unit
// path; objects and executables land in the scratch directory, never beside the sources.
Outcome Compile(const ScratchDir& dir, const fs::path& source) {
  fs::create_directories(dir / "units");
  return RunIn(dir, "fpc -Mdelphi -Sew -l- -vewn -Fu" + Quote(kRuntime.string()) +
                        " -Fu. -FUunits -FE. " + Quote(source.string()));
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The FILE values of the template's web-component tags as its uses clause names their
// units: blank ones dropped, and one that repeats an earlier one ignoring case left out.
std::vector<std::string> SubcomponentFiles(const std::string& tpl) {
  static const std::regex tag(R"(<WEBCOMPONENT[\s\S]*?/>)");
  static const std::regex file(R"re((^|[^A-Za-z])FILE="([^"]*)")re", std::regex::icase);
  std::vector<std::string> files, seen;
  for (std::sregex_iterator t(tpl.begin(), tpl.end(), tag), end; t != end; ++t) {
    const std::string text = t->str();
    std::smatch m;
    if (!std::regex_search(text, m, file)) continue;
    const std::string value = m[2].str();
    if (value.find_first_not_of(' ') == std::string::npos) continue;
    if (std::find(seen.begin(), seen.end(), Upper(value)) != seen.end()) continue;
    seen.push_back(Upper(value));
    files.push_back(value);
  }
  return files;
}

class ExamplePage : public ::testing::TestWithParam<std::string> {};

TEST_P(ExamplePage, CompilesRunsAndPrintsItsExpectedPage) {
  REQUIRE_FPC();
  const std::string name = GetParam();
  const fs::path program = kExamples / (name + "_page.pas");
  const fs::path expected = kExamples / (name + "_page.txt");
  ASSERT_TRUE(fs::exists(program)) << "every example needs a program " << program;
  ASSERT_TRUE(fs::exists(expected)) << "every example needs its expected page " << expected;

  ScratchDir dir;
  GenerateAll(kExamples, dir);
  if (HasFatalFailure()) return;
  const Outcome compiled = Compile(dir, program);
  ASSERT_EQ(compiled.exitCode, 0) << compiled.output;
  const Outcome run = RunIn(dir, "./" + name + "_page");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output, ReadFile(expected));
}

INSTANTIATE_TEST_SUITE_P(Examples, ExamplePage, ::testing::ValuesIn(TemplateStems(kExamples)),
                         TestName);

class GoldenUnit : public ::testing::TestWithParam<std::string> {};

// The unit as the generator makes it now, so a builder whose output stops compiling fails
// here even before its golden file is updated. A sub-component unit without a template in
// the test data cannot be made; such a fixture is skipped, naming the missing unit.
TEST_P(GoldenUnit, CompilesWithFreePascal) {
  REQUIRE_FPC();
  const std::string name = GetParam();
  for (const std::string& file : SubcomponentFiles(ReadFile(kTestData / (name + ".tpl")))) {
    if (!fs::exists(kTestData / (file + ".tpl")))
      GTEST_SKIP() << "its sub-component unit " << kUnitPrefix << file << " has no template "
                   << file << ".tpl in generator/testdata";
  }
  ScratchDir dir;
  GenerateAll(kTestData, dir);
  if (HasFatalFailure()) return;
  const Outcome compiled = Compile(dir, dir / UnitFileName(name));
  EXPECT_EQ(compiled.exitCode, 0) << compiled.output;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenUnit, ::testing::ValuesIn(TemplateStems(kTestData)),
                         TestName);

// A template with one mistake that QVRCheck reports as an error because the unit does not
// compile.
struct Mistake {
  std::string check;
  std::string path;
  std::string text;
  // Templates beside it, whose units the unit uses.
  std::vector<std::pair<std::string, std::string>> beside = {};
};

std::string MistakeName(const ::testing::TestParamInfo<Mistake>& info) {
  std::string name = info.param.check + "_" + std::to_string(info.index);
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

class CheckerError : public ::testing::TestWithParam<Mistake> {};

TEST_P(CheckerError, MeansTheUnitDoesNotCompile) {
  REQUIRE_FPC();
  const Mistake& m = GetParam();
  ScratchDir dir;
  WriteFile(dir / m.path, m.text);
  std::string others;
  for (const auto& [path, text] : m.beside) {
    WriteFile(dir / path, text);
    others += " " + Quote(path);
  }
  const RunResult checked = RunChecker(dir, Quote(m.path));
  EXPECT_EQ(checked.exitCode, 1) << checked.out << checked.err;
  EXPECT_NE(checked.out.find(": error: "), std::string::npos) << checked.out;
  EXPECT_NE(checked.out.find("[" + m.check + "]"), std::string::npos) << checked.out;
  const RunResult generated = RunGenerator(dir, Quote(m.path) + others);
  ASSERT_EQ(generated.exitCode, 0) << generated.err;
  const std::string base = fs::path(m.path).stem().string();
  const Outcome compiled = Compile(dir, dir / UnitFileName(base));
  EXPECT_NE(compiled.exitCode, 0) << "the unit compiles:\n" << compiled.output;
}

const Mistake kMistakes[] = {
    {"missing-attribute", "page.tpl", "<COMPONENT><p>a</p></COMPONENT>\n"},
    {"attribute-syntax", "page.tpl", "<COMPONENT CLASS = \"TA\"><p>a</p></COMPONENT>\n"},
    {"invalid-name", "page.tpl", "<COMPONENT CLASS=\"TA\"><EVENT NAME=\" OnPay\"/></COMPONENT>\n"},
    {"property-entry", "page.tpl",
     "<COMPONENT CLASS=\"TA\" PROPERTIES=\"Count:Integer;\n  Name:string\">a</COMPONENT>\n"},
    {"duplicate-name", "page.tpl",
     "<COMPONENT CLASS=\"TA\" PROPERTIES=\"Cart:Integer\">\n"
     "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TA\"/>\n</COMPONENT>\n"},
    {"duplicate-name", "page.tpl",
     "<COMPONENT CLASS=\"TA\"><EVENT NAME=\"OnBuy\"/></COMPONENT>\n"
     "<COMPONENT CLASS=\"TB\"><EVENT NAME=\"OnBuy\"/></COMPONENT>\n"},
    {"duplicate-unit", "page.tpl", "<COMPONENT CLASS=\"TA\" USES=\"Classes\">a</COMPONENT>\n"},
    {"uses-entry", "page.tpl", "<COMPONENT CLASS=\"TA\" USES=\"SysUtils,\">a</COMPONENT>\n"},
    {"life-cycle-signature", "page.tpl",
     "<COMPONENT CLASS=\"TA\"><METHOD NAME=\"OnCreate\" PARAMETERS=\"x: Integer\"></METHOD>"
     "</COMPONENT>\n"},
    {"code-expression", "page.tpl", "<COMPONENT CLASS=\"TA\"><p><%= 1 %></p></COMPONENT>\n"},
    {"unclosed-code-block", "page.tpl",
     "<COMPONENT CLASS=\"TA\">\n<p><% if True then </p>\n</COMPONENT>\n"},
    {"var-order", "page.tpl",
     "<COMPONENT CLASS=\"TA\">\n<METHOD NAME=\"M\"><VAR>n: Integer</VAR><% n := 1; %></METHOD>\n"
     "<VAR>i: Integer</VAR>\n<% i := 2; %>\n</COMPONENT>\n"},
    {"ignored-var", "page.tpl",
     "<COMPONENT CLASS=\"TA\"><VAR>i: Integer</VAR><VAR>j: Integer</VAR><% j := 1; %>"
     "</COMPONENT>\n"},
    {"const-before-type", "page.tpl",
     "<COMPONENT CLASS=\"TA\"><TYPE>TMode = (mA, mB);</TYPE><CONST>Default: TMode = mA;</CONST>"
     "</COMPONENT>\n"},
    {"unit-name", "post-card.tpl", "<COMPONENT CLASS=\"TA\"><p>a</p></COMPONENT>\n"},
    {"file-name", "page.tpl",
     "<COMPONENT CLASS=\"TA\"><WEBCOMPONENT NAME=\"C\" CLASS=\"TA\" FILE=\"my cart\"/>"
     "</COMPONENT>\n"},
    {"file-name", "page.tpl",
     "<COMPONENT CLASS=\"TA\"><WEBCOMPONENT NAME=\"C\" CLASS=\"TA\" FILE=\"page\"/>"
     "</COMPONENT>\n"},
    {"missing-template", "page.tpl",
     "<COMPONENT CLASS=\"TA\"><WEBCOMPONENT NAME=\"C\" CLASS=\"TC\" FILE=\"cart\"/>"
     "</COMPONENT>\n"},
    {"unknown-class",
     "page.tpl",
     "<COMPONENT CLASS=\"TA\"><WEBCOMPONENT NAME=\"C\" CLASS=\"TCrat\" FILE=\"cart\"/>"
     "</COMPONENT>\n",
     {{"cart.tpl", "<COMPONENT CLASS=\"TCart\"><p>cart</p></COMPONENT>\n"}}},
    {"unknown-class",
     "page.tpl",
     "<COMPONENT CLASS=\"TA\"><WEBCOMPONENT NAME=\"C\" CLASS=\"TCart\"/></COMPONENT>\n",
     {{"cart.tpl", "<COMPONENT CLASS=\"TCart\"><p>cart</p></COMPONENT>\n"}}},
    {"runaway-tag", "page.tpl",
     "<COMPONENT CLASS=\"TA\">\n<TYPE\nTMode = (mA, mB);</TYPE>\n</COMPONENT>\n"},
    {"markup-in-code", "page.tpl",
     "<COMPONENT CLASS=\"TA\"><p><% if True then </span> end; %></p></COMPONENT>\n"},
    {"else-after-markup", "page.tpl",
     "<COMPONENT CLASS=\"TA\" PROPERTIES=\"Closed:Boolean\">\n"
     "<% if Closed then %><p>closed</p><% else %><p>open</p>\n</COMPONENT>\n"},
    {"empty-section", "page.tpl", "<COMPONENT CLASS=\"TA\"><CONST></CONST></COMPONENT>\n"},
    {"declaration-syntax", "page.tpl",
     "<COMPONENT CLASS=\"TA\"><TYPE>type TMode = (mA, mB);</TYPE></COMPONENT>\n"},
    {"declaration-syntax", "page.tpl",
     "<COMPONENT CLASS=\"TA\"><CONST>A = 1</CONST></COMPONENT>\n"},
    {"var-declaration", "page.tpl",
     "<COMPONENT CLASS=\"TA\"><VAR>var i: Integer;</VAR><% i := 1; %></COMPONENT>\n"},
    {"markup-in-declarations", "page.tpl",
     "<COMPONENT CLASS=\"TA\"><CONST>A = 1;</COMPONENT>\n<p>x</p></CONST>\n"},
    {"markup-in-declarations", "page.tpl",
     "<COMPONENT CLASS=\"TA\"><TYPE>TMode = (mA, mB);<</TYPE></COMPONENT>\n"},
    {"var-declaration", "page.tpl",
     "<COMPONENT CLASS=\"TA\"><VAR>i: Integer line: string</VAR><% i := 1; %></COMPONENT>\n"},
    {"var-declaration", "page.tpl",
     "<COMPONENT CLASS=\"TA\"><VAR>>i: Integer</VAR><% i := 1; %></COMPONENT>\n"},
    {"outside-component", "page.tpl",
     "<VAR>i: Integer</VAR>\n<COMPONENT CLASS=\"TA\"><% i := 1; %></COMPONENT>\n"},
    {"signature-syntax", "page.tpl",
     "<COMPONENT CLASS=\"TA\"><METHOD NAME=\"M\" PARAMETERS=\"(a: Integer)\"></METHOD>"
     "</COMPONENT>\n"},
    {"signature-syntax", "page.tpl",
     "<COMPONENT CLASS=\"TA\"><METHOD NAME=\"M\" PARAMETERS=\"a: Integer, b: string\">"
     "</METHOD></COMPONENT>\n"},
    {"signature-syntax", "page.tpl",
     "<COMPONENT CLASS=\"TA\"><METHOD NAME=\"F\" RETURN=\"Integer;\"><% result := 1; %>"
     "</METHOD></COMPONENT>\n"},
    {"signature-syntax", "page.tpl",
     "<COMPONENT CLASS=\"TA\"><EVENT NAME=\"OnA\" PARAMETERS=\"a: Integer\" PARAMS=\"b: "
     "string\"/></COMPONENT>\n"},
    {"property-entry", "page.tpl",
     "<COMPONENT CLASS=\"TA\" PROPERTIES=\"Title:stringDate:string\">a</COMPONENT>\n"},
    {"unknown-tag", "page.tpl",
     "<COMPONENT CLASS=\"TA\"><VR>i: Integer</VAR><% i := 1; %></COMPONENT>\n"},
    {"unknown-attribute", "page.tpl",
     "<COMPONENT CLASS=\"TA\" PROPERTES=\"Count:Integer\"><% Count := 1; %></COMPONENT>\n"},
    {"tag-case", "page.tpl",
     "<COMPONENT CLASS=\"TA\"><Var>i: Integer</VAR><% i := 1; %></COMPONENT>\n"},
    {"stray-closing-tag", "page.tpl",
     "<COMPONENT CLASS=\"TA\">CONST>A = 1;</CONST><% Outputstream.write(IntToStr(A)); %>"
     "</COMPONENT>\n"},
};

INSTANTIATE_TEST_SUITE_P(Mistakes, CheckerError, ::testing::ValuesIn(kMistakes), MistakeName);

// A template with one mistake, compiled by fpc, the messages piped through QVRCheck --fpc: the
// first error fpc reports in the unit, and the same error put at the template's line.
struct MappedError {
  std::string what;
  std::string text;    // lines joined by "\n", written with the line break below
  std::string mapped;  // the first error line, mapped
  std::string lineBreak = "\n";
  // Of the template and its unit; fpc then writes full paths (-vb), with the directory's.
  std::string directory{};
};

void PrintTo(const MappedError& e, std::ostream* os) { *os << e.what; }

std::string MappedErrorName(const ::testing::TestParamInfo<MappedError>& info) {
  std::string name = info.param.what;
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
      '_');
  return name;
}

std::string FirstErrorLine(const std::string& output) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(") Error: ") != std::string::npos || line.find(") Fatal: ") != std::string::npos)
      return line;
  }
  return "no error in:\n" + output;
}

class FpcMessage : public ::testing::TestWithParam<MappedError> {};

TEST_P(FpcMessage, IsPutAtTheTemplatesLine) {
  REQUIRE_FPC();
  const MappedError& c = GetParam();
  ScratchDir dir;
  std::string text = c.text;
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos;
       at += c.lineBreak.size())
    text.replace(at, 1, c.lineBreak);
  const std::string tpl = c.directory + "t.tpl", unit = c.directory + UnitFileName("t");
  if (!c.directory.empty()) fs::create_directories(dir / c.directory);
  WriteFile(dir / tpl, text);
  ASSERT_EQ(RunGenerator(dir, Quote(tpl)).exitCode, 0);
  fs::create_directories(dir / "units");
  const std::string fpc = "fpc -Mdelphi -l- -vewn" + std::string(c.directory.empty() ? "" : "b") +
                          " -Fu" + Quote(kRuntime.string()) + " -FUunits " + Quote(unit) + " 2>&1";
  const Outcome raw = RunIn(dir, fpc);
  const Outcome mapped =
      RunIn(dir, "bash -o pipefail -c " +
                     Quote(fpc + " | " + Quote(QVR_CHECK_BINARY) + " --fpc " + Quote(tpl)));
  EXPECT_NE(raw.exitCode, 0);
  EXPECT_EQ(mapped.exitCode, raw.exitCode) << "pipefail passes fpc's exit code on";
  const std::string unitError = FirstErrorLine(raw.output);
  const std::string templateError = FirstErrorLine(mapped.output);
  EXPECT_EQ(unitError.rfind((c.directory.empty() ? "" : dir.path.string() + "/") + unit + "(", 0),
            0u)
      << unitError;
  EXPECT_EQ(templateError, c.mapped) << "fpc said: " << unitError;
  // The message itself is fpc's, unchanged; a guessed place keeps the unit's position after it.
  const std::string message = unitError.substr(unitError.find(") "));
  EXPECT_EQ(templateError.substr(templateError.find(") "), message.size()), message);
}

// In a declaration fpc places an unknown identifier after it, in a statement at its start; the
// column maps either way. A message about a statement made from a tag (the creation of a
// sub-component) lands after the tag's value it is made from.
const MappedError kMappedErrors[] = {
    {"class name", "<COMPONENT CLASS=\"TShop;\" PROPERTIES=\"\">\n<p>a</p>\n</COMPONENT>",
     "t.tpl(1,24) Fatal: Syntax error, \"=\" expected but \";\" found"},
    {"property type", "<COMPONENT CLASS=\"TShop\" PROPERTIES=\"Title:strin\">\n</COMPONENT>",
     "t.tpl(1,44) Error: Identifier not found \"strin\""},
    {"event type",
     "<COMPONENT CLASS=\"TShop\">\n<EVENT NAME=\"OnBuy\" PARAMETERS=\"Sender: "
     "TObjekt\"/>\n</COMPONENT>",
     "t.tpl(2,48) Error: Identifier not found \"TObjekt\""},
    {"event field and property",
     "<COMPONENT CLASS=\"TShop\" PROPERTIES=\"fOnBuy:string\">\n<EVENT "
     "NAME=\"OnBuy\"/>\n</COMPONENT>",
     "t.tpl(1,38) Error: Duplicate identifier \"fOnBuy\""},
    {"sub-component field",
     "<COMPONENT CLASS=\"TShop\">\n<p>a</p>\n<WEBCOMPONENT NAME=\"Cart\" "
     "CLASS=\"TKart\"/>\n</COMPONENT>",
     "t.tpl(3,34) Error: Identifier not found \"TKart\""},
    {"sub-component statement",
     "<COMPONENT CLASS=\"TShop\">\n<p>a</p>\n<WEBCOMPONENT NAME=\"Cart\" "
     "CLASS=\"TObject\"/>\n</COMPONENT>",
     "t.tpl(3,41) Error: Wrong number of parameters specified for call to \"Create\""},
    {"method heading",
     "<COMPONENT CLASS=\"TShop\">\n<METHOD NAME=\"Twice\" PARAMETERS=\"n: Integr\" "
     "RETURN=\"Integer\">"
     "<% result := 2 * n; %></METHOD>\n</COMPONENT>",
     "t.tpl(2,43) Error: Identifier not found \"Integr\""},
    {"method body",
     "<COMPONENT CLASS=\"TShop\">\n<METHOD NAME=\"Twice\" PARAMETERS=\"n: Integer\" "
     "RETURN=\"Integer\"><%\n"
     "  result := 2 * m;\n%></METHOD>\n</COMPONENT>",
     "t.tpl(3,17) Error: Identifier not found \"m\""},
    {"var line",
     "<COMPONENT CLASS=\"TShop\">\n<VAR>i: Integer;\n  j: Intger</VAR>\n<p>a</p>\n</COMPONENT>",
     "t.tpl(3,6) Error: Identifier not found \"Intger\""},
    {"write statement",
     "<COMPONENT CLASS=\"TShop\">\n<% Outputstream.write('a') %>\n<p>Tom's shop</p>\n</COMPONENT>",
     "t.tpl(3,1) Fatal: Syntax error, \";\" expected but \"identifier OUTPUTSTREAM\" found"},
    {"code line of a multi-line block",
     "<COMPONENT CLASS=\"TShop\" PROPERTIES=\"Title:string\">\n<h1>x</h1><%\n\tif Titel = '' then\n"
     "   Outputstream.write(Title);\n%>\n</COMPONENT>",
     "t.tpl(3,5) Error: Identifier not found \"Titel\""},
    {"code line CR LF",
     "<COMPONENT CLASS=\"TShop\" PROPERTIES=\"Title:string\">\n<h1>x</h1><%\n\tif Titel = '' then\n"
     "   Outputstream.write(Title);\n%>\n</COMPONENT>",
     "t.tpl(3,5) Error: Identifier not found \"Titel\"", "\r\n"},
    {"code line CR",
     "<COMPONENT CLASS=\"TShop\" PROPERTIES=\"Title:string\">\n<h1>x</h1><%\n\tif Titel = '' then\n"
     "   Outputstream.write(Title);\n%>\n</COMPONENT>",
     "t.tpl(3,5) Error: Identifier not found \"Titel\"", "\r"},
    {"sub-component call in a body",
     "<COMPONENT CLASS=\"TShop\">\n<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TQVRObject\"/>\n"
     "<% x := 1; %>\n</COMPONENT>",
     "t.tpl(2,1) Error: identifier idents no member \"execute\""},
    {"code line of a body with a sub-component",
     "<COMPONENT CLASS=\"TCart\"></COMPONENT>\n<COMPONENT CLASS=\"TShop\">\n"
     "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\"/>\n<% x := 1; %>\n</COMPONENT>",
     "t.tpl(4,4) Error: Identifier not found \"x\""},
    {"main component", "<p>hello</p>\n<%\n  Outputstream.write(Titel);\n%>",
     "t.tpl(3,22) Error: Identifier not found \"Titel\""},
    {"type line", "<TYPE>\n  TPair = recrd a: Integer; end;\n</TYPE>\n<p>a</p>",
     "t.tpl(2,11) Error: Identifier not found \"recrd\""},
    {"const line", "<CONST>\n  Limit = 10 + Lots;\n</CONST>\n<p>a</p>",
     "t.tpl(2,16) Error: Identifier not found \"Lots\""},
    // A unit that fpc cannot find is named by the FILE attribute that made it, the clause's
    // last unit as the others.
    {"sub-component unit",
     "<COMPONENT CLASS=\"TShop\" USES=\"SysUtils\">\n<p>a</p>\n"
     "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" FILE=\"cart\"/>\n"
     "<WEBCOMPONENT NAME=\"Menu\" CLASS=\"TMenu\" FILE=\"menu\"/>\n</COMPONENT>",
     "t.tpl(3,47) Fatal: Can't find unit QVR_WCcart used by QVR_WCt"},
    {"last sub-component unit",
     "<COMPONENT CLASS=\"TShop\" USES=\"SysUtils\">\n<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" "
     "FILE=\"cart\"/>\n"
     "</COMPONENT>",
     "t.tpl(2,47) Fatal: Can't find unit QVR_WCcart used by QVR_WCt"},
    // A forgotten "end": fpc stops at the unit's last line, put at the end of the last code
    // block of the component implemented last, with the unit's position kept.
    {"forgotten end",
     "<COMPONENT CLASS=\"TShop\" PROPERTIES=\"Count:Integer\">\n<h1>Shop</h1>\n"
     "<% if Count > 0 then begin %>\n<p>items</p>\n<% end else begin %>\n<p>none</p>\n"
     "</COMPONENT>",
     "t.tpl(5,19) Fatal: Syntax error, \";\" expected but \".\" found (QVR_WCt.pas:43:4: the "
     "unit's last line)"},
    {"forgotten end of a main component",
     "<COMPONENT CLASS=\"TCart\"><% Stop; %></COMPONENT>\n<%\n  if True then\n  "
     "begin\n%>\n<p>a</p>",
     "t.tpl(5,1) Fatal: Syntax error, \";\" expected but \".\" found (QVR_WCt.pas:67:4: the "
     "unit's last line)"},
    // The guide's "if and else around markup": each markup line ends a statement.
    {"else after a markup line",
     "<COMPONENT CLASS=\"TOrders\" PROPERTIES=\"Count:Integer\">\n<% if Count = 0 then "
     "%><p>None</p>\n"
     "<% else %><p>Some</p>\n</COMPONENT>",
     "t.tpl(3,4) Fatal: Syntax error, \";\" expected but \"ELSE\" found"},
    // Lines made from an empty or broken value: at the attribute it came from.
    {"property without a type", "<COMPONENT CLASS=\"TShop\" PROPERTIES=\"Title\">\n</COMPONENT>",
     "t.tpl(1,38) Error: Illegal expression"},
    {"method name with an open quote",
     "<COMPONENT CLASS=\"TShop\">\n<METHOD NAME=\"Twice><% x; %></METHOD>\n</COMPONENT>",
     "t.tpl(2,15) Fatal: Syntax error, \"identifier\" expected but \";\" found"},
    {"event name with an open quote",
     "<COMPONENT CLASS=\"TShop\">\n<EVENT NAME=\"OnBuy/>\n</COMPONENT>",
     "t.tpl(2,14) Fatal: Syntax error, \"identifier\" expected but \":\" found"},
    // fpc names the unit by the path it was given, blanks and all.
    {"directory with a blank", "<p>hello</p>\n<%\n  Outputstream.write(Titel);\n%>",
     "sp ace/t.tpl(3,22) Error: Identifier not found \"Titel\"", "\n", "sp ace/"},
};

INSTANTIATE_TEST_SUITE_P(Templates, FpcMessage, ::testing::ValuesIn(kMappedErrors),
                         MappedErrorName);

}  // namespace
}  // namespace qvr
