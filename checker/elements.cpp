#include "checker/elements.h"

#include <string>

namespace qvr {

namespace {

constexpr std::size_t kNoMark = static_cast<std::size_t>(-1);

// One element name in one scope, as the walk goes.
struct Scope {
  std::size_t open = kNoMark;         // index of the opening mark of the element being read
  bool openRunsOn = false;            // opened by a name that runs on ("<VARIANT")
  int absorbed = 0;                   // inner openings whose closing tag ends the outer element
  bool slipSeen = false;              // a misspelt opening tag, whose closing tag closes nothing
  std::size_t lastClosing = kNoMark;  // the offset of the last closing tag, of any spelling
};

std::string Closing(Tag tag) { return std::string("</").append(NameOf(tag)).append(">"); }

// What the element loses when its content is not read.
std::string_view WhatVanishes(Tag tag) {
  switch (tag) {
    case Tag::kComponent:
      return "the component's page vanishes";
    case Tag::kMethod:
      return "the method's body vanishes";
    default:
      return "its declarations vanish";
  }
}

std::string_view HowToNest(Tag tag) {
  switch (tag) {
    case Tag::kComponent:
      return "; place sub-components with WEBCOMPONENT tags instead";
    case Tag::kMethod:
      return "; keep methods out of methods";
    default:
      return "; close the first one before opening the next";
  }
}

void Nested(Findings& findings, const TagMark& inner, const TagMark& outer) {
  const std::string name(NameOf(inner.tag));
  findings
      .Error(inner.offset, "nested-element",
             name + " element inside another " + name +
                 " element: elements do not nest, so the outer one ends at the first " +
                 Quoted(Closing(inner.tag)) + std::string(HowToNest(inner.tag)))
      .notes.push_back({outer.offset, "the outer " + name + " element opens here"});
}

void NeverClosed(Findings& findings, const TagMark& opening) {
  findings.Error(opening.offset, "unclosed-element",
                 std::string(NameOf(opening.tag)) + " element is never closed: no " +
                     Quoted(Closing(opening.tag)) + " follows");
}

void NotClosedBy(Findings& findings, std::string_view text, const TagMark& closing,
                 const TagMark& opening) {
  const std::string name(NameOf(opening.tag));
  std::string message =
      Quoted(WrittenTag(text, closing)) + " does not close the " + name + " element";
  if (closing.spelling == Spelling::kOtherCase) {
    message += ": its content is read up to an upper-case " + Quoted(Closing(opening.tag)) +
               " only, so " + std::string(WhatVanishes(opening.tag)) + "; write " +
               Quoted(Closing(opening.tag));
    findings.Error(closing.offset, "closing-tag-case", std::move(message))
        .notes.push_back({opening.offset, "the " + name + " element opens here"});
    return;
  }
  message += ": write " + Quoted(Closing(opening.tag)) + ", in upper case and without blanks";
  findings.Error(closing.offset, "unclosed-element", std::move(message))
      .notes.push_back({opening.offset, "the " + name + " element opens here"});
}

void Stray(Findings& findings, std::string_view text, const TagMark& closing) {
  findings.Warning(closing.offset, "stray-closing-tag",
                   Quoted(WrittenTag(text, closing)) + " closes no " +
                       std::string(NameOf(closing.tag)) +
                       " element: it is written into the page as it stands; remove it");
}

void UnknownTag(Findings& findings, std::string_view text, const TagMark& mark) {
  std::string meant = mark.closing ? Closing(mark.tag) : std::string("<").append(NameOf(mark.tag));
  findings.Warning(mark.offset, "unknown-tag",
                   "unknown tag " + Quoted(WrittenTag(text, mark)) + ": did you mean " +
                       Quoted(meant) + "? The generator writes it into the page as markup");
}

// The scope an element tag is paired in, or -1 where the generator reads it into no class.
int ScopeOf(const TagMark& mark, const Bodies& bodies) {
  switch (mark.tag) {
    case Tag::kComponent:
    case Tag::kType:
    case Tag::kConst:
      return 0;
    case Tag::kMethod: {
      const int body = bodies.BodyAt(mark.offset);
      return body == Bodies::kNone ? -1 : bodies.ComponentOf(body);
    }
    default:
      return bodies.BodyAt(mark.offset);
  }
}

}  // namespace

std::string_view WrittenTag(std::string_view text, const TagMark& mark) {
  const std::size_t end = mark.nameEnd + (mark.closing && mark.closedAtOnce ? 1 : 0);
  return text.substr(mark.offset, end - mark.offset);
}

std::vector<std::vector<ElementPlace>> CheckElementPairs(std::string_view text,
                                                         const std::vector<TagMark>& marks,
                                                         const Bodies& bodies, Findings& findings) {
  std::vector<std::vector<ElementPlace>> vars(static_cast<std::size_t>(bodies.Count()));
  std::vector<std::vector<Scope>> scopes(
      kTagNames.size(), std::vector<Scope>(static_cast<std::size_t>(std::max(1, bodies.Count()))));
  // Where the last closing tag of each element and scope stands: an opening tag after it is
  // never closed, not nested in the one before.
  std::vector<int> keys(marks.size(), -1);
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const TagMark& m = marks[i];
    if (IsSelfClosing(m.tag)) continue;
    keys[i] = ScopeOf(m, bodies);
    if (keys[i] >= 0 && m.closing) {
      scopes[static_cast<std::size_t>(m.tag)][static_cast<std::size_t>(keys[i])].lastClosing =
          m.offset;
    }
  }
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const TagMark& m = marks[i];
    if (IsSelfClosing(m.tag)) continue;
    const int key = keys[i];
    if (key < 0) continue;
    Scope& s = scopes[static_cast<std::size_t>(m.tag)][static_cast<std::size_t>(key)];
    if (!m.closing) {
      if (m.spelling == Spelling::kSlip) {
        UnknownTag(findings, text, m);
        s.slipSeen = true;
      } else if (m.spelling == Spelling::kExact || m.spelling == Spelling::kRunsOn) {
        const bool runsOn = m.spelling == Spelling::kRunsOn;
        if (s.open == kNoMark) {
          s.open = i;
          s.openRunsOn = runsOn;
        } else if (!runsOn && !s.openRunsOn) {
          if (s.lastClosing != kNoMark && s.lastClosing > m.offset) {
            Nested(findings, m, marks[s.open]);
            ++s.absorbed;
          } else {
            NeverClosed(findings, m);
          }
        }
      }
      continue;
    }
    const bool closes = IsFoldedClosing(m);
    const bool misspelt =
        m.spelling == Spelling::kSlip || (m.spelling == Spelling::kExact && !m.closedAtOnce);
    if (!closes && !misspelt) continue;
    if (s.open == kNoMark) {
      if (misspelt) {
        UnknownTag(findings, text, m);
      } else if (s.absorbed > 0) {
        --s.absorbed;
      } else if (s.slipSeen) {
        s.slipSeen = false;
      } else if (m.spelling == Spelling::kExact) {
        Stray(findings, text, m);
      }
      continue;
    }
    const TagMark& opening = marks[s.open];
    if (!s.openRunsOn && (misspelt || m.spelling == Spelling::kOtherCase)) {
      NotClosedBy(findings, text, m, opening);
    }
    if (m.tag == Tag::kVar && !s.openRunsOn) {
      vars[static_cast<std::size_t>(key)].push_back(
          {opening.offset, m.offset, m.spelling == Spelling::kExact && closes});
    }
    s.open = kNoMark;
  }
  for (std::size_t t = 0; t < scopes.size(); ++t) {
    for (const Scope& s : scopes[t]) {
      if (s.open != kNoMark && !s.openRunsOn) NeverClosed(findings, marks[s.open]);
    }
  }
  return vars;
}

}  // namespace qvr
