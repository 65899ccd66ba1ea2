/*
 * Builds benchmark inputs in memory, with fixed seeds for the generated corpora. MakeCorpus picks
 * a branch by name and fills a Corpus either through MakeTemplate, which makes mixed pages, or
 * through a helper that repeats one awkward pattern many times. MakeTemplate shares one Random by
 * reference with a Writer, and its helpers append to the Writer's text while drawing from that
 * generator, so adding, dropping or reordering a draw changes the bytes that follow for the same
 * seed. CorpusNames must list only names MakeCorpus accepts, and both read kDenseTags for the
 * one-tag corpora. Damage stands apart: it edits a finished text with a generator its caller owns.
 */
#include "bench/corpus.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace qvr::bench {

// Advances the state by a fixed odd step, which wraps modulo 2^64 and so visits every 64-bit value
// before repeating, then scrambles a copy. The state itself stays a plain counter, so any seed
// works, zero included.
std::uint64_t Random::Next() {
  // splitmix64
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  // Multiplication carries bits only upwards, so the shifts before and after it fold the high bits
  // back down. Between and Chance take remainders and need the low bits mixed as well.
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Needs lo <= hi, since the difference is unsigned. Between(0, 11) takes the remainder by 12 and
// gives 0 to 11; equal bounds still use up one draw.
std::size_t Random::Between(std::size_t lo, std::size_t hi) {
  return lo + static_cast<std::size_t>(Next() % (hi - lo + 1));
}

// The remainder runs from 0 to 99, so 0 percent is never true and 100 always is. A draw is used up
// either way, which keeps later draws in step when only a percentage changes.
bool Random::Chance(unsigned percent) { return Next() % 100 < percent; }

namespace {

// Word picks by index, so adding, removing or moving an entry changes the generated pages for the
// same seed. Two entries hold an apostrophe, which puts unpaired single quotes into the markup.
constexpr std::array<std::string_view, 24> kWords = {
    "order",   "basket", "price",    "customer", "delivery", "item",   "total",  "payment",
    "stock",   "review", "shipping", "account",  "product",  "page",   "search", "offer",
    "invoice", "don't",  "it's",     "today",    "discount", "return", "size",   "colour"};

// Each name must start with a lower-case ASCII letter, because WebComponentTag makes the class
// name by subtracting 32 from the first character.
constexpr std::array<std::string_view, 6> kFiles = {"cart",   "menu",  "footer",
                                                    "banner", "login", "newsletter"};

constexpr std::array<std::string_view, 8> kTypes = {"string",    "Integer", "Boolean",  "Double",
                                                    "TDateTime", "Int64",   "Cardinal", "Word"};

// Appends to a template under construction, one line break style throughout.
struct Writer {
  // A reference, not a copy: MakeTemplate also draws from this generator directly, and both must
  // move through one sequence.
  Random& random;
  std::string_view eol;
  std::string out;

  void Line(std::string_view text) { out.append(text).append(eol); }
  std::string_view Word() { return kWords[random.Between(0, kWords.size() - 1)]; }
  // Joins the words with single spaces, none at the ends; a count of 0 gives an empty string and
  // draws nothing.
  std::string Words(std::size_t count) {
    std::string s;
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) s.push_back(' ');
      s.append(Word());
    }
    return s;
  }
  std::string Number() { return std::to_string(random.Between(1, 9999)); }
};

