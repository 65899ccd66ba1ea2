#include "body/translator.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <span>
#include <string>

#include "scanner/strings.h"
#include "testing/builders.h"
#include "testing/randommarkup.h"
#include "testing/references.h"

namespace qvr {
namespace {

std::string Write(const std::string& line) { return " Outputstream.write('" + line + "');\r\n"; }
std::string Code(const std::string& line) { return line + "\r\n"; }

struct BodyCase {
  const char* what;
  std::string body;
  std::string expected;
};

TEST(TranslateBody, MarkupLinesWrittenCodeLinesCopied) {
  const BodyCase cases[] = {
      {"worked example", "<h1>Orders</h1>\r\n<% if Count = 0 then %><p>None</p>",
       Write("<h1>Orders</h1>") + Code(" if Count = 0 then ") + Write("<p>None</p>")},
      {"a block splits its line", "Total: <% WriteCount; %> items",
       Write("Total: ") + Code(" WriteCount; ") + Write(" items")},
      {"empty body", "", ""},
      {"blanks and line breaks only", " \r\n\t\r\n ", ""},
      {"markup lines are never wrapped", std::string(100, 'x') + "\r\n" + std::string(60, 'y'),
       Write(std::string(100, 'x')) + Write(std::string(60, 'y'))},
      {"apostrophes doubled in markup, kept in code", "don't <% s := 'x'; %>''",
       Write("don''t ") + Code(" s := 'x'; ") + Write("''''")},
      {"lines kept untrimmed", "<% \r\n  a := 1;  \r\n%>\r\n  <b>  </b> \t",
       Code("  a := 1;  ") + Write("  <b>  </b>")},
      {"unclosed block: all later lines are code", "a<% b\r\n\r\nc",
       Write("a") + Code(" b") + Code("c")},
      {"an empty block writes nothing", "<%%>a", Write("a")},
      // The "<" of "<%>" ends up alone on a markup line of its own.
      {"<%> leaves its < as markup", "a<%>b", Write("a") + Write("<") + Write("b")},
      {"a line that is not only a marker is content", "<% x %>\r\n %> y\r\n",
       Code(" x ") + Write(" %> y")},
  };
  for (const auto& c : cases) EXPECT_EQ(TranslateBody(c.body), c.expected) << c.what;
}

// Lines are written a block of sixteen at a time, their last characters as a block that
// overlaps the one before: an apostrophe anywhere, in a line of any length around the blocks,
// is doubled once.
TEST(TranslateBody, ApostrophesDoubledAtEveryPlaceOfALine) {
  for (const std::size_t size :
       {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 12u, 15u, 16u, 17u, 31u, 32u, 33u, 39u, 48u, 50u}) {
    for (std::size_t at = 0; at < size; ++at) {
      std::string line(size, 'x');
      line[at] = '\'';
      std::string doubled = line;
      doubled.insert(at, "'");
      EXPECT_EQ(TranslateBody(line), Write(doubled)) << size << " " << at;
      // Followed by a second one at every later place.
      for (std::size_t second = at + 1; second < size; ++second) {
        std::string two = line;
        two[second] = '\'';
        std::string both = two;
        both.insert(second, "'").insert(at, "'");
        ASSERT_EQ(TranslateBody(two), Write(both)) << size << " " << at << " " << second;
      }
    }
    const std::string quotes(size, '\'');
    EXPECT_EQ(TranslateBody("a" + quotes), Write("a" + quotes + quotes)) << size;
  }
}

TEST(TranslateBody, BlankAndMarkerOnlyLinesInBothStates) {
  // Blank lines are dropped in either state; a "%>" line in markup and a "<%" line in code
  // (neither of which the layout touches) change nothing.
  const std::string body = "a\r\n \t \r\n  %>  \r\nb<%\r\n\t\r\nc\r\n  <% \r\nd\r\n%>\r\n \r\ne";
  EXPECT_EQ(TranslateBody(body), Write("a") + Write("b") + Code("c") + Code("d") + Write("e"));
}

TEST(TranslateBody, DeclarationsCutOutWhereverTheyStand) {
  const BodyCase cases[] = {
      {"in markup, the lines around stay",
       "a<VAR>i: Integer</VAR>b\r\n<EVENT NAME=\"e\"/>\r\nc<TYPE>T = Byte;</TYPE>"
       "<CONST>k = 1;</CONST>d\r\n<METHOD NAME=\"m\">x</METHOD>",
       Write("ab") + Write("cd")},
      {"in a code block",
       "<% a;<VAR>i: Byte</VAR>\r\n<EVENT NAME=\"e\"/>b;<METHOD NAME=\"m\">x</METHOD>\r\n"
       "<TYPE>T = Byte;</TYPE><CONST>k = 1;</CONST> %>",
       Code(" a;") + Code("b;")},
      {"several of a kind, also in another case", "<var>1</var>a<VAR>2</VAR>b<VAR>3</VAR>",
       Write("ab")},
      // The VAR element goes first, so the method element found after it no longer ends at
      // the "</METHOD>" inside the VAR element.
      {"VAR inside a method is deleted before the method",
       "<METHOD NAME=\"m\">a<VAR>x</METHOD>y</VAR>b</METHOD>c", Write("c")},
      {"EVENT before METHOD", "<METHOD NAME=\"m\"><EVENT NAME=\"</METHOD>\"/>x</METHOD>y",
       Write("y")},
      // The markup cut falls where a VAR element ends and an EVENT tag begins: deleting both
      // leaves the line break the cut put between them.
      {"a line break between two deletions stays",
       "ab<VAR>" + std::string(26, 'v') + "</VAR><EVENT NAME=\"e\"/>xy<% a %>",
       Write("ab") + Write("xy") + Code(" a ")},
  };
  for (const auto& c : cases) EXPECT_EQ(TranslateBody(c.body), c.expected) << c.what;
}

// The translation cuts declarations out without laying the body out or copying it where no
// deletion can join new text; on random bodies, those where one can included, it must give
// what the rule computed literally gives.
TEST(TranslateBody, AgreesWithTheLiteralRuleOnRandomBodies) {
  std::mt19937 rng(20261226);
  for (int round = 0; round < 20000; ++round) {
    const std::string body = RandomMarkup(rng);
    ASSERT_EQ(TranslateBody(body), LiteralTranslateBody(body)) << body;
  }
  // Long bodies, so that markup runs are cut before code blocks.
  for (int round = 0; round < 300; ++round) {
    std::string body;
    while (body.size() < 1500) body += RandomMarkup(rng);
    ASSERT_EQ(TranslateBody(body), LiteralTranslateBody(body)) << body;
  }
}

// Declarations back to back are deleted as one run: what stands around the run decides whether
// a deletion can join new text; dense runs of one kind (thousands of empty VAR elements) are
// cut out in one pass too.
TEST(TranslateBody, RunsOfTouchingDeclarationsAgreeWithTheLiteralRule) {
  static constexpr std::string_view kDeclarations[] = {
      "<VAR></VAR>",          "<var>i: Byte</var>",  "<EVENT NAME=\"e\"/>", "<METHOD>m</METHOD>",
      "<TYPE>T=Byte;</TYPE>", "<CONST>k=1;</CONST>", "<VAR>x</VAR>"};
  std::mt19937 rng(20261227);
  for (int round = 0; round < 20000; ++round) {
    std::string body;
    for (int part = static_cast<int>(rng() % 4); part >= 0; --part) {
      body += RandomMarkup(rng).substr(0, rng() % 12);
      const std::string_view first = kDeclarations[rng() % std::size(kDeclarations)];
      for (int n = 1 + static_cast<int>(rng() % 5); n > 0; --n) {
        body += rng() % 2 == 0 ? first : kDeclarations[rng() % std::size(kDeclarations)];
      }
    }
    body += RandomMarkup(rng).substr(0, rng() % 12);
    ASSERT_EQ(TranslateBody(body), LiteralTranslateBody(body)) << body;
  }
  std::string dense;
  for (int i = 0; i < 20000; ++i) dense += "<VAR></VAR>";
  EXPECT_EQ(TranslateBody("a\r\n" + dense + "b<% c %>"), Write("a") + Write("b") + Code(" c "));
}

// What QVRCheck reads of a body: the lines with the translator's deletions, written out as the
// line pass writes them; nullopt where the translator follows the rule on a laid-out copy.
std::optional<std::string> WrittenFromLines(std::string_view body) {
  const std::string_view t = TrimView(body);
  BodyDeletions deletions;
  FindBodyDeletions(t, deletions);
  if (!deletions.exact) return std::nullopt;
  std::string out;
  ForEachBodyLine(t, deletions.deleted, deletions.opens,
                  [&](LineKind kind, std::span<const std::string_view> pieces) {
                    std::string line;
                    for (const std::string_view p : pieces) line.append(p);
                    if (kind == LineKind::kCode) out += Code(line);
                    if (kind != LineKind::kMarkup) return;
                    std::string doubled;
                    for (const char c : line) doubled.append(c == '\'' ? 2 : 1, c);
                    out += Write(doubled);
                  });
  return out;
}

TEST(BodyLines, WrittenAsTheLinePassWritesThemAreTheTranslation) {
  std::mt19937 rng(20261227);
  const auto agree = [](const std::string& body) {
    const std::optional<std::string> written = WrittenFromLines(body);
    return !written || *written == TranslateBody(body);
  };
  for (int round = 0; round < 20000; ++round) {
    const std::string body = RandomMarkup(rng);
    ASSERT_TRUE(agree(body)) << body;
  }
  for (int round = 0; round < 300; ++round) {
    std::string body;
    while (body.size() < 1500) body += RandomMarkup(rng);
    ASSERT_TRUE(agree(body)) << body;
  }
  // Dense in markers: every place of them kept, and the lines still the translation.
  std::string dense;
  for (int i = 0; i < 2000; ++i) {
    dense += i % 7 == 0 ? "a <var>x</var>\r\n" : i % 5 == 0 ? "<%x%>\r\n" : "<VAR></VAR>\r\n";
  }
  ASSERT_TRUE(agree(dense));
  EXPECT_TRUE(WrittenFromLines(dense).has_value());
}

// Code blocks back to back are taken a block at a time: one-line codes, the codes that are
// blank, a marker or hold a line break or a NUL, and declarations near them must still give
// what the rule gives, in the translation and in what QVRCheck reads.
TEST(BodyLines, CodeBlocksBackToBackAgreeWithTheLiteralRule) {
  static constexpr std::string_view kCodes[] = {"x",
                                                "",
                                                " ",
                                                "ab",
                                                "<%",
                                                "%",
                                                ">",
                                                "'",
                                                "a b",
                                                "12345678",
                                                "123456789",
                                                "x\r\ny",
                                                "\r",
                                                "\t",
                                                "<VAR>v</VAR>",
                                                std::string_view("a\0b", 3)};
  std::mt19937 rng(20261228);
  for (int round = 0; round < 5000; ++round) {
    std::string body = rng() % 2 == 0 ? "" : RandomMarkup(rng).substr(0, rng() % 8);
    for (int n = 1 + static_cast<int>(rng() % 12); n > 0; --n) {
      body.append("<%").append(kCodes[rng() % std::size(kCodes)]).append("%>");
      if (rng() % 8 == 0) body += RandomMarkup(rng).substr(0, rng() % 6);
    }
    if (rng() % 4 == 0) body += "<%x";  // never closed
    ASSERT_EQ(TranslateBody(body), LiteralTranslateBody(body)) << body;
    const std::optional<std::string> written = WrittenFromLines(body);
    ASSERT_TRUE(!written || *written == TranslateBody(body)) << body;
  }
}

// What the checker's line walk gives of a body t: its deletions found by the body's own walk
// (places null) or from the places its component's walk collected.
std::string CheckersLines(std::string_view t, const BodyPlaces* places, bool join = false) {
  BodyDeletions d;
  if (places != nullptr) {
    FindBodyDeletions(t, *places, d, join);
  } else {
    FindBodyDeletions(t, d);
  }
  std::string out = d.exact ? "exact\n" : "literal\n";
  for (const std::size_t f : d.foldedVars) out += "folded " + std::to_string(f) + "\n";
  const auto visit = [&](LineKind kind, std::span<const std::string_view> pieces) {
    out += std::to_string(static_cast<int>(kind));
    for (const std::string_view p : pieces) out.append("|").append(p);
    out += "\n";
  };
  if (places != nullptr) {
    ForEachBodyLine(t, d.deleted, (*places)[8], visit);
  } else {
    ForEachBodyLine(t, d.deleted, d.opens, visit);
  }
  return out;
}

// QVRCheck takes a component body's places from the component's walk, rebased to the trimmed
// content: the deletions and lines are those of the body's own walk; with the declarations that
// touch joined, the lines are the same.
TEST(BodyLines, PlacesFromTheComponentWalkGiveWhatTheBodysOwnWalkGives) {
  std::mt19937 rng(20261226);
  for (int round = 0; round < 4000; ++round) {
    std::string body = round % 3 == 0 ? " \r\n" : "";
    while (body.size() < (round % 2 == 0 ? 40U : 900U)) body += RandomMarkup(rng);
    if (round % 4 == 1) {  // no code block, and declarations that touch: joined
      for (std::size_t at = body.find("<%"); at != std::string::npos; at = body.find("<%", at)) {
        body[at + 1] = '_';
      }
      body.insert(body.size() / 2, "<VAR>a</VAR><VAR></VAR><METHOD NAME=\"M\"></METHOD>");
    }
    const std::string component = "<COMPONENT CLASS=\"T\">" + body + "\r\n</COMPONENT>";
    ComponentIndex index;
    IndexComponent(component, Section::kUnitWhole, index);
    const std::string_view t = TrimView(WholeComponentContent(component));
    const BodyPlaces places = RebasedBodyPlaces(index, t);
    const std::string lines = CheckersLines(t, nullptr);
    ASSERT_EQ(CheckersLines(t, &places), lines) << component;
    ASSERT_EQ(CheckersLines(t, &places, true), lines) << component;
  }
}

// The former walk of the checker took each kind's list from the whole body, so a METHOD
// marker inside a VAR element, which the translator no longer sees, cut text out of the page.
TEST(BodyLines, TakeEachKindFromWhatTheEarlierKindsLeft) {
  const std::string body = "<VAR>x<METHOD NAME=\"a\"></VAR>word\r\nmore</METHOD>";
  EXPECT_EQ(TranslateBody(body), Write("word") + Write("more</METHOD>"));
  EXPECT_EQ(WrittenFromLines(body), TranslateBody(body));
}

// The loop test is judged in the same pass as the entries: those past the last VAR marker in
// exact case are taken on trust and given back, and a seam between them that could join new
// text (the "<" before, the "V" after the folded element) does not count against the body.
TEST(BodyLines, EntriesPastTheLastExactMarkerAreGivenBack) {
  const std::string body = "<VAR>1</VAR>a<<var>2</var>V";
  EXPECT_EQ(TranslateBody(body), Write("a<<var>2</var>V"));
  BodyDeletions deletions;
  FindBodyDeletions(body, deletions);
  EXPECT_TRUE(deletions.exact);
  EXPECT_EQ(deletions.deleted.size(), 1U);
  EXPECT_TRUE(deletions.foldedVars.empty());
  // The same seam inside the loop does count: the rule is followed on a laid-out copy.
  const std::string inside = "<VAR>1</VAR>a<<var>2</var>V<VAR>3</VAR>";
  FindBodyDeletions(inside, deletions);
  EXPECT_FALSE(deletions.exact);
  EXPECT_EQ(deletions.foldedVars, std::vector<std::size_t>{14});
  EXPECT_EQ(TranslateBody(inside), LiteralTranslateBody(inside));
}

}  // namespace
}  // namespace qvr
