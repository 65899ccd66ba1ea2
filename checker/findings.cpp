#include "checker/findings.h"

#include <algorithm>
#include <stdexcept>

namespace qvr {

namespace {

// The heap's order: by place, then by when they were made; the last of them on top.
bool Before(std::size_t beginA, std::size_t madeA, std::size_t beginB, std::size_t madeB) {
  return beginA != beginB ? beginA < beginB : madeA < madeB;
}

}  // namespace

Values::Values(std::initializer_list<Value> values) {
  if (values.size() > kMax) throw std::logic_error("a finding holds too many values");
  std::copy(values.begin(), values.end(), values_.begin());
}

Findings::Report& Findings::Report::Note(Range range, Describe describe) {
  if (finding_.noteCount == finding_.notes.size()) {
    throw std::logic_error("a finding holds too many notes");
  }
  finding_.notes[finding_.noteCount++] = {range, describe};
  return *this;
}

Findings::Report Findings::Error(Check check, Range range, Describe describe,
                                 const Values& values) {
  return Add(check, Severity::kError, range, describe, values);
}

Findings::Report Findings::Warning(Check check, Range range, Describe describe,
                                   const Values& values) {
  return Add(check, Severity::kWarning, range, describe, values);
}

Findings::Report Findings::Add(Check check, Severity severity, Range range, Describe describe,
                               const Values& values) {
  // The table says what a check reports as; a check that reports otherwise is a mistake in it.
  if (!MayReport(check, severity)) RefuseSeverity(check);
  Commit();
  if (!Keeps(range.begin)) {
    // Counted only: a template can give millions past the limit, so none is made.
    ++made_;
    ++(severity == Severity::kError ? errors_ : warnings_);
    discarded_.noteCount = 0;
    return Report(discarded_);
  }
  staged_ = {{range, check, severity, 0, describe, values, {}}, made_++};
  isStaged_ = true;
  return Report(staged_.finding);
}

void Findings::RefuseSeverity(Check check) {
  throw std::logic_error(std::string(CheckName(check)) + " does not report as this severity");
}

void Findings::Commit() {
  if (!isStaged_) return;
  isStaged_ = false;
  ++(staged_.finding.severity == Severity::kError ? errors_ : warnings_);
  const auto later = [](const Entry& a, const Entry& b) {
    return Before(a.finding.range.begin, a.made, b.finding.range.begin, b.made);
  };
  if (limit_ == 0) {
    kept_.push_back(staged_);
    return;
  }
  if (kept_.size() < limit_) {
    kept_.push_back(staged_);
    std::push_heap(kept_.begin(), kept_.end(), later);
    return;
  }
  if (!later(staged_, kept_.front())) return;
  std::pop_heap(kept_.begin(), kept_.end(), later);
  kept_.back() = staged_;
  std::push_heap(kept_.begin(), kept_.end(), later);
}

Findings::Kept Findings::Take() && {
  Commit();
  std::sort(kept_.begin(), kept_.end(), [](const Entry& a, const Entry& b) {
    return Before(a.finding.range.begin, a.made, b.finding.range.begin, b.made);
  });
  Kept out;
  out.findings.reserve(kept_.size());
  for (Entry& e : kept_) out.findings.push_back(e.finding);
  out.errors = errors_;
  out.warnings = warnings_;
  return out;
}

std::string Quoted(std::string_view text) {
  constexpr std::size_t kLongest = 60;
  std::string out("\"");
  if (text.size() <= kLongest) return out.append(text).append("\"");
  return out.append(text.substr(0, kLongest - 3)).append("...\"");
}

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r') {
      out.append("\\r");
    } else if (c == '\n') {
      out.append("\\n");
    } else if (c == '\t') {
      out.append("\\t");
    } else if (c < 0x20 || c == 0x7F) {
      constexpr std::string_view kHex = "0123456789abcdef";
      out.append("\\x").push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    } else if (c == 0xC2 && i + 1 < text.size() && text[i + 1] == '\x85') {
      out.append("\\u0085");
      ++i;
    } else if (c == 0xE2 && text.substr(i + 1, 1) == "\x80" && i + 2 < text.size() &&
               (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
      out.append(text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029");
      i += 2;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

}  // namespace qvr
