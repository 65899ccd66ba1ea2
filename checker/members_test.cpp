/*
 * Checks the member checks in two ways. The first test builds a component from template text, runs
 * CheckComponentMembers with a place to hand its reads to, and reads the same tags a second time
 * through OpeningTag, ReadAttributes and ReadSignature, expecting both to point at the same
 * characters. The other tests are tables for ExpectOutputs that pair a template with the
 * diagnostics expected for it, down to line, column, wording and rule name. A change to a message,
 * or to the place a finding points at, therefore has to be made in these tables too.
 */
#include "checker/members.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "checker/bodies.h"
#include "scanner/tagscanner.h"
#include "scanner/vocabulary.h"
#include "sections/signature.h"
#include "testing/checking.h"

namespace qvr {
namespace {

using testing::ExpectOutputs;

// The same view of the text, not only the same characters: the checks compare places.
void ExpectSameView(std::string_view got, std::string_view want, const std::string& what) {
  // On two const char pointers EXPECT_EQ compares the addresses, not the characters. Two
  // attributes with equal values at different places in the tag therefore count as different here.
  EXPECT_EQ(got.data(), want.data()) << what;
  // The start alone is not enough: a value that begins at the right place but ends at the wrong
  // quote would pass the check above.
  EXPECT_EQ(got.size(), want.size()) << what;
}

// What the member checks hand on of each tag is what the generator's own reading gives: the
// opening tag, the signature ReadSignature reads, a sub-component's known attributes.
TEST(MemberTagsRead, AreWhatTheGeneratorReads) {
  // The three texts hold one EVENT, one WEBCOMPONENT and one METHOD apiece, so that the three
  // kinds of read are tried on the same sort of spelling in one round.
  for (const std::string tags : {
           "<EVENT NAME=\"OnBuy\" PARAMETERS=\"S: TObject\" RETURN=\"Boolean\"/>"
           "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TCart\" FILE=\"cart\"/>"
           "<METHOD NAME=\"Show\" PARAMS=\"a: Integer\">x</METHOD>",
           // In other cases, doubled, glued, read from inside another value, no quotes.
           "<EVENT name=\"a\" NAME=\"b\"PARAMETERS=\"x: y\"/><WEBCOMPONENT CLASS=\"NAME=T\"/>"
           "<METHOD NAME=Show RETURN = \"r\">x</METHOD>",
           // Quotes that do not pair up: no opening tag, read from the marker on.
           "<EVENT NAME=\"a PARAMETERS=\"b\"/><WEBCOMPONENT NAME=\"c CLASS=\"T\"/>"
           "<METHOD NAME=\"m>x</METHOD>",
       }) {
    // The model must outlive the component and the reads below, because they are compared as views
    // by address. It is declared first in the round, so it is destroyed last.
    const TemplateModel model("page.tpl", "<COMPONENT CLASS=\"TA\">" + tags + "</COMPONENT>\n");
    ComponentView c;
    const Span span = model.PlaceAt(0).span;
    ReadComponent(model, model.Text().substr(span.begin, span.end - span.begin), false, c);
    // A new unit scope for each round: the texts are all wrapped in a class TA, which would clash
    // with the TA of the round before if the declarations were kept.
    Declarations unit;
    Findings findings;
    // Passing this is what makes the checks hand on what they read; the parameter is null by
    // default. The findings are not looked at here, since the odd spellings may well cause some.
    MemberTagsRead read;
    CheckComponentMembers(model, c, unit, findings, &read);
    // Compares entry k of the list with a fresh reading of the same tag. k is taken by reference
    // and moves on with each entry compared, so that after the loops it tells how many entries
    // were matched.
    const auto expectRead = [&](const std::vector<TagRead>& list, std::size_t& k,
                                std::string_view text, std::string_view name,
                                std::span<const std::string_view> known) {
      // A failed ASSERT leaves the lambda, not the test, and keeps the index below from running
      // past the list. k then stays at the list's size, so this failure is the one that tells of a
      // missing entry.
      ASSERT_LT(k, list.size()) << tags;
      const TagRead& r = list[k++];
      ExpectSameView(r.text, text, tags);
      ExpectSameView(r.opening, OpeningTag(text, name), tags);
      // The entry has been counted by now, so leaving here does not upset the totals compared at
      // the end of the round.
      if (r.opening.empty()) return;  // its checks read nothing more
      // Room for the longest list of known attributes passed in. A list of more than four names
      // would make first() below undefined, so this has to grow with the vocabulary.
      std::array<std::string_view, 4> values;
      ReadAttributes(OpeningTag(text, name), known, std::span(values).first(known.size()));
      // Slot j of the reads belongs to the attribute at position j of the known names, so
      // reordering those names changes what the slots mean.
      for (std::size_t j = 0; j < known.size(); ++j) {
        ExpectSameView(r.reads[j], values[j], tags + " " + std::string(known[j]));
      }
      // A second reading by another route, which ties the slots to the signature's fields: 0 is
      // the name, 1 PARAMETERS, 2 PARAMS and 3 the result type.
      const Signature signature = ReadSignature(text, name);
      ExpectSameView(r.reads[0], signature.name, tags);
      // For a sub-component only slot 0 has a counterpart in the signature. Its further slots
      // follow its own attribute list and were compared in the loop above.
      if (name != kWebComponentTag.name) {
        ExpectSameView(r.reads[1], signature.parameters, tags);
        ExpectSameView(r.reads[2], signature.params, tags);
        ExpectSameView(r.reads[3], signature.returnType, tags);
      }
    };
    // One counter per kind, because the reads are kept in a list per kind: the order holds within
    // a kind, not between an EVENT and a METHOD.
    std::size_t events = 0, subcomponents = 0, methods = 0;
    ForEachWholeEntry(c.text, c.index.events.spans, [&](std::string_view tag) {
      expectRead(read.events, events, tag, kEventTag.name, kSignatureAttributes);
    });
    ForEachWholeEntry(c.text, c.index.subcomponents.spans, [&](std::string_view tag) {
      expectRead(read.subcomponents, subcomponents, tag, kWebComponentTag.name,
                 kWebComponentAttributes);
    });
    // Methods are reached by index instead of through ForEachWholeEntry, so the test for a whole
    // element is made here. Elements that fail it must not be counted, as the checks hand on whole
    // ones alone.
    for (std::size_t i = 0; i < c.methods.Count(); ++i) {
      if (c.methods.Whole(i)) {
        expectRead(read.methods, methods, c.methods.Element(i), kMethodTag.name,
                   kSignatureAttributes);
      }
    }
    // Catches entries left over in the lists, which the loops above would not notice. The counts
    // can be equal because the texts stay far below kMostTagsRead; with more than 1024 tags of a
    // kind the list would be cut off.
    EXPECT_EQ(events, read.events.size()) << tags;
    EXPECT_EQ(subcomponents, read.subcomponents.size()) << tags;
    EXPECT_EQ(methods, read.methods.size()) << tags;
    // Without this a round in which no tag was found would pass, since nothing would be compared
    // and 0 would equal 0.
    EXPECT_GT(events + subcomponents + methods, 0u) << tags;
  }
}

// Clashes within a class and within the unit. One slip gives one error: a second property count
// also repeats the field, and a second event OnBuy also repeats the type TOnBuy, yet the expected
// text names just the first clash. The clash with Execute has no note, as the generator's own
// declaration has no place in the template to point to.
TEST(DuplicateName, Table) {
  // Columns count from 1 and point at the name. In the second row Count starts at column 35, and
  // "Count:Integer;" is 14 characters long, so count is expected at 49. In the third, the prefix
  // "f" with the name Cart must equal the plain name fCart, although the two identifiers are split
  // differently.
  ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\">\n<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TC\"/>\n"
       "<WEBCOMPONENT NAME=\"Cart\" CLASS=\"TC\"/>\n</COMPONENT>\n",
       "page.tpl:3:21: error: sub-component Cart is declared twice in class TA: give each its "
       "own name [duplicate-name]\n"
       "page.tpl:2:21: note: sub-component Cart is declared here\n"},
      // Pascal ignores case; a property's field clashes as well as its name.
      {"<COMPONENT CLASS=\"TA\" PROPERTIES=\"Count:Integer;count:string\">x</COMPONENT>\n",
       "page.tpl:1:49: error: property count is declared twice in class TA: give each its own "
       "name [duplicate-name]\n"
       "page.tpl:1:35: note: property Count is declared here\n"},
      {"<COMPONENT CLASS=\"TA\" PROPERTIES=\"Cart:Integer\"><EVENT NAME=\"fCart\"/></COMPONENT>\n",
       "page.tpl:1:62: error: event fCart clashes with the field of property Cart in class TA: "
       "both declare \"fCart\"; give each its own name [duplicate-name]\n"
       "page.tpl:1:35: note: the field of property Cart is declared here\n"},
      {"<COMPONENT CLASS=\"TA\"><EVENT NAME=\"OnBuy\"/><METHOD NAME=\"OnBuy\"></METHOD>"
       "<METHOD NAME=\"Execute\"></METHOD></COMPONENT>\n",
       "page.tpl:1:58: error: method OnBuy clashes with event OnBuy in class TA: both declare "
       "\"OnBuy\"; give each its own name [duplicate-name]\n"
       "page.tpl:1:36: note: event OnBuy is declared here\n"
       "page.tpl:1:88: error: method Execute clashes with the method Execute, which the "
       "generator declares in class TA: choose another name [duplicate-name]\n"},
      // In the unit: classes, and the event types ahead of them.
      {"<COMPONENT CLASS=\"TA\">a</COMPONENT>\n<COMPONENT CLASS=\"TA\"><EVENT NAME=\"A\"/>"
       "</COMPONENT>\n",
       "page.tpl:2:19: error: class TA is declared twice in the unit: give each its own name "
       "[duplicate-name]\n"
       "page.tpl:1:19: note: class TA is declared here\n"
       "page.tpl:2:36: error: the event type TA of class TA clashes with class TA in the unit: "
       "both declare \"TA\"; give each its own name [duplicate-name]\n"
       "page.tpl:1:19: note: class TA is declared here\n"},
      {"<COMPONENT CLASS=\"TA\"><EVENT NAME=\"OnBuy\"/><EVENT NAME=\"OnBuy\"/></COMPONENT>\n"
       "<COMPONENT CLASS=\"TB\"><EVENT NAME=\"OnBuy\"/></COMPONENT>\n",
       "page.tpl:1:57: error: event OnBuy is declared twice in class TA: give each its own name "
       "[duplicate-name]\n"
       "page.tpl:1:36: note: event OnBuy is declared here\n"
       "page.tpl:2:36: error: the event type TOnBuy of class TB clashes with the event type "
       "TOnBuy of class TA in the unit: both declare \"TOnBuy\"; give each its own name "
       "[duplicate-name]\n"
       "page.tpl:1:36: note: the event type TOnBuy of class TA is declared here\n"},
  });
}