// A markup line: mostly short or medium, about one in twelve longer than 255 characters.
std::string MarkupLine(Writer& w) {
  // Twelve equally likely kinds, of which 7 to 11 fall to the default, so five lines in twelve are
  // plain paragraphs. Opening and closing div lines are drawn independently, so they need not
  // balance.
  const std::size_t kind = w.random.Between(0, 11);
  std::string s;
  switch (kind) {
    case 0:
      s = "<div class=\"row\">";
      break;
    case 1:
      s = "</div>";
      break;
    case 2:
      // Number and Words both draw, so the order of these appends is part of what a seed means.
      s.append("  <a href=\"/shop/item?id=").append(w.Number()).append("\">");
      s.append(w.Words(2)).append("</a>");
      break;
    case 3:
      s.append("  <td class=\"cell\">").append(w.Words(w.random.Between(1, 4))).append("</td>");
      break;
    case 4:
      s.append("<h2>").append(w.Words(3)).append("</h2>");
      break;
    case 5:
      s.append("    <img src=\"/img/").append(w.Word()).append(".png\" alt=\"");
      s.append(w.Words(2)).append("\">");
      break;
    case 6: {
      // Long paragraph: several hundred characters on one line.
      s.append("<p class=\"description\">");
      // Even the low end is usually past 255 characters: 40 words average a little under six
      // letters, which with 39 spaces and the 27 characters of tags comes to about 300.
      const std::size_t words = w.random.Between(40, 110);
      s.append(w.Words(words)).append("</p>");
      break;
    }
    default:
      s.append("<p>").append(w.Words(w.random.Between(3, 14))).append("</p>");
      break;
  }
  return s;
}

// Derives the class from the file name, so "cart" gives CLASS="TCart" and FILE="cart". About 15 in
// 100 tags leave FILE out. The caller passes an index not yet used in the component to keep the
// NAME values distinct.
std::string WebComponentTag(Writer& w, std::size_t index) {
  std::string s("<WEBCOMPONENT NAME=\"Sub");
  s.append(std::to_string(index)).append("\" CLASS=\"T");
  const std::string_view file = kFiles[w.random.Between(0, kFiles.size() - 1)];
  // 'c' is 99 and 'C' is 67 in ASCII, hence the 32.
  s.push_back(static_cast<char>(file[0] - 32));
  s.append(file.substr(1)).append("\"");
  if (!w.random.Chance(15)) s.append(" FILE=\"").append(file).append("\"");
  s.append("/>");
  return s;
}

// The index ends the name, as in OnClick2, so two events of one component differ even when both
// draw the same verb. The optional attributes are drawn separately, so PARAMS can appear without
// PARAMETERS.
std::string EventTag(Writer& w, std::size_t index) {
  std::string s("<EVENT NAME=\"On");
  s.append(w.random.Chance(50) ? "Click" : "Validate").append(std::to_string(index)).append("\"");
  if (w.random.Chance(70)) s.append(" PARAMETERS=\"Sender: TObject\"");
  if (w.random.Chance(20)) s.append(" PARAMS=\"; const Value: string\"");
  if (w.random.Chance(30)) s.append(" RETURN=\"Boolean\"");
  s.append("/>");
  return s;
}

// A loop over rows, code blocks on lines of their own and mid-line.
void LoopBlock(Writer& w) {
  w.Line("<table>");
  w.Line("<% for i := 1 to Count do begin %>");
  w.Line("  <tr><td>Row <% Outputstream.write(IntToStr(i)); %> of " + w.Words(2) + "</td>");
  // The start value is drawn once, before the first line, so the loop adds one to four lines.
  for (std::size_t k = w.random.Between(1, 4); k > 0; --k) w.Line(MarkupLine(w));
  w.Line("  </tr>");
  w.Line("<% end; %>");
  w.Line("</table>");
}

// The begin opened in the first block is closed by the "end else" block, with markup and a block
// spanning several lines between them. The statement stays whole only if these lines are emitted
// together and in this order.
void ConditionBlock(Writer& w) {
  w.Line("<% if Count > " + w.Number() + " then begin %>");
  w.Line(MarkupLine(w));
  w.Line("<%");
  w.Line("  s := Format('%d " + std::string(w.Word()) + "', [Count]);");
  w.Line("  Outputstream.write(s);");
  w.Line("%>");
  w.Line("<% end else %><p>No " + std::string(w.Word()) + " yet, it's empty</p>");
}

