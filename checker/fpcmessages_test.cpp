// fpc's lines read for the positions in generated units, and those positions written back.
#include "checker/fpcmessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qvr {
namespace {

// Each position found, as PATH|BASE|LINE|COLUMN (COLUMN "-" when none is given), "," between.
std::string Found(std::string_view line) {
  std::string out;
  for (const UnitPosition& p : FindUnitPositions(line)) {
    if (!out.empty()) out += ",";
    out += std::string(p.path) + "|" + std::string(p.base) + "|" + std::to_string(p.line) + "|" +
           (p.hasColumn ? std::to_string(p.column) : "-");
    // begin and path must agree: when the path is widened to the line's start, begin has to become
    // 0 with it. end is one past the closing ")".
    EXPECT_EQ(line.substr(p.begin, p.path.size()), p.path);
    EXPECT_EQ(line[p.end - 1], ')');
  }
  return out;
}

TEST(FindUnitPositions, Table) {
  struct Case {
    std::string_view line, want;
  };
  const Case cases[] = {
      {"QVR_WCshop.pas(12,3) Error: x", "QVR_WCshop.pas|shop|12|3"},
      {"QVR_WCshop.pas(53) Fatal: x", "QVR_WCshop.pas|shop|53|-"},
      {"QVR_WCshop.pas(6,0) Error: x", "QVR_WCshop.pas|shop|6|0"},
      {"pages/QVR_WCshop.old.pas(1,2) Hint: x", "pages/QVR_WCshop.old.pas|shop.old|1|2"},
      {"C:\\site\\QVR_WCshop.pas(1,2) Error: x", "C:\\site\\QVR_WCshop.pas|shop|1|2"},
      // A directory with a blank: the position the message begins with runs from the start.
      {"sp ace/QVR_WCshop.pas(6,2) Error: x", "sp ace/QVR_WCshop.pas|shop|6|2"},
      {"/tmp/my site/QVR_WCshop.pas(6,2) Warning: x", "/tmp/my site/QVR_WCshop.pas|shop|6|2"},
      // Elsewhere a blank ends the path.
      {"no line break at the end: QVR_WCshop.pas(34,1) Note: n", "QVR_WCshop.pas|shop|34|1"},
      {"said: sp ace/QVR_WCshop.pas(6,2) Error: x", "ace/QVR_WCshop.pas|shop|6|2"},
      {"sp ace/QVR_WCshop.pas(6,2) is no message", "ace/QVR_WCshop.pas|shop|6|2"},
      {"QVR_WCa.pas(1,2) Error: see (QVR_WCb.pas(3))", "QVR_WCa.pas|a|1|2,QVR_WCb.pas|b|3|-"},
      // Not a unit's position.
      {"shop.pas(1,2) Error: x", ""},
      {"Compiling QVR_WCshop.pas", ""},
      {"QVR_WCshop.pas(0,2) Error: x", ""},
      {"QVR_WCshop.pas(1,x) Error: x", ""},
      {"QVR_WCshop.pas(1,2 Error: x", ""},
      {"QVR_WCshop.pas(99999999999999999999,1) Error: x", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Found(c.line), c.want) << c.line;
}

TEST(FormatMappedPosition, KeepsWhetherFpcGaveAColumn) {
  // The first reference gives column 0 and the second none: column is 0 in both, and only
  // hasColumn tells them apart. So the template column 33 is printed for the first and dropped for
  // the second.
  const std::vector<UnitPosition> p = FindUnitPositions("QVR_WCs.pas(6,0) QVR_WCs.pas(6)");
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(FormatMappedPosition("s.tpl", p[0], 1, 33), "s.tpl(1,33)");
  EXPECT_EQ(FormatMappedPosition("s.tpl", p[1], 1, 33), "s.tpl(1)");
}

TEST(WithKeptPositions, PutsTheUnitsPositionAtTheMessagesEnd) {
  // The positions hold views into the line, which stay valid here because a string literal lives
  // as long as the program.
  const std::vector<UnitPosition> p = FindUnitPositions("QVR_WCs.pas(43,4) QVR_WCs.pas(43)");
  ASSERT_EQ(p.size(), 2u);
  // The line break is taken off first and put back after the added text, whether it is CR LF, a
  // lone LF or absent, so the unit's position stays on the message's line.
  EXPECT_EQ(WithKeptPositions(" Fatal: x\r\n", {p[0]}),
            " Fatal: x (QVR_WCs.pas:43:4: the unit's last line)\r\n");
  EXPECT_EQ(WithKeptPositions(" Fatal: x\n", {p[1]}),
            " Fatal: x (QVR_WCs.pas:43: the unit's last line)\n");
  EXPECT_EQ(WithKeptPositions(" Fatal: x", p),
            " Fatal: x (QVR_WCs.pas:43:4, QVR_WCs.pas:43: the unit's last line)");
  EXPECT_EQ(WithKeptPositions(" Fatal: x\n", {}), " Fatal: x\n");
}

}  // namespace
}  // namespace qvr
