/*
 * Runs the attribute checks on small tags and templates and compares what comes out. The first
 * test pins how a tag is split into written attributes, and the second sets the values derived
 * from that split against the generator's own reading on thousands of random tags. The remaining
 * tests are tables for ExpectOutputs, each row a template with the findings expected for it as
 * text, so wording, position, severity and order are all pinned. An empty expected text stands for
 * a template with no findings. A change to a message or to the place it points at therefore has to
 * be made in the rows here as well.
 */
#include "checker/attributes.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "scanner/tagscanner.h"
#include "testing/checking.h"

namespace qvr {
namespace {

using testing::ExpectOutputs;
using Form = WrittenAttribute::Form;

// One tag holds an example of each Form, so a form that is taken for another shows up at its own
// index.
TEST(ReadAttributes, TakesEachAsWritten) {
  // The names and values are views into the tag text. They stay valid after the call because a
  // string literal lives as long as the program; a temporary std::string here would leave them
  // dangling.
  const std::vector<WrittenAttribute> got =
      ReadAttributes(R"(<EVENT NAME="a" PARAMS = "b" RETURN='c' X=d Y "e"/>)", Tag::kEvent);
  // Has to stop the test rather than only note a failure: the loop below indexes want by got's
  // size, and a longer result would run past its six entries, while a shorter one would break the
  // fixed indexes after the loop.
  ASSERT_EQ(got.size(), 6u);
  const std::pair<std::string_view, Form> want[] = {
      {"NAME", Form::kGood},           {"PARAMS", Form::kBlanksAroundEquals},
      {"RETURN", Form::kSingleQuoted}, {"X", Form::kUnquoted},
      {"Y", Form::kNoValue},           {"", Form::kStrayValue}};
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].name, want[i].first) << i;
    EXPECT_EQ(got[i].form, want[i].second) << i;
  }
  // Values come without their quotes, whether double, single or none at all, and the unquoted one
  // ends before the blank that follows it. Index 4 is left out because Y is a name alone.
  EXPECT_EQ(got[0].value, "a");
  EXPECT_EQ(got[1].value, "b");
  EXPECT_EQ(got[2].value, "c");
  EXPECT_EQ(got[3].value, "d");
  EXPECT_EQ(got[5].value, "e");
}

// What the checker tells from the written attributes is what the generator reads, on tags of
// well-written attributes with names that end in a known one, in any case, damaged at random.
TEST(ReadAsWritten, AgreesWithTheGeneratorsReading) {
  // A fixed seed repeats the same tags from run to run of one build. The standard does not fix how
  // uniform_int_distribution maps the engine's numbers, so another library may draw other tags;
  // the expectations hold for whatever is drawn.
  std::mt19937 rng(20261225);
  // XNAME and .NAME contain "NAME=" once written out, which a search for the bare name also finds.
  // AME becomes a known name when the damage puts an "N" before it.
  const std::array<std::string_view, 10> names = {
      "NAME", "name", "XNAME", "PARAMS", "Params", "PARAMETERS", "RETURN", "AME", ".NAME", "R"};
  // Each piece breaks a tag in its own way: a blank can part a name from its "=", a lone quote
  // shifts the pairing of all quotes after it, ">" can end the tag early, and "AME=" after an "N"
  // makes a second "NAME=".
  const std::array<std::string_view, 9> damage = {" ", "=", "\"",   "'",   "/",
                                                  "N", ">", "AME=", "\"\""};
  // Draws from 0 to n - 1. n must not be 0, since n - 1 would wrap round to the largest size_t.
  const auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
  };
  std::size_t told = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string tag = "<EVENT";
    const std::size_t count = pick(4);
    for (std::size_t a = 0; a < count; ++a) {
      // In about one case of three the blank is missing, so the name is written right onto the
      // closing quote before it, or onto the tag name if it is the first attribute.
      if (pick(3) != 0) tag += ' ';
      tag.append(names[pick(names.size())]).append("=\"");
      // A value is zero to three copies of one character, so empty values occur too, and "<" and
      // "%" put the beginnings of markup inside quotes.
      tag.append(std::string(pick(4), "vx<%"[pick(4)])).append("\"");
    }
    // Damages about one tag in three. The position runs from 6, just after "<EVENT", to
    // tag.size(), the end: a tag of 14 characters gives pick(9) + 6, which is 6 to 14. The tag
    // name is never split, and insert, which throws for a position past the end, never gets one.
    if (pick(3) == 0) tag.insert(pick(tag.size() - 5) + 6, damage[pick(damage.size())]);
    // Added after the damage, so the closing "/>" itself is always whole, though an inserted ">"
    // may stand before it.
    tag += "/>";
    const std::string_view opening = OpeningTag(tag, "EVENT");
    if (opening.empty()) continue;
    const std::vector<WrittenAttribute> written = ReadAttributes(opening, Tag::kEvent);
    std::array<std::string_view, kSignatureAttributes.size()> fromWritten, generators;
    // A refusal is a permitted answer for a tag the written attributes cannot settle, so it is no
    // failure, but such a tag is not counted either.
    if (!ReadAsWritten(opening, written, kSignatureAttributes, fromWritten)) continue;
    ++told;
    // This is the scanner's overload, which reads the tag text itself and serves as the reference;
    // the call above with a Tag is the one that splits the tag into written attributes.
    ReadAttributes(opening, kSignatureAttributes, generators);
    for (std::size_t k = 0; k < generators.size(); ++k) {
      // Compares addresses, not characters: both results must point at the same place in the tag.
      // With NAME="x" NAME="x", taking the second value instead of the first would pass a
      // comparison of text but fails here.
      EXPECT_EQ(fromWritten[k].data(), generators[k].data()) << tag << " " << k;
      EXPECT_EQ(fromWritten[k].size(), generators[k].size()) << tag << " " << k;
    }
  }
  // Without this floor, a ReadAsWritten that refused every tag would pass, as no comparison would
  // ever run. At least a quarter of the 20000 rounds must get that far.
  EXPECT_GT(told, 5000u);  // the tags it tells cover the cases
}

