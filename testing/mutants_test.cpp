/*
 * Checks the mutant generator against small seeds whose mutants can be written out by hand, then
 * against the judge's own seeds on disk. The hand-written cases look up a mutant by kind,
 * description and full text, and compare the template index, touched lines and reach recorded with
 * it. Further tests cover pairing of Pascal blocks, line counting, and refusal of malformed seeds.
 * The disk seeds get only general checks, since their mutants are not listed here. The last test
 * covers the seeded draw: repeatable, without duplicates, and ending when candidates run out.
 */
#include "testing/mutants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "testing/programs.h"

namespace qvr::testing {
namespace {

// Templates are referred to by index: 0 is shop.tpl, 1 is cart.tpl. In shop.tpl each construct has
// a line of its own, so an expected line number names one construct: COMPONENT 1, VAR 2, METHOD 3,
// EVENT 4, WEBCOMPONENT 5, closing tag 6. TCart is declared in cart.tpl and placed by shop.tpl,
// while no template here places TShop; the cases on misspelt CLASS values depend on that
// difference. Changing a line here means changing the expected texts below.
const std::vector<SeedFile> kShop = {
    {"shop.tpl",
     "<COMPONENT CLASS=\"TShop\" PROPERTIES=\"Title:string\">\n"
     "<VAR>i: Integer</VAR>\n"
     "<METHOD NAME=\"OnCreate\"><% Title := 'x'; %></METHOD>\n"
     "<EVENT NAME=\"OnBuy\"/>\n"
     "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" FILE=\"cart\"/>\n"
     "</COMPONENT>\n"},
    {"cart.tpl", "<COMPONENT CLASS=\"TCart\"><p>cart</p></COMPONENT>\n"},
};

// The candidate of a kind whose change description begins so, with its text.
const Mutant* Find(const std::vector<Mutant>& mutants, std::string_view change,
                   std::string_view text) {
  // The description alone is not enough, as several places can give the same opening words, such
  // as a letter dropped from a NAME; the full text settles which one is meant. The result points
  // into the vector passed in, so the caller must keep that vector alive. Null means no candidate
  // matched.
  for (const Mutant& m : mutants) {
    if (m.change.starts_with(change) && m.text == text) return &m;
  }
  return nullptr;
}

// One expected mutant. The views refer to string literals, and change is only a prefix of the real
// description. Rows that leave out the last field expect a mutant within reach.
struct Case {
  std::string_view kind, change;
  std::size_t file;
  std::string_view text;
  std::vector<std::size_t> lines;
  bool outOfReach = false;
};

TEST(CandidateMutants, MakeTheChangeAndRecordTheLinesItTouched) {
  const Case cases[] = {
      {"closing-deleted",
       "</METHOD> deleted",
       0,
       "<COMPONENT CLASS=\"TShop\" PROPERTIES=\"Title:string\">\n<VAR>i: Integer</VAR>\n"
       "<METHOD NAME=\"OnCreate\"><% Title := 'x'; %>\n<EVENT NAME=\"OnBuy\"/>\n"
       "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" FILE=\"cart\"/>\n</COMPONENT>\n",
       {3}},
      // Moved: the place it left and the place it went.
      {"var-moved",
       "the component's VAR moved into a method",
       0,
       "<COMPONENT CLASS=\"TShop\" PROPERTIES=\"Title:string\">\n\n"
       "<METHOD NAME=\"OnCreate\"><VAR>i: Integer</VAR><% Title := 'x'; %></METHOD>\n"
       "<EVENT NAME=\"OnBuy\"/>\n<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" FILE=\"cart\"/>\n"
       "</COMPONENT>\n",
       {2, 3}},
      {"closing-swapped",
       "</VAR> and the next closing tag </METHOD> swapped",
       0,
       "<COMPONENT CLASS=\"TShop\" PROPERTIES=\"Title:string\">\n<VAR>i: Integer</METHOD>\n"
       "<METHOD NAME=\"OnCreate\"><% Title := 'x'; %></VAR>\n<EVENT NAME=\"OnBuy\"/>\n"
       "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" FILE=\"cart\"/>\n</COMPONENT>\n",
       {2, 3}},
      {"separator-dropped",
       "\":\" of PROPERTIES dropped",
       0,
       "<COMPONENT CLASS=\"TShop\" PROPERTIES=\"Titlestring\">\n<VAR>i: Integer</VAR>\n"
       "<METHOD NAME=\"OnCreate\"><% Title := 'x'; %></METHOD>\n<EVENT NAME=\"OnBuy\"/>\n"
       "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" FILE=\"cart\"/>\n</COMPONENT>\n",
       {1}},
      {"tag-end",
       "EVENT tag ends with \">\"",
       0,
       "<COMPONENT CLASS=\"TShop\" PROPERTIES=\"Title:string\">\n<VAR>i: Integer</VAR>\n"
       "<METHOD NAME=\"OnCreate\"><% Title := 'x'; %></METHOD>\n<EVENT NAME=\"OnBuy\">\n"
       "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" FILE=\"cart\"/>\n</COMPONENT>\n",
       {4}},
      // Within reach: a FILE, a CLASS a template declares and another places, a life-cycle name,
      // a name made that of another member.
      {"name-misspelt",
       "FILE value, a letter dropped",
       0,
       "<COMPONENT CLASS=\"TShop\" PROPERTIES=\"Title:string\">\n<VAR>i: Integer</VAR>\n"
       "<METHOD NAME=\"OnCreate\"><% Title := 'x'; %></METHOD>\n<EVENT NAME=\"OnBuy\"/>\n"
       "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" FILE=\"art\"/>\n</COMPONENT>\n",
       {5}},
      {"name-misspelt",
       "CLASS value, a letter dropped",
       1,
       "<COMPONENT CLASS=\"Cart\"><p>cart</p></COMPONENT>\n",
       {1}},
      {"name-misspelt",
       "NAME value, mistyped",
       0,
       "<COMPONENT CLASS=\"TShop\" PROPERTIES=\"Title:string\">\n<VAR>i: Integer</VAR>\n"
       "<METHOD NAME=\"OnCreatr\"><% Title := 'x'; %></METHOD>\n<EVENT NAME=\"OnBuy\"/>\n"
       "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" FILE=\"cart\"/>\n</COMPONENT>\n",
       {3}},
      {"duplicate-name",
       "name OnBuy made the same as Cart",
       0,
       "<COMPONENT CLASS=\"TShop\" PROPERTIES=\"Title:string\">\n<VAR>i: Integer</VAR>\n"
       "<METHOD NAME=\"OnCreate\"><% Title := 'x'; %></METHOD>\n<EVENT NAME=\"Cart\"/>\n"
       "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" FILE=\"cart\"/>\n</COMPONENT>\n",
       {4}},
      // Out of reach: a type, a name only Pascal uses, the host's class, an optional attribute
      // dropped, a VAR emptied.
      {"pascal-misspelt",
       "PROPERTIES value, a letter dropped",
       0,
       "<COMPONENT CLASS=\"TShop\" PROPERTIES=\"Title:strng\">\n<VAR>i: Integer</VAR>\n"
       "<METHOD NAME=\"OnCreate\"><% Title := 'x'; %></METHOD>\n<EVENT NAME=\"OnBuy\"/>\n"
       "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" FILE=\"cart\"/>\n</COMPONENT>\n",
       {1},
       true},
      {"name-misspelt",
       "NAME value, a letter dropped",
       0,
       "<COMPONENT CLASS=\"TShop\" PROPERTIES=\"Title:string\">\n<VAR>i: Integer</VAR>\n"
       "<METHOD NAME=\"OnCreate\"><% Title := 'x'; %></METHOD>\n<EVENT NAME=\"OnBy\"/>\n"
       "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" FILE=\"cart\"/>\n</COMPONENT>\n",
       {4},
       true},
      {"name-misspelt",
       "CLASS value, a letter doubled",
       0,
       "<COMPONENT CLASS=\"TShopp\" PROPERTIES=\"Title:string\">\n<VAR>i: Integer</VAR>\n"
       "<METHOD NAME=\"OnCreate\"><% Title := 'x'; %></METHOD>\n<EVENT NAME=\"OnBuy\"/>\n"
       "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" FILE=\"cart\"/>\n</COMPONENT>\n",
       {1},
       true},
      {"attribute-dropped",
       "PROPERTIES dropped",
       0,
       "<COMPONENT CLASS=\"TShop\">\n<VAR>i: Integer</VAR>\n"
       "<METHOD NAME=\"OnCreate\"><% Title := 'x'; %></METHOD>\n<EVENT NAME=\"OnBuy\"/>\n"
       "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" FILE=\"cart\"/>\n</COMPONENT>\n",
       {1},
       true},
      {"attribute-dropped",
       "FILE dropped",
       0,
       "<COMPONENT CLASS=\"TShop\" PROPERTIES=\"Title:string\">\n<VAR>i: Integer</VAR>\n"
       "<METHOD NAME=\"OnCreate\"><% Title := 'x'; %></METHOD>\n<EVENT NAME=\"OnBuy\"/>\n"
       "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\"/>\n</COMPONENT>\n",
       {5}},
      {"element-emptied",
       "VAR element emptied",
       0,
       "<COMPONENT CLASS=\"TShop\" PROPERTIES=\"Title:string\">\n<VAR></VAR>\n"
       "<METHOD NAME=\"OnCreate\"><% Title := 'x'; %></METHOD>\n<EVENT NAME=\"OnBuy\"/>\n"
       "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" FILE=\"cart\"/>\n</COMPONENT>\n",
       {2},
       true},
  };
  for (const Case& c : cases) {
    // Kept in a named variable because the pointer from Find refers to its elements.
    const std::vector<Mutant> candidates = CandidateMutants(c.kind, kShop);
    const Mutant* m = Find(candidates, c.change, c.text);
    // Has to stop the test, since the checks below dereference m.
    ASSERT_NE(m, nullptr) << c.kind << ": " << c.change;
    EXPECT_EQ(m->kind, c.kind);
    EXPECT_EQ(m->file, c.file) << c.change;
    EXPECT_EQ(m->lines, c.lines) << c.change;
    EXPECT_EQ(m->outOfReach, c.outOfReach) << c.change;
  }
}

// The kinds that read the Pascal of code blocks: every candidate of a small template.
TEST(CandidateMutants, ReadCodeBlocksAsTheirPascalStands) {
  // Three begins, of which two can be dropped. The begin after "if A" pairs with the end that
  // opens "end else begin", skipping the nested pair of "if B"; removing that end leaves two
  // spaces before else. The begin after "if B" pairs with "end;", whose semicolon goes too,
  // leaving an empty block. The begin after else closes in the last block, but its end comes after
  // other statements there, so it yields no candidate.
  const std::string_view text =
      "<% if A then begin %><p>a</p><% if B then begin %>b<% end; %><% end else begin %>"
      "<p><% Outputstream.write(Title); %></p><% Outputstream.write(X); Y; end; %>";
  const struct {
    std::string_view kind;
    std::vector<std::string_view> texts;
  } cases[] = {
      // Each begin with the end at depth zero that starts a later block.
      {"begin-end-dropped",
       {"<% if A then %><p>a</p><% if B then begin %>b<% end; %><%  else begin %>"
        "<p><% Outputstream.write(Title); %></p><% Outputstream.write(X); Y; end; %>",
        "<% if A then begin %><p>a</p><% if B then %>b<%  %><% end else begin %>"
        "<p><% Outputstream.write(Title); %></p><% Outputstream.write(X); Y; end; %>"}},
      // Only a block that writes one expression and does nothing else.
      {"expression-block",
       {"<% if A then begin %><p>a</p><% if B then begin %>b<% end; %><% end else begin %>"
        "<p><%= Title %></p><% Outputstream.write(X); Y; end; %>"}},
  };
  for (const auto& c : cases) {
    // Whole lists are compared, so an extra candidate, a missing one or a different order fails.
    // The views are copied to strings to give both sides the same type.
    std::vector<std::string> got, want(c.texts.begin(), c.texts.end());
    for (const Mutant& m : CandidateMutants(c.kind, {{"a.tpl", std::string(text)}}))
      got.push_back(m.text);
    EXPECT_EQ(got, want) << c.kind;
  }
}

TEST(CandidateMutants, CountLinesAsEditorsDo) {
  // A closing tag on the third line, after CR LF, LF and lone CR line breaks.
  for (const std::string_view eol : {"\r\n", "\n", "\r"}) {
    std::string text = "<COMPONENT CLASS=\"TA\">";
    text.append(eol).append("<p>a</p>").append(eol).append("</COMPONENT>").append(eol);
    const std::vector<Mutant> deleted = CandidateMutants("closing-deleted", {{"a.tpl", text}});
    // Exactly one, although the text also holds a closing p tag: plain HTML tags are not
    // candidates of this kind.
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].lines, std::vector<std::size_t>{3});
    EXPECT_EQ(LineOf(text, text.size() - 1), 3u);
  }
}

