/*
 * Finds VAR elements that will not declare what their writer expects, and HTML's <var> where it is
 * cut out like one. ClosedAny takes the elements one at a time, has the first of each body checked
 * by CheckVarDeclarations, reports later ones as ignored, and remembers the first ones by
 * position. Finish then compares the component's own first element with the earliest one in a
 * method, so it has to run after the last ClosedAny of that component. CheckHtmlVar shares none of
 * this state and works from a list of offsets. Findings go to the caller's Findings, placed by
 * views or offsets into the model's text.
 */
#include "checker/varelements.h"

#include <algorithm>
#include <string>

#include "body/varblock.h"
#include "checker/pascal.h"
#include "scanner/search.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "scanner/vocabulary.h"

namespace qvr {

namespace {

constexpr std::string_view kVarMarker = kVarTag.marker;

// Past the findings' limit the error is still counted, so the totals stay right though no message
// or note is made: 1000 VAR elements in one body with a limit of 3 give 3 findings and 999 errors.
void Ignored(Findings& findings, const ElementPlace& var, const ElementPlace& first) {
  if (!findings.Keeps(var.open.begin)) {  // a body of a million VAR elements makes no finding
    findings.Count(Check::kIgnoredVar, Severity::kError);
    return;
  }
  findings
      .Error(Check::kIgnoredVar, var.open,
             [](const Values&) {
               return std::string(
                   "only the first VAR element of a body declares its variables, so this one "
                   "is cut out and declares nothing: move its declarations into the first one");
             })
      .Note(first.open,
            [](const Values&) { return std::string("the first VAR element of this body"); });
}

// The content of a VAR element the pairing closed, as the var section reads it.
std::string_view ContentOf(const TemplateModel& model, const ElementPlace& var) {
  const std::string_view text = model.Text();
  const std::size_t end = TagEndAt(text, var.open.begin);
  // The second test also keeps the length below from wrapping around, since it is unsigned. For
  // "<VAR>i: Integer</VAR>" at offset 0, end is 4 and close is 15, which leaves the 10 characters
  // from offset 5.
  if (end == std::string_view::npos || end >= var.close) return {};
  return text.substr(end + 1, var.close - end - 1);
}

}  // namespace

// Reports at most one fault for each content, the first one met. The content must be a view into
// the model's text, because the place of a finding is worked out from the view itself.
void CheckVarDeclarations(const TemplateModel& model, std::string_view content,
                          Findings& findings) {
  // A record or an object type holds ";" of its own, which the section cuts as it cuts any.
  bool told = false, typeOfItsOwn = false;
  // Each of the four words holds a "c": content without one declares no such type.
  if (content.find('c') != std::string_view::npos || content.find('C') != std::string_view::npos) {
    // The walk over the words is not stopped early; once a word has matched, the flag makes the
    // remaining calls return at once.
    ForEachWord(content, [&](std::string_view w) {
      // Told by length first: nearly every word is a name or a type of another length.
      if (typeOfItsOwn || (w.size() != 5 && w.size() != 6 && w.size() != 9)) return;
      typeOfItsOwn = EqualsFolded(w, "record") || EqualsFolded(w, "object") ||
                     EqualsFolded(w, "class") || EqualsFolded(w, "interface");
    });
  }
  // One such word leaves the whole content unchecked, since the pieces would look broken: "r:
  // record x, y: Integer; end" is cut into a piece with a "," after its first ":" and a piece
  // "end" without any ":".
  if (typeOfItsOwn) return;
  bool firstDeclaration = true;
  ForEachDeclaration(TrimView(content), [&](std::string_view, std::string_view written) {
    if (told) return;
    // Taken before the flag is cleared, so that just the first piece is tested for a leading
    // "var"; a later one is good Pascal.
    const bool opening = firstDeclaration;
    firstDeclaration = false;
    const std::string_view d = TrimView(written);
    // What is wrong: 0 no name first, 1 no ":", 2 a second ":", 3 a "," after the type, 4 a
    // "<" at its end, 5 a "//" comment; and where.
    std::size_t why = 6, at = 0;
    // Comments in braces before the name are Pascal's; a "//" one takes in the "; " the section
    // writes after the declaration, and with its line breaks deleted, the rest of it.
    std::size_t first = 0;
    while (first < d.size() && (d[first] == '{' || d.compare(first, 2, "(*") == 0)) {
      const std::size_t close = d[first] == '{' ? d.find('}', first) : d.find("*)", first);
      // An unclosed brace leaves first on the "{" itself, which then is reported as code 0, no
      // name at the start.
      if (close == std::string_view::npos) break;
      // The closing "}" is one character and "*)" two. In "{ loop } i, j: Integer" the brace
      // closes at 7, so first becomes 8 and then, past the blank, 9, where the names begin.
      first = close + (d[first] == '{' ? 1 : 2);
      while (first < d.size() && static_cast<unsigned char>(d[first]) <= ' ') ++first;
    }
    // The section's own keyword, which the unit writes before the content: "var var".
    std::size_t keyword = first;
    while (keyword < d.size() && IsIdentifierChar(d[keyword])) ++keyword;
    const std::string_view firstWord = d.substr(first, keyword - first);
    // The whole word is compared and a blank must follow it, so a variable named "variant" is not
    // taken for the keyword.
    const bool sectionWord =
        opening && keyword < d.size() && static_cast<unsigned char>(d[keyword]) <= ' ' &&
        (EqualsFolded(firstWord, "var") || EqualsFolded(firstWord, "threadvar"));
    std::size_t comment = std::string_view::npos;
    // Strings and brace comments are jumped over, so a "//" inside them does not count. A doubled
    // quote in a string reads as two strings that touch, which comes to the same.
    for (std::size_t i = 0; i + 1 < d.size() && comment == std::string_view::npos; ++i) {
      if (d[i] == '\'' || d[i] == '{') {
        const std::size_t close = d.find(d[i] == '{' ? '}' : '\'', i + 1);
        if (close == std::string_view::npos) break;
        i = close;
      } else if (d[i] == '/' && d[i + 1] == '/') {
        comment = i;
      }
    }
    if (sectionWord) {
      why = 8;
      at = first;
    } else if (comment != std::string_view::npos) {
      // Alone in its piece, it comments out nothing but the section's "; ".
      const std::size_t lineEnd = d.find_first_of("\r\n", comment);
      // Needs both: nothing but brace comments before the "//", and nothing but blanks after its
      // line. With a declaration on the next line it is not alone, as deleting the line break
      // would pull that declaration into the comment.
      const bool alone = comment == first &&
                         (lineEnd == std::string_view::npos || TrimView(d.substr(lineEnd)).empty());
      if (alone) return;
      why = 5;
      at = comment;
    } else if (first < d.size() && !IsIdentifierStart(d[first])) {
      why = 0;
      at = first;
    } else if (d.back() == '<') {
      // Tested before the colons are counted, because "t: string<" has its one ":" and would pass
      // that scan.
      why = 4;
      at = d.size() - 1;
    } else {
      std::size_t colons = 0;
      int depth = 0;
      char quote = 0;
      for (std::size_t i = 0; i < d.size() && why == 6; ++i) {
        const char c = d[i];
        if (quote != 0) {
          if (c == quote) quote = 0;
          continue;
        }
        // Quotes are followed inside brackets too, so a bracket within a string does not change
        // the depth.
        if (c == '\'') quote = c;
        if (c == '(' || c == '[') ++depth;
        if ((c == ')' || c == ']') && depth > 0) --depth;
        // Inside brackets "," and ":" belong to the type: the comma of "array[1..2, 1..3]" is
        // passed over at depth 1.
        if (depth > 0) continue;
        // A ":=" is not counted as the ":" before a type.
        if (c == ':' && (i + 1 >= d.size() || d[i + 1] != '=')) {
          if (++colons == 2) {
            why = 2;
            at = i;
          }
        } else if (c == ',' && colons == 1) {
          why = 3;
          at = i;
        } else if (c == '=' && colons == 1) {
          break;  // the value it is initialised with
        }
      }
      if (why == 6 && colons == 0) why = 1;
    }
    // 6 is the starting value and means nothing was found; beyond the codes listed above, 7 is a
    // declaration that runs on over a line break and 8 a leading "var".
    if (why == 6) return;
    told = true;
    // Run on over a line break with no ";": most likely missing at the end of that line.
    if (why == 2 || why == 3) {
      const std::size_t lineBreak = d.substr(0, at).find_last_of("\r\n");
      if (lineBreak != std::string_view::npos) {
        std::size_t end = lineBreak;
        while (end > 0 && (d[end - 1] == '\r' || d[end - 1] == '\n')) --end;
        // The text before the break must hold a ":" to pass for a declaration of its own. In "q:
        // Integer", CR LF, "  total, best: Integer" the comma is at 19 and the break ends at 11,
        // so end steps back to 10, just after "Integer". In "a,", line break, "b: Integer, c:
        // Byte" the break only splits the names, and code 3 stays.
        if (d.substr(0, end).find(':') != std::string_view::npos) {
          why = 7;
          at = end;
        }
      }
    }
    // The range is the one character at fault. The declaration and the code travel as values 0 and
    // 1, which the message function reads back; its default case is code 5, since 6 has returned
    // above.
    findings.Error(Check::kVarDeclaration, model.RangeOf(d.substr(at, 1)),
                   [](const Values& v) {
                     const std::string what =
                         "declaration " + Quoted(v.Text(0)) + " in the VAR element ";
                     switch (v.Number(1)) {
                       case 0:
                         return what +
                                "does not begin with a name: the var section gets it as written, "
                                "which does not compile";
                       case 1:
                         return what + "has no \":\" and type: write \"names: Type\"";
                       case 2:
                         return what +
                                "has a second \":\": is the \";\" before the next declaration "
                                "missing?";
                       case 3:
                         return what +
                                "has a \",\" after its type: declarations are separated by "
                                "\";\"; write \";\" for it";
                       case 4:
                         return what + "ends in a \"<\", which the var section gets as written";
                       case 8:
                         return what +
                                "begins with \"var\", which the unit writes before the VAR "
                                "element's content, so it reads \"var var\"; leave it out";
                       case 7:
                         return what +
                                "goes on over a line break, which the var section deletes: is "
                                "the \";\" at the end of this line missing?";
                       default:
                         return what +
                                "holds a \"//\" comment, which takes in the \";\" the var section "
                                "writes after it (and the rest of the declaration, whose line "
                                "breaks are deleted); write the comment in braces";
                     }
                   },
                   {d, why});
  });
}

void VarElements::ClosedAny(const TemplateModel& model, const ElementPlace& var, std::size_t method,
                            std::string_view methodName, Findings& findings) {
  // Must be worked out before own_ and method_ are updated below. Only the last method is
  // remembered, so the VAR elements of one method have to arrive with no other method's between
  // them; those of the component's own body may come between, as they leave method_ alone.
  const bool first = method == MethodPlaces::kOwn ? !own_ : method != method_;
  if (first && var.exactClose) CheckVarDeclarations(model, ContentOf(model, var), findings);
  if (method == MethodPlaces::kOwn) {
    if (!own_) {
      // An element without exactClose has its declarations left unchecked but still takes the
      // place of the first, so later ones are reported against it.
      own_ = var;
    } else if (var.exactClose) {
      Ignored(findings, var, *own_);
    }
    return;
  }
  if (method != method_) {
    method_ = method;
    methodFirst_ = var;
    // Chosen by position in the text and not by order of arrival, since Finish compares positions.
    // The name is kept as a view, so its characters must live until Finish has run.
    if (!earliest_ || var.open.begin < earliest_->open.begin) {
      earliest_ = var;
      earliestName_ = methodName;
    }
  } else if (var.exactClose) {
    Ignored(findings, var, *methodFirst_);
  }
}

// Gives at most one finding: a warning where the component has no VAR element of its own and
// Execute names a borrowed variable, or an error where it has one that opens after a method's.
void VarElements::Finish(std::size_t borrowedUse, Findings& findings) {
  if (!own_ && earliest_ && borrowedUse != MethodPlaces::kNone) {
    findings
        .Warning(Check::kBorrowedVar, earliest_->open,
                 [](const Values& v) {
                   return "the component has no VAR element of its own, so Execute takes the "
                          "first one of the component, this one of method " +
                          std::string(v.Text(0)) +
                          ", and its code names these variables too; give the component a VAR "
                          "element of its own before its methods";
                 },
                 {earliestName_})
        .Note(RangeAt(borrowedUse, 1),
              [](const Values&) { return std::string("Execute names one of them here"); });
    return;
  }
  if (!own_ || !earliest_ || earliest_->open.begin >= own_->open.begin) return;
  findings
      .Error(Check::kVarOrder, own_->open,
             [](const Values& v) {
               return "this VAR element does not declare the variables of Execute: Execute "
                      "takes the first VAR element of the component, which is the one of "
                      "method " +
                      std::string(v.Text(0)) +
                      "; put the component's VAR element before its methods";
             },
             {earliestName_})
      .Note(earliest_->open,
            [](const Values&) { return std::string("the VAR element Execute takes"); });
}

// The offsets in foldedVars count from the start of t and must ascend, because the search for the
// next VAR element only moves forward.
void CheckHtmlVar(const TemplateModel& model, std::string_view t,
                  const std::vector<std::size_t>& foldedVars, const MethodPlaces* methods,
                  Findings& findings) {
  std::size_t nextVar = 0;  // the next VAR element's marker, searched only when passed
  bool searched = false;
  for (const std::size_t s : foldedVars) {
    const std::size_t at = model.OffsetOf(t.data() + s);
    // The methods are cut out of a component's body with their own <var> elements.
    if (methods != nullptr && methods->Holds(at)) continue;
    // A marker found once serves each offset up to it, and when none is left the search is not
    // repeated, which keeps long bodies cheap. With offsets 10, 50 and 90 and a marker at 60, the
    // search runs at 10 and at 90.
    if (!searched || (nextVar != std::string_view::npos && nextVar < s)) {
      nextVar = Find(t, kVarMarker, s);
      searched = true;
    }
    // The message quotes as many characters as the marker has, in the case the page wrote them,
    // such as "<var".
    Findings::Report report = findings.Warning(
        Check::kHtmlVar, model.RangeOf(t.substr(s, kVarMarker.size())),
        [](const Values& v) {
          return "the HTML element \"" + std::string(v.Text(0)) +
                 "\" is cut out of the page like a VAR element, since a VAR element follows "
                 "it in this body; put the VAR element before it";
        },
        {t.substr(s, kVarMarker.size())});
    // With no marker further on, the warning stands without a note.
    if (nextVar != std::string_view::npos) {
      report.Note(model.RangeOf(t.substr(nextVar, kVarMarker.size())),
                  [](const Values&) { return std::string("the VAR element that follows"); });
    }
  }
}

}  // namespace qvr