TEST(AttributeSyntax, Table) {
  // The generator passes over one character after "=" and reads up to the next double quote. So
  // NAME=OnBuy RETURN="Boolean" loses its "O" and gives "nBuy RETURN=", which the message quotes.
  // Where a closing quote is forgotten, the finding stands at the place it belongs: column 41 is
  // the blank right after OnBuy, not the start of the value.
  ExpectOutputs({
      {"<COMPONENT CLASS = \"TA\">x</COMPONENT>\n",
       "page.tpl:1:12: error: blanks around \"=\": the generator reads CLASS as nothing; write "
       "CLASS=\"TA\" [attribute-syntax]\n"},
      {"<COMPONENT CLASS=\"TA\"><EVENT NAME='OnBuy'/></COMPONENT>\n",
       "page.tpl:1:30: error: NAME is in single quotes: the generator reads double quotes only, "
       "so NAME reads as nothing; write NAME=\"OnBuy\" [attribute-syntax]\n"},
      {"<COMPONENT CLASS=\"TA\"><EVENT NAME=OnBuy RETURN=\"Boolean\"/></COMPONENT>\n",
       "page.tpl:1:30: error: the value of NAME is not quoted: the generator reads it as "
       "\"nBuy RETURN=\"; write NAME=\"OnBuy\" [attribute-syntax]\n"},
      {"<COMPONENT CLASS=\"TA\"><METHOD NAME>x</METHOD></COMPONENT>\n",
       "page.tpl:1:31: error: NAME has no value: write NAME=\"...\" [attribute-syntax]\n"},
      {"<COMPONENT CLASS=\"TA\"><EVENT NAME=\"OnBuy\" \"x\"/></COMPONENT>\n",
       "page.tpl:1:43: warning: a value without an attribute name, which the generator ignores: "
       "is a name or an \"=\" missing? [attribute-syntax]\n"},
      // A forgotten closing quote: the value runs on into the next attribute.
      {"<COMPONENT CLASS=\"TA\"><EVENT NAME=\"OnBuy PARAMS=\"a: Integer\"/></COMPONENT>\n",
       "page.tpl:1:41: error: the value of NAME runs on into \"PARAMS=\": a closing double quote "
       "is missing before it [attribute-syntax]\n"},
      {"<COMPONENT CLASS=\"TA PROPERTIES=\"Count:Integer\">x</COMPONENT>\n",
       "page.tpl:1:21: error: the value of CLASS runs on into \"PROPERTIES=\": a closing double "
       "quote is missing before it [attribute-syntax]\n"},
  });
}