TEST(CandidateMutants, RefuseASeedThatIsNotWellFormed) {
  // In turn: a COMPONENT never closed, an EVENT never closed, an attribute value without quotes, a
  // code block without its end marker, and a closing tag without its ">".
  for (const std::string_view text :
       {"<COMPONENT CLASS=\"TA\"><p>a</p>", "<EVENT NAME=\"x\">",
        "<COMPONENT CLASS=TA></COMPONENT>", "<% x;", "<COMPONENT CLASS=\"TA\"></COMPONENT"}) {
    EXPECT_THROW(CandidateMutants("tag-case", {{"a.tpl", std::string(text)}}), SeedError) << text;
  }
  // The seed is well formed here, so the error can only come from the unknown kind.
  EXPECT_THROW(CandidateMutants("no-such-kind", kShop), SeedError);
}

// Reads each directory under judgeseeds as one seed made of its .tpl files. An entry there that is
// not a directory makes the inner iterator throw.
std::vector<std::vector<SeedFile>> JudgeSeeds() {
  std::vector<std::vector<SeedFile>> seeds;
  const fs::path root = fs::path(QVR_SOURCE_DIR) / "checker/judgeseeds";
  for (const auto& dir : fs::directory_iterator(root)) {
    std::vector<SeedFile> seed;
    for (const auto& e : fs::directory_iterator(dir.path())) {
      if (e.path().extension() == ".tpl")
        seed.push_back({e.path().filename().string(), ReadFile(e.path())});
    }
    // Directory iteration has no specified order, and Mutant::file is an index into this vector,
    // so sorting by name keeps the indexes stable. The seeds themselves stay unsorted, as the test
    // using them takes each one separately.
    std::sort(seed.begin(), seed.end(),
              [](const SeedFile& a, const SeedFile& b) { return a.name < b.name; });
    seeds.push_back(std::move(seed));
  }
  return seeds;
}