// An empty entry is placed at the ";" before it, having no text of its own: in "Count;;Name:"
// Count starts at 35, so the error is at 40, the first ";". An entry without a type is placed at
// its own start, 35 and 42 here.
TEST(PropertyEntry, Table) {
  ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\" PROPERTIES=\"Count:Integer; Name:string\">x</COMPONENT>\n",
       "page.tpl:1:49: error: property name \" Name\" is no Pascal identifier: a blank after "
       "\";\" or at the start of a line stays in the name (field \"f Name\"); write the entries "
       "without it [property-entry]\n"},
      {"<COMPONENT CLASS=\"TA\" PROPERTIES=\"Count:Integer;\nName:string\">x</COMPONENT>\n",
       "page.tpl:1:48: error: empty entry in PROPERTIES: the generator declares a property "
       "without a name, which does not compile; a line break separates entries as \";\" does, "
       "so leave out the \";\" at the end of the line [property-entry]\n"},
      {"<COMPONENT CLASS=\"TA\" PROPERTIES=\"Count;;Name:\">x</COMPONENT>\n",
       "page.tpl:1:35: error: entry \"Count\" in PROPERTIES has no type: write Count:Type "
       "[property-entry]\n"
       "page.tpl:1:40: error: empty entry in PROPERTIES: the generator declares a property "
       "without a name, which does not compile; remove the extra \";\" [property-entry]\n"
       "page.tpl:1:42: error: entry \"Name:\" in PROPERTIES has no type: write Name:Type "
       "[property-entry]\n"},
      // Blanks around ":" and before ";" are blanks in Pascal too; a final ";" adds nothing.
      {"<COMPONENT CLASS=\"TA\" PROPERTIES=\"Count : Integer ;Name:string;\">x</COMPONENT>\n", ""},
  });
}

