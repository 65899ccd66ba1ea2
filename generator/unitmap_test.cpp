// The map of a unit's lines to the template: the traced build must make the plain unit, every
// recorded place must lie in the template and hold the text copied from it, and the lines of
// each kind must land where their text was written.
#include "generator/unitmap.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "checker/positions.h"
#include "scanner/linebreaks.h"
#include "scanner/vocabulary.h"
#include "testing/builders.h"
#include "testing/programs.h"
#include "testing/references.h"

namespace qvr {
namespace {

using namespace qvr::testing;

// The lines of a CR LF text, without their line breaks.
std::vector<std::string_view> UnitLines(std::string_view unit) {
  std::vector<std::string_view> lines;
  ForEachLine(unit, [&](std::string_view line) { lines.push_back(line); });
  return lines;
}

// Checks what holds for every template: the same unit, places inside the template, copies that
// are copies. Returns the map.
UnitMap MapAndVerify(std::string_view base, const std::string& written) {
  const std::string text = NormalizeLineBreaks(written);
  UnitMap map = MapUnit(base, text);
  EXPECT_EQ(map.unit, BuildUnit(base, text));
  const std::vector<std::string_view> lines = UnitLines(map.unit);
  for (const Origin& o : map.origins) {
    EXPECT_LE(o.offset + std::max<std::size_t>(o.size, 1), text.size()) << o.line;
    if (o.line >= lines.size() || o.column + o.size > lines[o.line].size()) {
      ADD_FAILURE() << "origin past its unit line " << o.line + 1;
      continue;
    }
    if (o.size == 0) continue;
    EXPECT_EQ(lines[o.line].substr(o.column, o.size),
              std::string_view(text).substr(o.offset, o.size))
        << "unit line " << o.line + 1;
  }
  EXPECT_TRUE(
      std::is_sorted(map.origins.begin(), map.origins.end(), [](const Origin& a, const Origin& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
      }));
  return map;
}

TEST(UnitMap, EveryExampleAndFixture) {
  std::size_t templates = 0;
  for (const char* dir : {"examples", "generator/testdata", "checker/testdata", "docs/recipes"}) {
    const fs::path path = fs::path(QVR_SOURCE_DIR) / dir;
    if (!fs::exists(path)) continue;
    for (const auto& e : fs::recursive_directory_iterator(path)) {
      if (e.path().extension() != ".tpl") continue;
      SCOPED_TRACE(e.path().string());
      const UnitMap map = MapAndVerify(e.path().stem().string(), ReadFile(e.path()));
      ++templates;
      // A template that declares anything gives the unit more than its frame.
      if (ReadFile(e.path()).find(kComponentTag.marker) != std::string::npos) {
        EXPECT_FALSE(map.origins.empty());
      }
    }
  }
  EXPECT_GT(templates, 0u);
}

// Where the unit line that holds `needle` (its first) maps, at the column of `at` within it
// (the line's first copied byte when at is empty): as LINE:COLUMN of the template.
std::string WhereIs(const UnitMap& map, std::string_view text, std::string_view needle,
                    std::string_view at = {}) {
  const std::vector<std::string_view> lines = UnitLines(map.unit);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t found = lines[i].find(needle);
    if (found == std::string_view::npos) continue;
    const std::size_t column = at.empty() ? 0 : lines[i].find(at) + 1;
    const std::optional<std::size_t> offset = map.OffsetOf(i + 1, column);
    if (!offset) return "frame";
    const Position p = PositionAt(LineStarts(text), *offset);
    return std::to_string(p.line) + ":" + std::to_string(p.column);
  }
  return "no such line";
}

TEST(UnitMap, LinesLandWhereTheirTextWasWritten) {
  // Each kind of line the task of mapping is about, in one template; lines numbered from 1.
  const std::string tpl =
      "<TYPE>TPair = record a: Integer; end;</TYPE>\n"                               // 1
      "<CONST>Limit = 10;</CONST>\n"                                                 // 2
      "<COMPONENT CLASS=\"TShop\" USES=\"SysUtils\" PROPERTIES=\"Title:string\">\n"  // 3
      "<VAR>i: Integer;\n"                                                           // 4
      " j: Integer</VAR>\n"                                                          // 5
      "<EVENT NAME=\"OnBuy\" PARAMS=\"Sender: TObject\"/>\n"                         // 6
      "<METHOD NAME=\"Count\" RETURN=\"Integer\"><%\n"                               // 7
      "  result := Limit;\n"                                                         // 8
      "%></METHOD>\n"                                                                // 9
      "<h1>Tom's</h1>\n"                                                             // 10
      "<% for i := 1 to Count do\n"                                                  // 11
      "     Outputstream.write(Title); %>\n"                                         // 12
      "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\"/>\n"                              // 13
      "</COMPONENT>\n";
  const UnitMap map = MapAndVerify("shop", tpl);
  const std::string text = NormalizeLineBreaks(tpl);
  struct Case {
    std::string_view needle, at, want;
  };
  const Case cases[] = {
      {"TPair = record", "record", "1:15"},
      {"Limit = 10", "10", "2:16"},
      {"SysUtils", "SysUtils", "3:32"},
      {"TShop = class", "", "3:19"},
      {"  fTitle : string;", "string", "3:60"},
      {" property Title", "Title", "3:54"},
      {"TOnBuy = procedure", "OnBuy", "6:14"},
      {"  fOnBuy : TOnBuy", "", "6:14"},
      {"    i: Integer;", "Integer", "4:9"},
      {"    j: Integer;", "Integer", "5:5"},  // the declaration joined from two lines
      {"function TShop.Count", "Count", "7:15"},
      {"  result := Limit;", "Limit", "8:13"},
      {"write('<h1>Tom''s</h1>')", "<h1>", "10:1"},
      {"write('<h1>Tom''s</h1>')", "s</h1>", "10:9"},  // past the doubled apostrophe
      {" for i := 1 to Count do", "Count", "11:18"},
      {"     Outputstream.write(Title);", "Title", "12:25"},
      {"fCart := TCart.create", "TCart", "13:34"},
      {"fCart.execute;", "", "13:1"},
      {"end.", "", "frame"},
      {"inherited destroy;", "", "frame"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WhereIs(map, text, c.needle, c.at), c.want) << c.needle;
  }
}

TEST(UnitMap, LineBreaksOfEveryKindAndTheMainComponent) {
  // The text outside the components is the main component, a copy the map reads through.
  for (const std::string_view brk : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(brk)));
    std::string tpl;
    for (const std::string_view line :
         {"<COMPONENT CLASS=\"TA\" PROPERTIES=\"\"><%", "  Outputstream.write('a');",
          "%></COMPONENT>", "<p>main</p><%", "   Titel := 1;", "%>"}) {
      tpl.append(line).append(brk);
    }
    const UnitMap map = MapAndVerify("m", tpl);
    const std::string text = NormalizeLineBreaks(tpl);
    EXPECT_EQ(WhereIs(map, text, "Titel", "Titel"), "5:4");
    EXPECT_EQ(WhereIs(map, text, "write('<p>main</p>')", "main"), "4:4");
    EXPECT_EQ(WhereIs(map, text, "  Outputstream.write('a');", "'a'"), "2:22");
  }
}