// Writes one complete method. subIndex is the component's own counter, taken by reference, so
// sub-component names go on counting across its methods and its body instead of starting again at
// Sub0.
void MethodElement(Writer& w, std::size_t index, std::size_t& subIndex) {
  std::string head("<METHOD NAME=\"");
  // Only method 0 can become OnCreate, so a component has at most one. For later indexes the test
  // stops before Chance and uses no draw; likewise an OnCreate skips the draws for PARAMETERS and
  // RETURN.
  const bool lifeCycle = index == 0 && w.random.Chance(50);
  head.append(lifeCycle ? "OnCreate" : "Render" + std::to_string(index)).append("\"");
  if (!lifeCycle && w.random.Chance(60)) head.append(" PARAMETERS=\"Index: Integer\"");
  if (!lifeCycle && w.random.Chance(25)) head.append(" RETURN=\"Integer\"");
  head.append(">");
  if (w.random.Chance(70)) head.append("<VAR>k: Integer; s: string</VAR>");
  w.Line(head);
  w.Line("<tr><td><% Outputstream.write(IntToStr(Index)); %></td>");
  w.Line("<% for k := 0 to Index do %><td class=\"cell\">" + w.Words(2) + "</td>");
  if (w.random.Chance(30)) {
    w.Line("<% if k > 0 then begin %>");
    w.Line(WebComponentTag(w, subIndex++));
    w.Line("<% end; %>");
  }
  w.Line("</tr></METHOD>");
}

// Appends one component and keeps adding random pieces until its own text reaches targetSize. The
// size is tested only between pieces, so the result is complete but overshoots by part of the last
// piece and the closing tag.
void Component(Writer& w, std::size_t index, std::size_t targetSize, bool first) {
  // The Writer already holds the page so far, so the component's size is measured from here.
  const std::size_t start = w.out.size();
  std::string head("<COMPONENT CLASS=\"TPart");
  head.append(std::to_string(index)).append("\"");
  if (first) head.append(" USES=\"SysUtils,Math\"");
  const std::size_t props = w.random.Between(0, 4);
  // With no properties the attribute is left out altogether. Two give a list such as
  // "Prop0:string;Prop1:Word", with semicolons between entries only.
  if (props > 0) {
    head.append(" PROPERTIES=\"");
    for (std::size_t p = 0; p < props; ++p) {
      if (p > 0) head.push_back(';');
      head.append("Prop").append(std::to_string(p)).append(":");
      head.append(kTypes[w.random.Between(0, kTypes.size() - 1)]);
    }
    head.append("\"");
  }
  head.append(">");
  w.Line(head);
  w.Line("<VAR>i: Integer; s: string</VAR>");
  // Counts down to 1, so a component with two events numbers them 2 and then 1.
  for (std::size_t e = w.random.Between(0, 2); e > 0; --e) w.Line(EventTag(w, e));
  std::size_t subIndex = 0;
  std::size_t methodIndex = 0;
  if (w.random.Chance(5))
    w.Line("<TYPE>TMode" + std::to_string(index) + " = (mRead, mWrite);</TYPE>");
  // Type and constant names carry the component's index, which keeps them distinct across the
  // whole template.
  if (w.random.Chance(5)) w.Line("<CONST>MaxItems" + std::to_string(index) + " = 10;</CONST>");
  // Runs before the size loop, so every even-numbered component has a method whatever its target.
  // It takes index 0, and methods added in the loop count on from there.
  if (index % 2 == 0) MethodElement(w, methodIndex++, subIndex);  // small pages get methods too
  while (w.out.size() - start < targetSize) {
    // Ten equally likely values: 0 to 3 give runs of markup lines, about 40 percent of the pieces,
    // and each other kind gets 10 percent.
    const std::size_t kind = w.random.Between(0, 9);
    if (kind <= 3) {
      for (std::size_t k = w.random.Between(1, 5); k > 0; --k) w.Line(MarkupLine(w));
    } else if (kind == 4) {
      LoopBlock(w);
    } else if (kind == 5) {
      ConditionBlock(w);
    } else if (kind == 6) {
      w.Line("<div>" + WebComponentTag(w, subIndex++) + "</div>");
    } else if (kind == 7) {
      MethodElement(w, methodIndex++, subIndex);
    } else if (kind == 8) {
      w.Line("<li>Total: <% Outputstream.write(IntToStr(Count)); %> items, don't wait</li>");
    } else {
      // Puts the tag inside a code block, where kind 6 puts it in markup.
      w.Line("<% " + WebComponentTag(w, subIndex++) + " %>");
    }
  }
  w.Line("</COMPONENT>");
}

}  // namespace