// Names are matched ignoring case, so onstart counts as an override, but as a whole: OnStarting
// merely begins like OnStart and may have a result. A RETURN of blanks counts as no result.
TEST(LifeCycleSignature, Table) {
  ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\"><METHOD NAME=\"OnCreate\" PARAMETERS=\"x: Integer\"></METHOD>"
       "</COMPONENT>\n",
       "page.tpl:1:37: error: method OnCreate overrides the base class's, which has no "
       "parameters and no result: leave out PARAMETERS and PARAMS, or choose another name "
       "[life-cycle-signature]\n"},
      {"<COMPONENT CLASS=\"TA\"><METHOD NAME=\"onstart\" RETURN=\"Boolean\">x</METHOD>"
       "</COMPONENT>\n",
       "page.tpl:1:37: error: method onstart overrides the base class's, which has no "
       "parameters and no result: leave out RETURN, or choose another name "
       "[life-cycle-signature]\n"},
      {"<COMPONENT CLASS=\"TA\"><METHOD NAME=\"OnStarting\" RETURN=\"Boolean\">x</METHOD>"
       "<METHOD NAME=\"OnStop\" RETURN=\" \"></METHOD></COMPONENT>\n",
       ""},
  });
}

// The near miss has to be told from a name that is meant. OnCreat lacks one letter of OnCreate and
// gets a suggestion, while OnStarted, two letters longer than OnStart, does not. Blanks and "()"
// matter only where the rest is a life-cycle name.
TEST(LifeCycleName, Table) {
  ExpectOutputs({
      // A slip of a life-cycle name, and one with blanks or "()" around it: nothing calls them.
      {"<COMPONENT CLASS=\"TA\">\n"
       "<METHOD NAME=\"OnCreat\"><% x; %></METHOD>\n"
       "<METHOD NAME=\"OnStop \"><% x; %></METHOD>\n"
       "<METHOD NAME=\"OnPause()\"><% x; %></METHOD>\n"
       "</COMPONENT>\n",
       "page.tpl:2:15: warning: method OnCreat is no life-cycle method, so nothing calls it: "
       "did you mean OnCreate? [life-cycle-name]\n"
       "page.tpl:3:15: warning: method \"OnStop \" does not override the life-cycle method "
       "OnStop: the generator takes the name as written, so it is never called; write "
       "NAME=\"OnStop\" [life-cycle-name]\n"
       "page.tpl:4:15: warning: method \"OnPause()\" does not override the life-cycle method "
       "OnPause: the generator takes the name as written, so it is never called; write "
       "NAME=\"OnPause\" [life-cycle-name]\n"},
      // A name of its own that goes on past one, and "()" on a name that is none, are as meant.
      {"<COMPONENT CLASS=\"TA\">\n"
       "<METHOD NAME=\"OnStarted\"><% x; %></METHOD>\n"
       "<METHOD NAME=\"Rule()\"><% x; %></METHOD>\n"
       "<METHOD NAME=\"onresume\"><% x; %></METHOD>\n"
       "</COMPONENT>\n",
       ""},
  });
}