// A value that is empty, or broken (an open quote, a property entry without ":"), leaves no
// bytes to copy; the line made from it lands at the attribute all the same, as does the
// generator's "QVR_WC" in front of a FILE value. One template a case, as the open quotes would
// run into each other.
TEST(UnitMap, EmptyAndBrokenValuesLandAtTheirAttribute) {
  struct Case {
    std::string tpl;
    std::string_view needle, at, want;
  };
  const Case cases[] = {
      {"<COMPONENT CLASS=\"TShop\" PROPERTIES=\"Title\">\n</COMPONENT>\n", "  f : ;", ";", "1:38"},
      {"<COMPONENT CLASS=\"TShop\" PROPERTIES=\"Count:\">\n</COMPONENT>\n", "  fCount : ;", ";",
       "1:44"},
      {"<COMPONENT CLASS=\"TShop\">\n<METHOD NAME=\"Twice><% x; %></METHOD>\n</COMPONENT>\n",
       "  procedure ;", ";", "2:15"},
      {"<COMPONENT CLASS=\"TShop\">\n<METHOD NAME=\"\"><% x; %></METHOD>\n</COMPONENT>\n",
       "procedure TShop.;", ";", "2:15"},
      {"<COMPONENT CLASS=\"TShop\">\n<EVENT NAME=\"OnBuy/>\n</COMPONENT>\n", " T = procedure", "=",
       "2:14"},
      {"<COMPONENT CLASS=\"TShop\">\n<EVENT NAME='OnSell'/>\n</COMPONENT>\n", "  f : T ;", "T",
       "2:14"},
      {"<COMPONENT CLASS=\"TShop\" USES=\"SysUtils\">\n"
       "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" FILE=\"cart\"/>\n"
       "<WEBCOMPONENT NAME=\"Menu\" CLASS=\"TMenu\" FILE=\"menu\"/>\n</COMPONENT>\n",
       "QVR_WCcart,", "QVR_WC", "2:47"},
      {"<COMPONENT CLASS=\"TShop\" USES=\"SysUtils\">\n"
       "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" FILE=\"cart\"/>\n"
       "<WEBCOMPONENT NAME=\"Menu\" CLASS=\"TMenu\" FILE=\"menu\"/>\n</COMPONENT>\n",
       "QVR_WCmenu;", "QVR_WC", "3:47"},
      {"<COMPONENT CLASS=\"TShop\" USES=\"SysUtils\">\n"
       "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" FILE=\"cart\"/>\n</COMPONENT>\n",
       "SysUtils,classes,QVRBase,QVR_WCcart;", "QVR_WC", "2:47"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tpl);
    const UnitMap map = MapAndVerify("shop", c.tpl);
    EXPECT_EQ(WhereIs(map, NormalizeLineBreaks(c.tpl), c.needle, c.at), c.want) << c.needle;
  }
}

