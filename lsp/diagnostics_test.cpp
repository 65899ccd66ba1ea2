/*
 * Compares the diagnostics with what the checker prints for the same templates, then pins down
 * ranges in both encodings and the small helpers JoinedArrays and WordEnd. CheckerDiagnostics
 * returns text, so the tests parse it first, which also shows that it is well-formed JSON.
 */
#include "lsp/diagnostics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/lspclient.h"
#include "testing/programs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

TEST(CheckerDiagnostics, AreTheFindingsQVRCheckPrints) {
  const fs::path root = QVR_SOURCE_DIR;
  std::vector<fs::path> templates;
  for (const auto& e : fs::directory_iterator(root / "fuzz/seeds")) templates.push_back(e.path());
  // Of the generator's test data only the files named "bad-" are taken.
  for (const auto& e : fs::directory_iterator(root / "generator/testdata")) {
    if (e.path().filename().string().starts_with("bad-")) templates.push_back(e.path());
  }
  const FilesBeside beside({"cart.tpl", "menu.tpl"});
  for (const fs::path& p : templates) {
    const std::string text = testing::ReadFile(p);
    const std::string name = p.filename().string();
    const CheckResult result = CheckTemplate(name, text, &beside, 0);
    const Json diagnostics = Json::parse(
        CheckerDiagnostics(result, Document(text), "file:///x/" + name, PositionEncoding::kUtf8));
    // The protocol's JSON is UTF-8: a quoted byte that is none goes as U+FFFD.
    const std::string printed = FormatFindings(name, result);
    // The printed findings go through JSON as well, so bytes that are not UTF-8 are replaced alike
    // on both sides.
    EXPECT_EQ(testing::AsCheckerLines(diagnostics, name), Json::parse(SerializeBody(printed))) << p;
    for (const Json& d : diagnostics) EXPECT_EQ(d["source"], "QVRCheck");
  }
}

TEST(CheckerDiagnostics, CoverTheTagOrValueInTheClientsUnits) {
  const std::string text = "<p>Caf\xC3\xA9 \xE9</p><METHD NAME=\"x\">\n</METHOD>\n";
  const Document doc(text);
  const CheckResult result = CheckTemplate("page.tpl", text, nullptr);
  const Json utf16 =
      Json::parse(CheckerDiagnostics(result, doc, "file:///page.tpl", PositionEncoding::kUtf16));
  ASSERT_EQ(utf16.size(), 1u);
  // "<p>Café é</p>": é two bytes one unit, the Latin-1 é one byte one unit.
  EXPECT_EQ(utf16[0]["range"], Json::parse(R"({"start":{"line":0,"character":13},
                                                "end":{"line":0,"character":19}})"));
  EXPECT_EQ(utf16[0]["code"], "unknown-tag");
  // In UTF-8 units the two-byte é counts as two, which moves both ends one further than in UTF-16:
  // 13 to 14 and 19 to 20.
  const Json utf8 =
      Json::parse(CheckerDiagnostics(result, doc, "file:///page.tpl", PositionEncoding::kUtf8));
  EXPECT_EQ(utf8[0]["range"]["start"]["character"], 14);
  EXPECT_EQ(utf8[0]["range"]["end"]["character"], 20);
}

TEST(JoinedArrays, HoldTheElementsOfBoth) {
  EXPECT_EQ(JoinedArrays("[1,2]", "[3]"), "[1,2,3]");
  // With one side empty the other comes back unchanged, without a comma.
  EXPECT_EQ(JoinedArrays("[]", "[3]"), "[3]");
  EXPECT_EQ(JoinedArrays("[1]", "[]"), "[1]");
  EXPECT_EQ(JoinedArrays("[]", "[]"), "[]");
}

TEST(WordEnd, ATagItsNameAQuotedValueOrANameOneByteOfAnythingElse) {
  struct Case {
    std::string_view line;
    std::size_t at, end;
  };
  // The last two start at and past the line's end, and both give its length, 2.
  const Case cases[] = {
      {"x <METHD NAME", 2, 8}, {"</method>", 0, 8}, {"<%= x %>", 0, 2},
      {"a=\"b c\" d", 2, 7},   {"a=\"open", 2, 3},  {"Title:string", 0, 5},
      {"; x", 0, 1},           {"ab", 2, 2},        {"ab", 7, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(WordEnd(c.line, c.at), c.end) << c.line;
}

}  // namespace
}  // namespace qvr