// Splits the wanted size evenly over the components and writes them between a page head and foot.
// The same shape gives the same bytes, since the generator is seeded here and nothing else feeds
// it.
std::string MakeTemplate(const TemplateShape& shape) {
  Random random(shape.seed);
  Writer w{random, shape.crlf ? "\r\n" : "\n", {}};
  // The extra 4096 bytes leave room for overshoot, so the text seldom has to be moved as it grows.
  w.out.reserve(shape.bytes + 4096);
  // Zero components count as one, which also keeps the division below defined.
  const std::size_t components = shape.components == 0 ? 1 : shape.components;
  const std::size_t perComponent = shape.bytes / components;
  // The page frame stands outside the components and makes the implicit main component.
  w.Line("<html><head><title>" + w.Words(3) + "</title></head>");
  w.Line("<body>");
  for (std::size_t c = 0; c < components; ++c) {
    // Aiming 200 bytes low offsets part of each component's overshoot. For 20 KB and 5 components
    // the share is 4096 and the target 3896. A small share is used as it is, because the unsigned
    // subtraction would wrap below 200.
    Component(w, c, perComponent > 200 ? perComponent - 200 : perComponent, c == 0);
    if (random.Chance(10)) w.Line(MarkupLine(w));
  }
  w.Line("</body></html>");
  // A member of a local is not moved on return by itself, so without std::move the whole template
  // would be copied.
  return std::move(w.out);
}

namespace {

std::string Repeat(std::string_view piece, std::size_t count) {
  std::string out;
  out.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) out.append(piece);
  return out;
}

std::string SizeText(std::size_t bytes) {
  constexpr std::size_t MB = 1024 * 1024;
  if (bytes >= MB && bytes % MB == 0) return std::to_string(bytes / MB) + " MB";
  if (bytes >= MB) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / MB);
    return text;
  }
  return std::to_string(bytes / 1024) + " KB";
}

TemplateFile One(std::string name, std::string bytes) {
  return {std::move(name), std::move(bytes)};
}

// Elements opened and never closed: components, methods, var, type and const elements.
std::string UnclosedElements(std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    // Every third component is written in lower case, so matching that depends on case would miss
    // it.
    out.append(i % 3 == 0 ? "<component class=\"TOpen" : "<COMPONENT CLASS=\"TOpen");
    out.append(n).append("\" PROPERTIES=\"Count:Integer\">\r\n");
    out.append("<METHOD NAME=\"Open").append(n).append("\"><VAR>i: Integer\r\n");
    out.append("<p>Unclosed ").append(n).append(" of the page, it's open</p>\r\n");
    out.append("<TYPE>TOpen").append(n).append(" = Integer;\r\n<CONST>Open").append(n);
    out.append(" = 1;\r\n<% i := ").append(n).append("; %>\r\n");
  }
  return out;
}

// Self-closing tags that never close, and tags that never reach their ">".
std::string UnterminatedTags(std::size_t count) {
  // Each step adds two unfinished tags, one WEBCOMPONENT and one EVENT. The text has no "/>"
  // anywhere, so a search for one from any of these tags runs to the end.
  std::string out("<COMPONENT CLASS=\"TTags\">\r\n");
  for (std::size_t i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    out.append("<p>Tag ").append(n).append("</p> <WEBCOMPONENT NAME=\"W").append(n);
    out.append("\" CLASS=\"TW\" FILE=\"w\"\r\n");
    out.append("<EVENT NAME=\"OnE").append(n).append("\" PARAMETERS=\"Sender: TObject\"\r\n");
  }
  out.append("</COMPONENT>\r\n");
  return out;
}

