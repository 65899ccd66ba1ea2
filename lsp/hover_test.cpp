/*
 * Compares hover texts and name help with expected wording, and the unit map read backwards with
 * the map it was made from. IndexOf maps and indexes the small templates, and HoverText gets that
 * index together with a Document of the raw text. NameHelp is called alone on short strings, with
 * no unit behind it. The last test needs the source tree, as it reads its templates from
 * directories under QVR_SOURCE_DIR.
 */
#include "lsp/hover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "checker/positions.h"
#include "generator/unitpath.h"
#include "testing/programs.h"
#include "testing/references.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

// The map and the line starts must come from the same normalized text, or the map's offsets would
// be looked up on the wrong lines.
UnitLinesIndex IndexOf(std::string_view base, std::string_view raw) {
  const std::string text = NormalizeLineBreaks(raw);
  return UnitLinesIndex(MapUnit(base, text), LineStarts(text));
}

TEST(HoverText, TheUnitLinesAPlaceBecomesUnderTheirRoutineAndTheGuideOnANameThere) {
  const std::string raw =
      "<COMPONENT CLASS=\"TShop\">\n<VAR>i: Integer</VAR>\n"
      "<p>Hi, it's <% Outputstream.write(IntToStr(i)); %></p>\n</COMPONENT>\n\n";
  const UnitLinesIndex index = IndexOf("shop", raw);
  const Document doc(raw);
  const std::string execute =
      "Becomes, in `QVR_WCshop.pas`:\n\n```pascal\n31   procedure TShop.Execute;\n    ...\n";
  struct Case {
    std::size_t line, byte;
    std::string want;
  };
  const Case cases[] = {
      {1, 6, execute + "33      i: Integer; \n```\n"},
      {2, 1, execute + "35   Outputstream.write('<p>Hi, it''s ');\n```\n"},
      {2, 15, execute + "36   Outputstream.write(IntToStr(i)); \n```\n"},
      {1, 1,
       "`VAR`: The local variables of the body it stands in, `Execute` or its method: each "
       "declaration gets a line of its own in the var section. Only a body's first `VAR` element "
       "counts.\n\n" +
           execute + "33      i: Integer; \n```\n"},
      {3, 3,
       "`COMPONENT`: A class derived from `TQVRObject`, named by `CLASS`: its body's markup and "
       "code blocks become `Execute`, and the tags in it declare the class's members."},
      {4, 0, ""},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> got =
        HoverText(doc, c.line, c.byte, &index, "QVR_WCshop.pas", true);
    EXPECT_EQ(got.value_or(""), c.want) << c.line << ":" << c.byte;
  }
  // A long line is shown by its start.
  const std::string wide =
      "<COMPONENT CLASS=\"TWide\">\n<p>" + std::string(500, 'w') + "</p>\n</COMPONENT>\n";
  const UnitLinesIndex wideIndex = IndexOf("wide", wide);
  // Of the 500 letters 176 are expected, then the dots that mark the cut.
  const std::string shown =
      HoverText(Document(wide), 1, 10, &wideIndex, "QVR_WCwide.pas", true).value_or("");
  EXPECT_NE(shown.find("  Outputstream.write('<p>" + std::string(176, 'w') + " ...\n"),
            std::string::npos)
      << shown;
  // Plain text for a client without Markdown: no fence, no backquotes.
  EXPECT_EQ(HoverText(doc, 2, 15, &index, "QVR_WCshop.pas", false).value(),
            "Becomes, in QVR_WCshop.pas:\n\n31   procedure TShop.Execute;\n    ...\n"
            "36   Outputstream.write(IntToStr(i)); \n");
}

TEST(NameHelp, TagsAndTheAttributesTheirTagReads) {
  struct Case {
    std::string_view text;
    std::size_t at;
    std::string_view starts;  // "" for no help
  };
  const Case cases[] = {
      {"<WEBCOMPONENT NAME=\"a\" FILE=\"cart\"/>", 3, "`WEBCOMPONENT`: A sub-component"},
      {"<WEBCOMPONENT NAME=\"a\" FILE=\"cart\"/>", 24, "`FILE` of `WEBCOMPONENT`: The base name"},
      {"<EVENT\n  RETURN = \"Boolean\"/>", 10, "`RETURN` of `EVENT`: The result type"},
      {"<COMPONENT CLASS=\"T\" PROPERTIES=\"a:b\">", 25, "`PROPERTIES` of `COMPONENT`"},
      {"<COMPONENT FILE=\"x\">", 12, ""},          // an attribute COMPONENT does not read
      {"<p CLASS=\"x\">", 4, ""},                  // markup's own attribute
      {"<COMPONENT CLASS=\"T\">CLASS=1", 23, ""},  // after the tag's end
      {"<method>", 2, ""},                         // not the generator's tag
      {"text", 1, ""},
  };
  for (const Case& c : cases) {
    const std::string help = NameHelp(c.text, c.at);
    // Every string starts with the empty one, so the cases without help need an exact comparison.
    if (c.starts.empty()) {
      EXPECT_EQ(help, "") << c.text;
    } else {
      EXPECT_TRUE(help.starts_with(c.starts)) << c.text << ": " << help;
    }
  }
}

// Read backwards, the map gives for each copy's place the unit line that holds the copy, and
// for a line's other places every line made from it: on every example and fixture.
TEST(UnitLinesIndex, GivesBackEveryLineTheMapTakesToTheTemplate) {
  const fs::path root = QVR_SOURCE_DIR;
  std::size_t copies = 0;
  for (const fs::path& dir : {root / "examples", root / "generator/testdata"}) {
    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.path().extension() != ".tpl") continue;
      const std::string text = NormalizeLineBreaks(testing::ReadFile(e.path()));
      const UnitMap map = MapUnit(BaseName(e.path().filename().string()), text);
      const std::vector<std::size_t> starts = LineStarts(text);
      // The index takes its map by value, so this copy keeps the origins that the loop below
      // walks.
      const UnitLinesIndex index(map, starts);
      for (const Origin& o : map.origins) {
        const Position p = PositionAt(starts, o.offset);
        // PositionAt counts lines and columns from 1, LinesAt from 0.
        const std::vector<std::size_t> lines = index.LinesAt(p.line - 1, p.column - 1);
        if (o.size > 0) {
          ++copies;
          // The binary search relies on LinesAt giving its lines in order.
          EXPECT_TRUE(std::binary_search(lines.begin(), lines.end(), o.line))
              << e.path() << " unit line " << o.line + 1;
        }
      }
    }
  }
  // Without this the test would pass when the directories hold no templates to read.
  EXPECT_GT(copies, 100u);
}

}  // namespace
}  // namespace qvr