TEST(AttributeShadowed, Table) {
  // In the second row "NAME=" is first found inside the value of PARAMETERS. The character passed
  // over is then that value's closing quote, and reading goes on to the next quote, which gives "
  // NAME=". The finding points at the attribute that loses its value, column 49; in the last row
  // no CLASS is written, so it points at the text read instead.
  ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\"><WEBCOMPONENT FILENAME=\"x\" NAME=\"Cart\" CLASS=\"TC\"/>"
       "</COMPONENT>\n",
       "page.tpl:1:50: error: NAME is read from the \"NAME=\" inside the name FILENAME, as \"x\": "
       "the generator finds an attribute's name anywhere in the tag; write NAME before FILENAME "
       "[attribute-shadowed]\n"},
      {"<COMPONENT CLASS=\"TA\"><EVENT PARAMETERS=\"NAME=\" NAME=\"OnBuy\"/></COMPONENT>\n",
       "page.tpl:1:49: error: NAME is read from the \"NAME=\" inside the value of PARAMETERS, as "
       "\" NAME=\": the generator finds an attribute's name anywhere in the tag; write NAME "
       "before PARAMETERS [attribute-shadowed]\n"},
      // The character after "=" is passed over, here the CR of a line break: the value begins
      // on its LF, which is shown on the line it ends, at the CR.
      {"<COMPONENT X=\"CLASS=\nT A\">x</COMPONENT>\n",
       "page.tpl:1:12: warning: COMPONENT has no attribute X: the generator ignores it "
       "[unknown-attribute]\n"
       "page.tpl:1:21: error: CLASS is read from the \"CLASS=\" inside the value of X, as "
       "\"\\nT A\": the generator finds an attribute's name anywhere in the tag; write CLASS "
       "before X [attribute-shadowed]\n"
       "page.tpl:1:21: error: CLASS \"\\nT A\" is no Pascal identifier: use letters, digits and "
       "\"_\" only, beginning with a letter [invalid-name]\n"},
  });
}

TEST(UnknownAttribute, Table) {
  // A name that resembles no known attribute, such as id, gets a warning without a suggestion, and
  // a VAR tag has a wording of its own because it has no attributes to suggest.
  ExpectOutputs({
      // A slip of an attribute the generator reads drops its value from the unit.
      {"<COMPONENT CLASS=\"TA\"><METHOD NAME=\"Add\" PARAMETER=\"a: Integer\" RETURNS=\"Integer\">"
       "</METHOD></COMPONENT>\n",
       "page.tpl:1:42: error: METHOD has no attribute PARAMETER: did you mean PARAMETERS? The "
       "generator ignores it, so its value is not in the unit [unknown-attribute]\n"
       "page.tpl:1:65: error: METHOD has no attribute RETURNS: did you mean RETURN? The "
       "generator ignores it, so its value is not in the unit [unknown-attribute]\n"},
      // Beside the attribute it is a slip of, it drops nothing.
      {"<COMPONENT CLASS=\"TA\"><EVENT NAME=\"OnA\" RETURN=\"Integer\" "
       "RETURNS=\"x\"/></COMPONENT>\n",
       "page.tpl:1:58: warning: EVENT has no attribute RETURNS: did you mean RETURN? The "
       "generator ignores it [unknown-attribute]\n"},
      {"<COMPONENT CLASS=\"TA\" id=\"main\"><VAR x=\"1\">i: Integer</VAR></COMPONENT>\n",
       "page.tpl:1:23: warning: COMPONENT has no attribute id: the generator ignores it "
       "[unknown-attribute]\n"
       "page.tpl:1:38: warning: VAR has no attribute x: a VAR tag takes no attributes, so it is "
       "ignored [unknown-attribute]\n"},
      // Attribute names ignore case, as the generator reads them.
      {"<COMPONENT class=\"TA\" Properties=\"Count:Integer\">x</COMPONENT>\n", ""},
  });
}

TEST(DuplicateAttribute, Table) {
  // The note follows its warning although it points further left, at column 12 against 23: a note
  // stays with its finding and is not sorted by position on its own.
  ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\" CLASS=\"TB\">x</COMPONENT>\n",
       "page.tpl:1:23: warning: CLASS is given twice: the generator reads the first one "
       "[duplicate-attribute]\n"
       "page.tpl:1:12: note: the first CLASS\n"},
  });
}