// One line of markup, tags and code blocks, with no line break but the last.
std::string LongLine(std::size_t bytes) {
  std::string out("<COMPONENT CLASS=\"TLine\">");
  // A fixed seed of its own, so the line depends on the size alone.
  Random random(5);
  std::size_t sub = 0;
  // Tested between pieces, so the line ends a little past the size asked for, with each tag and
  // block whole.
  while (out.size() < bytes) {
    out.append("<p class=\"x\">A line that never ends, don't stop</p> ");
    if (random.Chance(10)) out.append("<% Outputstream.write(IntToStr(Count)); %> ");
    if (random.Chance(2)) {
      out.append("<WEBCOMPONENT NAME=\"L").append(std::to_string(sub++));
      out.append("\" CLASS=\"TL\" FILE=\"line\"/>");
    }
  }
  out.append("</COMPONENT>\r\n");
  return out;
}

// Opens blocks alternately after markup on the same line and on a line of their own. No "%>"
// follows any of them, so a search for the end of a block reads the rest of the text.
std::string OpenCodeBlocks(std::size_t count) {
  std::string out("<COMPONENT CLASS=\"TCode\">\r\n");
  for (std::size_t i = 0; i < count; ++i) {
    out.append(i % 2 == 0 ? "<p>x</p><% i := i + 1;\r\n" : "<%\r\n");
  }
  out.append("</COMPONENT>\r\n");
  return out;
}

std::string LessThanRun(std::size_t bytes) {
  return "<COMPONENT CLASS=\"TLess\">\r\n" + Repeat("<", bytes) +
         "\r\n<p>end</p>\r\n</COMPONENT>\r\n";
}

// Quote runs inside the tags that the scanner walks quote by quote.
std::string QuoteRuns(std::size_t bytes) {
  // Clears the lowest bit to make the run even: 87381 becomes 87380. The quotes then pair up and
  // the ">" after them stands outside any quoted value; an odd run would leave it inside one. Each
  // of the three tags takes a third of the size.
  const std::string run = Repeat("\"", bytes / 3 & ~std::size_t{1});
  std::string out("<COMPONENT CLASS=\"TQuote\" PROPERTIES=\"a:b\" X=");
  out.append(run).append(">\r\n");
  out.append("<WEBCOMPONENT NAME=\"Q\" CLASS=\"TQ\" FILE=\"q\" X=").append(run).append("/>\r\n");
  out.append("<EVENT NAME=\"OnQ\" X=").append(run).append("/>\r\n");
  out.append("<p>end</p>\r\n</COMPONENT>\r\n");
  return out;
}

// The openings follow one another with a line break after every tenth, and the only "/>" comes
// after the last, so a search from any of them ends at the same far point.
std::string WebComponentRun(std::size_t count) {
  std::string out("<COMPONENT CLASS=\"TRun\">\r\n");
  for (std::size_t i = 0; i < count; ++i) {
    out.append("<WEBCOMPONENT");
    if (i % 10 == 9) out.append("\r\n");
  }
  out.append(" NAME=\"R\" CLASS=\"TR\" FILE=\"r\"/>\r\n</COMPONENT>\r\n");
  return out;
}

// Dense inputs, each at most bytes long: the smallest piece the unit makes much of (or the
// scanner stops at most often), repeated, inside the frame that gives it its meaning.
std::string Dense(std::string_view head, std::string_view piece, std::string_view tail,
                  std::size_t bytes) {
  // The space left once the frame is counted. If the frame alone does not fit, this is 0 instead
  // of wrapping, and the result is just the frame.
  const std::size_t room =
      bytes > head.size() + tail.size() ? bytes - head.size() - tail.size() : 0;
  std::string out;
  out.reserve(bytes);
  // Only whole pieces go in, so the text may end short of the limit: "<%x%>" fits 6,710,886 times
  // into 32 MB, leaving 2 bytes. The piece must not be empty, as its size is the divisor.
  out.append(head).append(Repeat(piece, room / piece.size())).append(tail);
  return out;
}

}  // namespace

