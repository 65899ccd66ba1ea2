#include "checker/elements.h"

#include <string>

#include "checker/attributes.h"

namespace qvr {

namespace {

std::string Closing(std::string_view name) { return std::string("</").append(name).append(">"); }

Tag TagOf(const Values& v) { return static_cast<Tag>(v.Number(0)); }
std::string NameOf(const Values& v) { return std::string(TagName(TagOf(v))); }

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

std::string OpensHere(const Values& v) { return "the " + NameOf(v) + " element opens here"; }

void Nested(Findings& findings, std::string_view text, const TagMark& inner, const TagMark& outer) {
  findings
      .Error(Check::kNestedElement, RangeOf(text, inner),
             [](const Values& v) {
               const std::string name = NameOf(v);
               return name + " element inside another " + name +
                      " element: elements do not nest, so the outer one ends at the first " +
                      Quoted(Closing(name)) + std::string(HowToNest(TagOf(v)));
             },
             {static_cast<std::size_t>(inner.tag)})
      .Note(RangeOf(text, outer),
            [](const Values& v) { return "the outer " + NameOf(v) + " element opens here"; });
}

void NeverClosed(Findings& findings, std::string_view text, const TagMark& opening) {
  findings.Error(Check::kUnclosedElement, RangeOf(text, opening),
                 [](const Values& v) {
                   return NameOf(v) + " element is never closed: no " + Quoted(Closing(NameOf(v))) +
                          " follows";
                 },
                 {static_cast<std::size_t>(opening.tag)});
}

void NotClosedBy(Findings& findings, std::string_view text, const TagMark& closing,
                 const TagMark& opening) {
  const Values values{static_cast<std::size_t>(opening.tag), WrittenTag(text, closing)};
  if (closing.spelling == Spelling::kOtherCase) {
    findings
        .Error(
            Check::kClosingTagCase, RangeOf(text, closing),
            [](const Values& v) {
              const std::string upper = Closing(NameOf(v));
              return Quoted(v.Text(1)) + " does not close the " + NameOf(v) +
                     " element: its content is read up to an upper-case " + Quoted(upper) +
                     " only, so " + std::string(WhatVanishes(TagOf(v))) + "; write " +
                     Quoted(upper);
            },
            values)
        .Note(RangeOf(text, opening), OpensHere);
    return;
  }
  findings
      .Error(
          Check::kUnclosedElement, RangeOf(text, closing),
          [](const Values& v) {
            return Quoted(v.Text(1)) + " does not close the " + NameOf(v) + " element: write " +
                   Quoted(Closing(NameOf(v))) + ", in upper case and without blanks";
          },
          values)
      .Note(RangeOf(text, opening), OpensHere);
}

void Stray(Findings& findings, std::string_view text, const TagMark& closing) {
  findings.Warning(Check::kStrayClosingTag, RangeOf(text, closing),
                   [](const Values& v) {
                     return Quoted(v.Text(1)) + " closes no " + NameOf(v) +
                            " element: it is written into the page as it stands; remove it";
                   },
                   {static_cast<std::size_t>(closing.tag), WrittenTag(text, closing)});
}

}  // namespace

void UnknownTag(Findings& findings, std::string_view text, const TagMark& mark, bool meant,
                const TagMark* closing) {
  Findings::Report report = findings.Add(
      Check::kUnknownTag, meant ? Severity::kError : Severity::kWarning, RangeOf(text, mark),
      [](const Values& v) {
        const std::string meantTag = v.Flag(2) ? Closing(NameOf(v)) : "<" + NameOf(v);
        if (v.Flag(3)) {
          return "unknown tag " + Quoted(v.Text(1)) + ": did you mean " + Quoted(meantTag) +
                 "? The generator writes it into the page as markup, with what it was meant to "
                 "hold";
        }
        return "unknown tag " + Quoted(v.Text(1)) + ": did you mean " + Quoted(meantTag) +
               "? The generator writes it into the page as markup";
      },
      {static_cast<std::size_t>(mark.tag), WrittenTag(text, mark), std::size_t{mark.closing},
       std::size_t{meant}});
  if (closing != nullptr) {
    report.Note(RangeOf(text, *closing), [](const Values& v) {
      return "and its closing tag " + Quoted(Closing(NameOf(v))) + " too";
    });
  }
}

void ElementScope::TellSlip(std::string_view text, const TagMark* closing, Findings& findings) {
  if (!slip_) return;
  const TagMark slip = *slip_;
  slip_.reset();
  const bool attributes = WritesAttributeInUpperCase(text, slip, text.size());
  UnknownTag(findings, text, slip, attributes || closing != nullptr, closing);
}

std::optional<ElementPlace> ElementScope::Mark(std::string_view text, const TagMark& m,
                                               Findings& findings) {
  // A misspelt opening tag is told with the mark after it: its closing tag, or another.
  const bool closesSlip =
      slip_ && m.closing && m.closedAtOnce && m.spelling == Spelling::kExact && !open_;
  TellSlip(text, closesSlip ? &m : nullptr, findings);
  if (closesSlip) {
    slipSeen_ = false;
    return std::nullopt;
  }
  if (!m.closing) {
    if (m.spelling == Spelling::kSlip) {
      if (open_) {
        UnknownTag(findings, text, m, WritesAttributeInUpperCase(text, m, text.size()));
      } else {
        slip_ = m;
      }
      slipSeen_ = true;
    } else if (m.spelling == Spelling::kExact || m.spelling == Spelling::kRunsOn) {
      const bool runsOn = m.spelling == Spelling::kRunsOn;
      if (!open_) {
        open_ = m;
        openRunsOn_ = runsOn;
      } else if (!runsOn && !openRunsOn_) {
        ++pendingCount_;
        if (findings.Keeps(m.offset)) pending_.push_back(m);
      }
    }
    return std::nullopt;
  }
  Resolve(text, true, findings);
  const bool closes = IsFoldedClosing(m);
  const bool misspelt =
      m.spelling == Spelling::kSlip || (m.spelling == Spelling::kExact && !m.closedAtOnce);
  if (!closes && !misspelt) return std::nullopt;
  if (!open_) {
    if (misspelt) {
      UnknownTag(findings, text, m);
    } else if (absorbed_ > 0) {
      --absorbed_;
    } else if (slipSeen_) {
      slipSeen_ = false;
    } else if (m.spelling == Spelling::kExact) {
      Stray(findings, text, m);
    }
    return std::nullopt;
  }
  const TagMark opening = *open_;
  open_.reset();
  if (openRunsOn_) return std::nullopt;
  if (misspelt || m.spelling == Spelling::kOtherCase) NotClosedBy(findings, text, m, opening);
  return ElementPlace{RangeOf(text, opening), m.offset, m.spelling == Spelling::kExact && closes};
}

void ElementScope::Resolve(std::string_view text, bool closed, Findings& findings) {
  if (pendingCount_ == 0) return;
  for (const TagMark& inner : pending_) {
    if (closed) {
      Nested(findings, text, inner, *open_);
    } else {
      NeverClosed(findings, text, inner);
    }
  }
  for (std::size_t k = pending_.size(); k < pendingCount_; ++k) {
    findings.Count(closed ? Check::kNestedElement : Check::kUnclosedElement, Severity::kError);
  }
  if (closed) absorbed_ += static_cast<int>(pendingCount_);
  pending_.clear();
  pendingCount_ = 0;
}

void ElementScope::Finish(std::string_view text, Findings& findings) {
  TellSlip(text, nullptr, findings);
  Resolve(text, false, findings);
  if (open_ && !openRunsOn_) NeverClosed(findings, text, *open_);
  open_.reset();
}

}  // namespace qvr