TEST(MissingAttribute, Table) {
  // A misspelt CLAS gives a single finding, not an unknown attribute and a missing one, and its
  // value is carried into the suggested text. A tag without the attribute is reported at its tag
  // name, while an empty NAME="" is reported at the attribute, hence column 80 for the EVENT.
  ExpectOutputs({
      {"<COMPONENT><p>Nameless</p></COMPONENT>\n",
       "page.tpl:1:2: error: COMPONENT tag has no CLASS: the class gets no name, which does not "
       "compile; write CLASS=\"TName\" [missing-attribute]\n"},
      {"<COMPONENT CLAS=\"TA\">x</COMPONENT>\n",
       "page.tpl:1:12: error: COMPONENT tag has CLAS where CLASS is needed: the class gets no "
       "name, which does not compile; write CLASS=\"TA\" [missing-attribute]\n"},
      {"<COMPONENT CLASS=\"TA\"><WEBCOMPONENT CLASS=\"TC\"/><WEBCOMPONENT NAME=\"C\"/>"
       "<EVENT NAME=\"\"/><METHOD>x</METHOD></COMPONENT>\n",
       "page.tpl:1:24: error: WEBCOMPONENT tag has no NAME: its field is named \"f\" alone; write "
       "NAME=\"Name\" [missing-attribute]\n"
       "page.tpl:1:50: error: WEBCOMPONENT tag has no CLASS: its field gets no type, which does "
       "not compile; write CLASS=\"TName\" [missing-attribute]\n"
       "page.tpl:1:80: error: EVENT tag has an empty NAME: the event and its type get no name, "
       "which does not compile; write NAME=\"Name\" [missing-attribute]\n"
       "page.tpl:1:90: error: METHOD tag has no NAME: the method gets no name, which does not "
       "compile; write NAME=\"Name\" [missing-attribute]\n"},
  });
}

TEST(InvalidName, Table) {
  // Positions here are those of the value's first character, inside the quotes. A replacement is
  // offered only where trimming blanks gives a good name; "T-A" and "begin" get the rule or the
  // reason instead. The blank in RETURN=" Boolean" draws no finding, since a type is not held to
  // the rule for names.
  ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\"><EVENT NAME=\" OnPay\" RETURN=\" Boolean\"/></COMPONENT>\n",
       "page.tpl:1:36: error: NAME \" OnPay\" is no Pascal identifier: values are copied into "
       "the unit as written, blanks too; write NAME=\"OnPay\" [invalid-name]\n"},
      {"<COMPONENT CLASS=\"T-A\">x</COMPONENT>\n",
       "page.tpl:1:19: error: CLASS \"T-A\" is no Pascal identifier: use letters, digits and "
       "\"_\" only, beginning with a letter [invalid-name]\n"},
      {"<COMPONENT CLASS=\"TA\"><METHOD NAME=\"begin\"></METHOD></COMPONENT>\n",
       "page.tpl:1:37: error: NAME \"begin\" is no Pascal identifier: it is a reserved word; "
       "choose another name [invalid-name]\n"},
      // A sub-component's class may be qualified by its unit.
      {"<COMPONENT CLASS=\"TA\"><WEBCOMPONENT NAME=\"C\" CLASS=\"Carts.TCart\"/></COMPONENT>\n",
       ""},
  });
}

TEST(RunawayTag, Table) {
  // Where a tag ends depends on its kind. TYPE and METHOD end at the first ">", here those of
  // "</TYPE>" and "%>". EVENT is self-closing and ends at the first "/>", so it passes the ">" of
  // both "<p>" and "</p>" and stops only in "<br/>", at column 14. Each error carries two notes,
  // the first where foreign markup begins and the second where the tag ends.
  ExpectOutputs({
      // Its ">" (or "/>") lost, the tag runs on into the markup after it.
      {"<COMPONENT CLASS=\"TA\">\n"
       "<TYPE\n"
       "TMode = (mA, mB);</TYPE>\n"
       "<METHOD NAME=\"M\" PARAMETERS=\"a: Integer\"\n"
       "<% x := a; %></METHOD>\n"
       "<EVENT NAME=\"OnBuy\"\n"
       "<p>Buy</p><br/>\n"
       "</COMPONENT>\n",
       "page.tpl:2:1: error: TYPE tag runs on into the markup after it, which the generator "
       "reads as part of the tag; the content begins after it: is its \">\" or a double quote "
       "missing? [runaway-tag]\n"
       "page.tpl:3:18: note: the tag takes in the markup from here\n"
       "page.tpl:3:24: note: the generator's tag ends here\n"
       "page.tpl:4:1: error: METHOD tag runs on into the markup after it, which the generator "
       "reads as part of the tag; the content begins after it: is its \">\" or a double quote "
       "missing? [runaway-tag]\n"
       "page.tpl:5:1: note: the tag takes in the markup from here\n"
       "page.tpl:5:13: note: the generator's tag ends here\n"
       "page.tpl:6:1: error: EVENT tag runs on into the markup after it, which the generator "
       "reads as part of the tag and cuts out of the page: is its \"/>\" or a double quote "
       "missing? [runaway-tag]\n"
       "page.tpl:7:1: note: the tag takes in the markup from here\n"
       "page.tpl:7:14: note: the generator's tag ends here\n"},
      // A "<" inside a value, in a type or a Pascal string, is the value's own.
      {"<COMPONENT CLASS=\"TA\"><METHOD NAME=\"M\" PARAMETERS=\"a: TList<Integer>; const t: "
       "string = '<p>'\"></METHOD></COMPONENT>\n",
       ""},
  });
}