namespace {

// The dense corpora of one tag repeated in a component.
struct DenseTagShape {
  // Views of string literals, so a copied shape stays valid. file is the template's name inside
  // the corpus, and lines asks for a line feed after every piece.
  std::string_view name, file, piece;
  bool lines;
};
// A new row is enough to add a corpus, as CorpusNames lists these and MakeCorpus looks them up.
// Its name must start with "dense-" and must not match a name MakeCorpus handles in an earlier
// branch.
constexpr DenseTagShape kDenseTags[] = {
    {"dense-webcomponents", "webcomponents.tpl", "<WEBCOMPONENT/>", false},
    {"dense-webcomponent-lines", "webcomponentlines.tpl", "<WEBCOMPONENT/>", true},
    {"dense-empty-events", "emptyevents.tpl", "<EVENT/>", false},
    {"dense-empty-event-lines", "emptyeventlines.tpl", "<EVENT/>", true},
    {"dense-types", "types.tpl", "<TYPE></TYPE>", false},
    {"dense-type-lines", "typelines.tpl", "<TYPE></TYPE>", true},
    {"dense-consts", "consts.tpl", "<CONST></CONST>", false},
    {"dense-const-lines", "constlines.tpl", "<CONST></CONST>", true},
    {"dense-named-webcomponent-lines", "namedwebcomponents.tpl",
     "<WEBCOMPONENT NAME=\"a\" CLASS=\"b\"/>", true},
};
// Empty when no row has the name, which lets MakeCorpus go on to its unknown-name error.
std::optional<DenseTagShape> DenseTag(std::string_view name) {
  for (const DenseTagShape& shape : kDenseTags) {
    if (shape.name == name) return shape;
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> CorpusNames(bool quick) {
  std::vector<std::string> names;
  if (quick) {
    // Leaves out large and the scale corpora above 1 MB, whose sizes do not depend on quick.
    names = {"typical",          "many",
             "scale-1mb",        "adv-unclosed",
             "adv-open-tags",    "adv-line",
             "adv-open-code",    "adv-less-than",
             "adv-quotes",       "adv-webcomponents",
             "dense-components", "dense-events",
             "dense-properties", "dense-cr",
             "dense-vars",       "dense-code"};
  } else {
    names = {"typical",
             "many",
             "large",
             "scale-1mb",
             "scale-2mb",
             "scale-4mb",
             "scale-8mb",
             "adv-unclosed",
             "adv-open-tags",
             "adv-line",
             "adv-open-code",
             "adv-less-than",
             "adv-quotes",
             "adv-webcomponents",
             "dense-components",
             "dense-events",
             "dense-properties",
             "dense-cr",
             "dense-vars",
             "dense-code"};
  }
  // The one-tag shapes come last, in both runs.
  for (const DenseTagShape& shape : kDenseTags) names.emplace_back(shape.name);
  return names;
}

// quick changes only the many, adv- and dense- corpora; typical, large and the scale ones are
// built at the same size in both runs. Each branch sets the description and the files from the
// same figures, so change them together.
Corpus MakeCorpus(const std::string& name, bool quick) {
  constexpr std::size_t MB = 1024 * 1024;
  const std::size_t div = quick ? 20 : 1;  // adversarial inputs shrink in the quick run
  Corpus c{name, {}, {}};
  if (name == "typical") {
    c.what = "one 20 KB template, 5 components";
    c.files.push_back(One("typical.tpl", MakeTemplate({20 * 1024, 5, 11, true})));
  } else if (name == "many") {
    // Each page gets its own seed, 1000 + i, so the pages differ from one another. Even ones use
    // CR LF and odd ones LF.
    const std::size_t count = quick ? 20 : 1000;
    c.what = std::to_string(count) + " templates of 10 KB, half with LF line breaks";
    for (std::size_t i = 0; i < count; ++i) {
      char file[32];
      std::snprintf(file, sizeof file, "page%04zu.tpl", i);
      c.files.push_back(One(file, MakeTemplate({10 * 1024, 3, 1000 + i, i % 2 == 0})));
    }
  } else if (name == "large") {
    c.what = "one 10 MB template, 5,000 components";
    c.files.push_back(One("large.tpl", MakeTemplate({10 * MB, 5000, 7, true})));
  } else if (name.starts_with("scale-") && name.ends_with("mb")) {
    // Reads the digits and stops at the "m", so "scale-2mb" gives 2. Sizes that CorpusNames does
    // not list work too, and std::stoul throws when no number stands there.
    const std::size_t mb = std::stoul(name.substr(6));
    c.what =
        "one " + std::to_string(mb) + " MB template, " + std::to_string(500 * mb) + " components";
    // 500 components per megabyte keep each share at 2097 bytes at every scale, so the corpora
    // differ in the number of components and not in their size.
    c.files.push_back(One("scale.tpl", MakeTemplate({mb * MB, 500 * mb, 100 + mb, true})));
  } else if (name == "adv-unclosed") {
    c.what = std::to_string(5000 / div) + " x unclosed COMPONENT, METHOD, VAR, TYPE, CONST";
    c.files.push_back(One("unclosed.tpl", UnclosedElements(5000 / div)));
  } else if (name == "adv-open-tags") {
    c.what = std::to_string(20000 / div) + " WEBCOMPONENT and EVENT tags with no \"/>\"";
    // Half the number in the description, because each step writes two tags.
    c.files.push_back(One("opentags.tpl", UnterminatedTags(10000 / div)));
  } else if (name == "adv-line") {
    c.what = "a single line of " + SizeText(5 * MB / div) + " with tags and code blocks";
    c.files.push_back(One("line.tpl", LongLine(5 * MB / div)));
  } else if (name == "adv-open-code") {
    c.what = std::to_string(100000 / div) + " x \"<%\" with no \"%>\"";
    c.files.push_back(One("opencode.tpl", OpenCodeBlocks(100000 / div)));
  } else if (name == "adv-less-than") {
    c.what = "a run of " + SizeText(5 * MB / div) + " of \"<\"";
    c.files.push_back(One("lessthan.tpl", LessThanRun(5 * MB / div)));
  } else if (name == "adv-quotes") {
    c.what = "three tags, each with a run of " + SizeText(5 * MB / div / 3) + " of '\"'";
    // QuoteRuns takes the total and divides it by three itself, while the description gives the
    // length of one run.
    c.files.push_back(One("quotes.tpl", QuoteRuns(5 * MB / div)));
  } else if (name == "adv-webcomponents") {
    c.what = std::to_string(100000 / div) + " x \"<WEBCOMPONENT\", then one \"/>\"";
    c.files.push_back(One("webcomponents.tpl", WebComponentRun(100000 / div)));
  } else if (name == "dense-components") {
    c.what = SizeText(32 * MB / div) + " of empty components, one a line";
    c.files.push_back(One("components.tpl",
                          Dense({}, "<COMPONENT CLASS=\"T\"></COMPONENT>\r\n", {}, 32 * MB / div)));
  } else if (name == "dense-events") {
    c.what = "one component with " + SizeText(32 * MB / div) + " of EVENT tags of one name";
    c.files.push_back(
        One("events.tpl", Dense("<COMPONENT CLASS=\"TEvents\">\r\n", "<EVENT NAME=\"OnE\"/>\r\n",
                                "</COMPONENT>\r\n", 32 * MB / div)));
  } else if (name == "dense-properties") {
    c.what = "one component with a PROPERTIES list of " + SizeText(32 * MB / div) + " of one entry";
    c.files.push_back(
        One("properties.tpl", Dense("<COMPONENT CLASS=\"TProperties\" PROPERTIES=\"", "P:Integer;",
                                    "\"><p>x</p></COMPONENT>\r\n", 32 * MB / div)));
  } else if (name == "dense-cr") {
    c.what = SizeText(32 * MB / div) + " of lines \"x\" ended by a lone CR";
    c.files.push_back(One("cr.tpl", Dense({}, "x\r", {}, 32 * MB / div)));
  } else if (name == "dense-vars") {
    c.what = "one component with " + SizeText(32 * MB / div) + " of empty VAR elements";
    c.files.push_back(One("vars.tpl", Dense("<COMPONENT CLASS=\"TVars\">\r\n", "<VAR></VAR>",
                                            "\r\n</COMPONENT>\r\n", 32 * MB / div)));
  } else if (name == "dense-code") {
    c.what = SizeText(32 * MB / div) + " of code blocks \"<%x%>\"";
    c.files.push_back(One("code.tpl", Dense({}, "<%x%>", {}, 32 * MB / div)));
  } else if (name.starts_with("dense-") && DenseTag(name)) {
    // A list the checker and the generator keep an entry a tag of: the tag alone, in one
    // component, all on one line or one a line (LF, which loading makes CR LF).
    const DenseTagShape shape = *DenseTag(name);
    c.what = "one component with " + SizeText(32 * MB / div) + " of \"" + std::string(shape.piece) +
             (shape.lines ? "\", one a line" : "\", on one line");
    // A named string, because Dense takes a view and the joined text must outlive that call.
    const std::string piece = std::string(shape.piece) + (shape.lines ? "\n" : "");
    c.files.push_back(One(std::string(shape.file), Dense(shape.lines ? "<COMPONENT CLASS=\"T\">\n"
                                                                     : "<COMPONENT CLASS=\"T\">",
                                                         piece, "</COMPONENT>", 32 * MB / div)));
  } else {
    throw std::invalid_argument("unknown corpus " + name);
  }
  return c;
}

namespace {

// What a damaging step inserts: the markers and tags the generator searches for, some cut
// short so that they pair with text around them.
constexpr std::array<std::string_view, 22> kInsertions = {
    "<COMPONENT CLASS=\"TDamaged\">",
    "</COMPONENT>",
    "<COMPONENT",
    "<METHOD NAME=\"m\">",
    "</METHOD>",
    "<VAR>",
    "</VAR>",
    "<TYPE>",
    "</CONST>",
    "<EVENT NAME=\"e\"/>",
    "<WEBCOMPONENT NAME=\"w\" CLASS=\"TW\" FILE=\"w\"/>",
    "<WEBCOMPONENT",
    "/>",
    "<%",
    "%>",
    "<",
    ">",
    "\"",
    "\r\n",
    "\r",
    "\n",
    std::string_view("\0", 1)};

// Applies one random edit in place. A span of 0 is possible, and then a cut, duplication or flip
// leaves the text as it was.
void DamageOnce(Random& random, std::string& text) {
  // The end of the text is a valid position, so a marker can be appended and an empty text works:
  // both at and span are then 0.
  const std::size_t at = random.Between(0, text.size());
  // Limited by what follows at, so at + span never passes the end, and by 64 bytes so that one
  // step stays local.
  const std::size_t span = random.Between(0, std::min<std::size_t>(text.size() - at, 64));
  switch (random.Between(0, 3)) {
    case 0:  // cut
      text.erase(at, span);
      break;
    case 1:  // duplicate
      // substr makes a separate copy first, so the insertion does not read from the text it is
      // shifting.
      text.insert(at, text.substr(at, span));
      break;
    case 2:  // flip
      // Overwrites at most four bytes with the low byte of a fresh draw each, which can be any
      // value, including NUL or the byte already there.
      for (std::size_t i = 0; i < span && i < 4; ++i) {
        text[at + i] = static_cast<char>(random.Next());
      }
      break;
    default: {  // insert a marker, whole or cut short
      // The entries carry their own lengths, so the last one inserts a single NUL byte instead of
      // nothing.
      const std::string_view piece = kInsertions[random.Between(0, kInsertions.size() - 1)];
      // Three times in four the marker goes in whole. Otherwise a prefix of at least one character
      // is used, which can still turn out to be the full marker.
      text.insert(
          at, piece.substr(0, random.Chance(75) ? piece.size() : random.Between(1, piece.size())));
    }
  }
}

}  // namespace

// Takes the text by value, so the caller's original stays intact for further use. Later steps act
// on the result of earlier ones, and the generator moves on, so repeated calls with one Random
// give different damage.
std::string Damage(Random& random, std::string text) {
  for (std::size_t steps = random.Between(1, 4); steps > 0; --steps) DamageOnce(random, text);
  return text;
}

}  // namespace qvr::bench