// The unit's last line, "end.", is the generator's own; a message there (fpc's "; expected but
// . found" of a block's "begin" left open) is caused at the end of the last code block of the
// Execute written last: its "%>", or where the code ends when the block is never closed.
TEST(UnitMap, TheLastLineIsCausedAtTheEndOfTheLastCodeBlock) {
  struct Case {
    std::string tpl;
    std::string_view want;
  };
  const Case cases[] = {
      {"<COMPONENT CLASS=\"TA\">\n<% if x then begin %>\n<p>a</p>\n</COMPONENT>\n", "2:20"},
      {"<COMPONENT CLASS=\"TA\">\n<%\n  if x then\n  begin\n%>\n<p>a</p>\n</COMPONENT>\n", "5:1"},
      {"<COMPONENT CLASS=\"TA\">\n<p>a</p><% if x then begin\n  y;\n</COMPONENT>\n", "3:5"},
      {"<COMPONENT CLASS=\"TA\"><% a; %></COMPONENT>\n<COMPONENT CLASS=\"TB\"><% b; "
       "%></COMPONENT>\n",
       "2:29"},
      {"<COMPONENT CLASS=\"TA\"><% a; %></COMPONENT>\n<p>main</p><% m; %>\n", "2:18"},
      {"<COMPONENT CLASS=\"TA\"><% a; %></COMPONENT>\n<COMPONENT CLASS=\"TB\">b</COMPONENT>\n",
       "none"},
      {"<COMPONENT CLASS=\"TA\"><METHOD NAME=\"M\"><% a; %></METHOD><p>x</p></COMPONENT>\n",
       "none"},
      {"<p>only markup</p>\n", "none"},
      {"", "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tpl);
    const std::string text = NormalizeLineBreaks(c.tpl);
    const UnitMap map = MapAndVerify("t", c.tpl);
    EXPECT_EQ(map.lines,
              static_cast<std::size_t>(std::count(map.unit.begin(), map.unit.end(), '\n')));
    std::string got = "none";
    if (map.lastLineCause) {
      const Position p = PositionAt(LineStarts(text), *map.lastLineCause);
      got = std::to_string(p.line) + ":" + std::to_string(p.column);
    }
    EXPECT_EQ(got, c.want);
  }
}

}  // namespace
}  // namespace qvr