TEST(AttributeSyntax, QuotesInsideAndNamesWrittenOn) {
  ExpectOutputs({
      // A closing quote moved into the value: the generator reads the value up to it.
      {"<COMPONENT CLASS=\"TA\"><EVENT NAME=\"OnRende\"r PARAMS=\"const Title: "
       "string\"/></COMPONENT>\n",
       "page.tpl:1:44: error: the closing quote of NAME stands before \"r\", so the generator "
       "reads NAME as \"OnRende\"; put the quote after \"r\" [attribute-syntax]\n"},
      // Written on without a blank after a whole value, an attribute is read all the same.
      {"<COMPONENT CLASS=\"TA\"><EVENT NAME=\"OnBuy\"RETURN=\"Boolean\"/></COMPONENT>\n", ""},
      // A FILE the generator does not read costs nothing when another tag names its unit.
      {"<COMPONENT CLASS=\"TA\">\n"
       "<WEBCOMPONENT NAME=\"A\" CLASS=\"TC\" FILE=\"cart\"/>\n"
       "<WEBCOMPONENT NAME=\"B\" CLASS=\"TC\" FILE = \"cart\"/>\n"
       "<WEBCOMPONENT NAME=\"C\" CLASS=\"TC\" FLIE=\"cart\"/>\n"
       "</COMPONENT>\n",
       "page.tpl:3:35: warning: blanks around \"=\": the generator reads FILE as nothing; write "
       "FILE=\"cart\" [attribute-syntax]\n"
       "page.tpl:4:35: warning: WEBCOMPONENT has no attribute FLIE: did you mean FILE? The "
       "generator ignores it [unknown-attribute]\n"},
  });
}

TEST(AttributeShadowed, AsMeant) {
  // Neither tag writes the attribute that is read, so both findings point at the value taken,
  // columns 20 and 48. CCLASS brings no further finding for a missing CLASS, because the generator
  // does get "TA" from it.
  ExpectOutputs({
      // Read as meant from a name one letter longer; from another name, not.
      {"<COMPONENT CCLASS=\"TA\"><WEBCOMPONENT FILENAME=\"x\" CLASS=\"TA\"/></COMPONENT>\n",
       "page.tpl:1:20: warning: CLASS is read from the \"CLASS=\" inside the name CCLASS, as "
       "\"TA\", which seems meant: the generator finds an attribute's name anywhere in the tag; "
       "write CLASS [attribute-shadowed]\n"
       "page.tpl:1:48: error: NAME is read from the \"NAME=\" inside the name FILENAME, as "
       "\"x\": the generator finds an attribute's name anywhere in the tag; write NAME before "
       "FILENAME [attribute-shadowed]\n"},
  });
}

TEST(InvalidName, BlanksAroundNames) {
  // The same leading blank is an error for the EVENT and a warning for the METHOD, so severity
  // depends on where the unit puts the name. A trailing blank, as in "Sub ", only widens the space
  // after the name. Each suggestion shows the trimmed name.
  ExpectOutputs({
      // Blanks around a class or after a name compile; before a field's name they do not.
      {"<COMPONENT CLASS=\" TA \">\n"
       "<WEBCOMPONENT NAME=\"Sub \" CLASS=\" TA\"/>\n"
       "<EVENT NAME=\" OnPay\"/>\n"
       "<METHOD NAME=\" Total\">x</METHOD>\n"
       "</COMPONENT>\n",
       "page.tpl:1:19: warning: CLASS \" TA \" has blanks around its name, which the unit "
       "copies as written; it compiles, but write CLASS=\"TA\" [invalid-name]\n"
       "page.tpl:2:21: warning: NAME \"Sub \" has blanks around its name, which the unit copies "
       "as written; it compiles, but write NAME=\"Sub\" [invalid-name]\n"
       "page.tpl:2:34: warning: CLASS \" TA\" has blanks around its name, which the unit copies "
       "as written; it compiles, but write CLASS=\"TA\" [invalid-name]\n"
       "page.tpl:3:14: error: NAME \" OnPay\" is no Pascal identifier: values are copied into "
       "the unit as written, blanks too; write NAME=\"OnPay\" [invalid-name]\n"
       "page.tpl:4:15: warning: NAME \" Total\" has blanks around its name, which the unit "
       "copies as written; it compiles, but write NAME=\"Total\" [invalid-name]\n"},
  });
}

}  // namespace
}  // namespace qvr