// A PROPERTIES entry's type, which must be a type's name.
TEST(PropertyEntry, Types) {
  // The error points at the character that breaks the type, not at the entry. In the first entry,
  // which starts at 35, "Title:" and "stringDate" take 16 characters, so the second ":" is at 51.
  // An "=" in place of the first ":" is accepted as a separator, as in Mode=System.Integer.
  ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\" "
       "PROPERTIES=\"Title:stringDate:string;Count:Integer,Size:Integer;Grid:array of "
       "Integer\">\n"
       "</COMPONENT>\n",
       "page.tpl:1:51: error: entry \"Title:stringDate:string\" in PROPERTIES has a second "
       "\":\", which the generator writes as \"=\" in its type: is the \";\" before the next "
       "entry missing? [property-entry]\n"
       "page.tpl:1:72: error: entry \"Count:Integer,Size:Integer\" in PROPERTIES has a \",\" in "
       "its type: entries are separated by \";\"; write \";\" for it [property-entry]\n"
       "page.tpl:1:91: error: entry \"Grid:array of Integer\" in PROPERTIES has a type that is "
       "no type's name, which a property cannot have: declare the type in a TYPE element and "
       "name it here [property-entry]\n"},
      // Names of types, qualified or not, and blanks around them.
      {"<COMPONENT CLASS=\"TA\" PROPERTIES=\"Name:string;Count: Integer "
       ";Mode=System.Integer;Kind:TKind\"></COMPONENT>\n",
       ""},
  });
}