// Every kind has places in the judge's seeds, and every candidate there is a real change with
// its lines inside the mutant.
TEST(CandidateMutants, EveryKindChangesTheJudgesSeeds) {
  const std::vector<std::vector<SeedFile>> seeds = JudgeSeeds();
  ASSERT_FALSE(seeds.empty());
  for (const MutationKind& kind : MutationKinds()) {
    // Summed over all the seeds: a kind may find no place in one seed as long as another has one.
    std::size_t count = 0;
    for (const std::vector<SeedFile>& seed : seeds) {
      for (const Mutant& m : CandidateMutants(kind.name, seed)) {
        ++count;
        // Guards the indexing of seed on the next line.
        ASSERT_LT(m.file, seed.size());
        EXPECT_NE(m.text, seed[m.file].text) << m.change;
        // Must stop the test when empty, because back() on an empty vector is undefined.
        ASSERT_FALSE(m.lines.empty()) << m.change;
        // Lines are ascending, so checking the last one bounds them all. The limit is taken from
        // the mutant's text, since a change may add or remove line breaks.
        EXPECT_LE(m.lines.back(), LineOf(m.text, m.text.size())) << m.change;
      }
    }
    EXPECT_GT(count, 0u) << kind.name;
  }
}

TEST(SampleMutants, DrawsTheSameDistinctMutantsFromTheSameSeed) {
  const std::vector<Mutant> a = SampleMutants(kShop, 60, 7), b = SampleMutants(kShop, 60, 7);
  ASSERT_EQ(a.size(), 60u);
  // Keyed by template and text, not by kind, so two kinds that arrive at the same text in the same
  // template count as a duplicate.
  std::set<std::pair<std::size_t, std::string>> seen;
  std::set<std::string_view> kinds;
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].text, b[i].text);
    EXPECT_EQ(a[i].change, b[i].change);
    EXPECT_TRUE(seen.emplace(a[i].file, a[i].text).second) << a[i].change;
    kinds.insert(a[i].kind);
  }
  EXPECT_GT(kinds.size(), 10u) << "the kinds are drawn by weight, not one after another";
  // Another rngSeed must change the draw. Two texts are joined so that one mutant coming first in
  // both draws does not fail the test.
  EXPECT_NE(SampleMutants(kShop, 60, 8)[0].text + SampleMutants(kShop, 60, 8)[1].text,
            a[0].text + a[1].text);
  // A seed with fewer candidates than asked gives them all, once each.
  const std::vector<SeedFile> tiny = {{"t.tpl", "<VAR></VAR>"}};
  // Asking for far more than eleven bytes of template can yield shows that drawing ends once the
  // candidates are used up.
  const std::vector<Mutant> all = SampleMutants(tiny, 10000, 1);
  EXPECT_LT(all.size(), 10000u);
  EXPECT_GT(all.size(), 20u);
}

}  // namespace
}  // namespace qvr::testing
