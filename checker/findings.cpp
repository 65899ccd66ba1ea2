#include "checker/findings.h"

#include <algorithm>
#include <stdexcept>

#include "scanner/lanes.h"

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

namespace {

// The first byte from at on that Printable may have to write otherwise: a control byte, DEL,
// or the first byte of a line separator that is no control byte; text.size() for none.
std::size_t NextToEscape(std::string_view text, std::size_t at) {
  using namespace lanes;
  for (; at + kLanes <= text.size(); at += kLanes) {
    const Bytes v = Load(text.data() + at);
    const Bytes hit = reinterpret_cast<Bytes>(v < Splat(0x20)) | Equal(v, '\x7F') |
                      Equal(v, '\xC2') | Equal(v, '\xE2');
    const std::size_t lane = FirstSetLane(hit);
    if (lane != kLanes) return at + lane;
  }
  for (; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x20 || c == 0x7F || c == 0xC2 || c == 0xE2) return at;
  }
  return text.size();
}

}  // namespace

std::string Printable(std::string_view text) {
  // Most texts need nothing: the bytes kept as they are go over in runs, not one by one (the
  // language server writes thousands of messages for a damaged template).
  std::string out;
  out.reserve(text.size());
  std::size_t kept = 0;  // where the run of bytes kept as they are begins
  const auto escape = [&](std::size_t at, std::size_t taken, std::string_view as) {
    out.append(text.substr(kept, at - kept)).append(as);
    kept = at + taken;
  };
  for (std::size_t i = NextToEscape(text, 0); i < text.size(); i = NextToEscape(text, i + 1)) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r') {
      escape(i, 1, "\\r");
    } else if (c == '\n') {
      escape(i, 1, "\\n");
    } else if (c == '\t') {
      escape(i, 1, "\\t");
    } else if (c < 0x20 || c == 0x7F) {
      constexpr std::string_view kHex = "0123456789abcdef";
      const char hex[] = {'\\', 'x', kHex[c >> 4], kHex[c & 0xF]};
      escape(i, 1, std::string_view(hex, sizeof hex));
    } else if (c == 0xC2 && i + 1 < text.size() && text[i + 1] == '\x85') {
      escape(i, 2, "\\u0085");
      ++i;
    } else if (c == 0xE2 && text.substr(i + 1, 1) == "\x80" && i + 2 < text.size() &&
               (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
      escape(i, 3, text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029");
      i += 2;
    }
  }
  return out.append(text.substr(kept));
}

}  // namespace qvr