// PARAMETERS and PARAMS are judged as the one list they are joined into. "a: Integer" and "b:
// string" would give "a: Integerb: string", which is an error placed at the start of PARAMS, while
// "a, " and "b: array of Integer" join into a valid list.
TEST(SignatureSyntax, Table) {
  // A "," is wrong after a type but right between names, and one inside "<...>" or "(...)" belongs
  // to the type or the default value, as in TDictionary<string, Integer> and Max(1, 2). A check
  // that split at each "," would report the last row.
  ExpectOutputs({
      {"<COMPONENT CLASS=\"TA\">\n"
       "<EVENT NAME=\"OnA\" PARAMETERS=\"(Sender: TObject)\"/>\n"
       "<EVENT NAME=\"OnB\" RETURN=\": Boolean\"/>\n"
       "<EVENT NAME=\"OnC\" PARAMETERS=\"a: Integer\" PARAMS=\"b: string\"/>\n"
       "<EVENT NAME=\"OnD\" PARAMETERS=\"const Who string\"/>\n"
       "<EVENT NAME=\"OnE\" PARAMETERS=\"a: Integer;\"/>\n"
       "<EVENT NAME=\"OnF\" PARAMETERS=\"a; b: Integer\"/>\n"
       "</COMPONENT>\n",
       "page.tpl:2:31: error: PARAMETERS is the parameter list without its parentheses, which "
       "the generator writes; leave them out [signature-syntax]\n"
       "page.tpl:3:27: error: RETURN is the result type alone: the generator writes the \":\" "
       "before it, so the heading gets two; leave it out [signature-syntax]\n"
       "page.tpl:4:51: error: the generator appends PARAMS to PARAMETERS with nothing between, "
       "so the last parameter of one runs into the first of the other; end PARAMETERS with \"; "
       "\" [signature-syntax]\n"
       "page.tpl:5:31: error: parameter \"const Who string\" in PARAMETERS has no \":\" between "
       "its name and its type [signature-syntax]\n"
       "page.tpl:6:31: error: the parameter list has an empty entry, between two \";\" or at "
       "its end, which does not compile; remove the extra \";\" [signature-syntax]\n"
       "page.tpl:7:31: error: parameter \"a\" in PARAMETERS has no type: write \"name: Type\" "
       "(only const, var and out parameters may have none) [signature-syntax]\n"},
      // Pascal's separators written where the generator writes its own.
      {"<COMPONENT CLASS=\"TA\">\n"
       "<METHOD NAME=\"M\" PARAMETERS=\"a: Integer, b: string\"><% %></METHOD>\n"
       "<METHOD NAME=\"F\" RETURN=\"Integer;\"><% result := 1; %></METHOD>\n"
       "</COMPONENT>\n",
       "page.tpl:2:40: error: a \",\" after a parameter's type in PARAMETERS: parameters of "
       "different types are separated by \";\"; write \";\" for it [signature-syntax]\n"
       "page.tpl:3:33: error: RETURN is the result type alone: the generator writes the \";\" "
       "after it, so the heading gets two; leave it out [signature-syntax]\n"},
      // Lists Pascal takes: untyped var and const parameters, defaults, names going on into PARAMS.
      {"<COMPONENT CLASS=\"TA\">\n"
       "<EVENT NAME=\"OnA\" PARAMETERS=\"Sender: TObject; const Title, Text: string; var Data\" "
       "PARAMS=\"; Count: Integer = 1\"/>\n"
       "<EVENT NAME=\"OnB\" PARAMETERS=\"const Who: string; \" PARAMS=\"Stars: Integer\"/>\n"
       "<EVENT NAME=\"OnC\" PARAMETERS=\"a, \" PARAMS=\"b: array of Integer\" "
       "RETURN=\"Boolean\"/>\n"
       "<EVENT NAME=\"OnD\" PARAMETERS=\"d: TDictionary<string, Integer>; x: Integer = Max(1, "
       "2)\"/>\n"
       "</COMPONENT>\n",
       ""},
  });
}

}  // namespace
}  // namespace qvr
