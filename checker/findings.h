// What the checker reports, kept compactly: a finding is a range of the template, a check and
// a few values; its message is made from them only when it is printed. A template may give
// millions of findings, and only the first of them by place are printed.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "checker/checks.h"

namespace qvr {

// A stretch of the template, [begin, end), as offsets into the text as the generator loads it:
// the tag, attribute or value a finding is about. A finding is printed at its begin.
struct Range {
  std::size_t begin, end;
  bool operator==(const Range&) const = default;
};
inline Range RangeAt(std::size_t begin, std::size_t size) { return {begin, begin + size}; }

// One value a message is made of: a text or a small number. A text is a view, so it must
// outlive the findings: the template (which the result keeps), a literal, the files beside.
class Value {
 public:
  Value(std::string_view text) : data_(text.data()), size_(text.size()) {}  // NOLINT
  Value(const char* text) : Value(std::string_view(text)) {}                // NOLINT
  Value(std::size_t number) : size_(number) {}                              // NOLINT
  // A string would be gone by the time the message is made.
  Value(const std::string&) = delete;
  Value(std::string&&) = delete;

  std::string_view Text() const { return data_ == nullptr ? std::string_view() : View(); }
  std::size_t Number() const { return size_; }

 private:
  std::string_view View() const { return {data_, size_}; }
  const char* data_ = nullptr;
  std::size_t size_ = 0;
};

class Values {
 public:
  static constexpr std::size_t kMax = 6;
  Values() = default;
  Values(std::initializer_list<Value> values);
  std::string_view Text(std::size_t i) const { return values_[i].Text(); }
  std::size_t Number(std::size_t i) const { return values_[i].Number(); }
  bool Flag(std::size_t i) const { return values_[i].Number() != 0; }

 private:
  std::array<Value, kMax> values_{Value(std::size_t{0}), Value(std::size_t{0}),
                                  Value(std::size_t{0}), Value(std::size_t{0}),
                                  Value(std::size_t{0}), Value(std::size_t{0})};
};

// Makes a message from a finding's values; a capture-less lambda beside the check.
using Describe = std::string (*)(const Values& values);

// A related place: the first of two duplicates, the opening tag of an unclosed element. Its
// message is made from its finding's values.
struct Note {
  Range range;
  Describe describe;
};

struct Finding {
  Range range;
  Check check;
  Severity severity;
  std::uint8_t noteCount = 0;
  Describe describe;
  Values values;
  std::array<Note, 2> notes{};

  std::string Message() const { return describe(values); }
  std::span<const Note> Notes() const { return {notes.data(), noteCount}; }
  std::string NoteMessage(const Note& note) const { return note.describe(values); }
};

// The findings of one template. With a limit, only that many are kept, the first by place
// (findings at one place in the order they were made); the rest are counted. A finding is
// told in two steps, its note added to what Error or Warning gives back:
//   findings.Error(Check::kX, range, describe, {values}).Note(range, describeNote);
class Findings {
 public:
  explicit Findings(std::size_t limit = 0) : limit_(limit) {}

  class Report {
   public:
    Report& Note(Range range, Describe describe);

   private:
    friend class Findings;
    explicit Report(Finding& finding) : finding_(finding) {}
    Finding& finding_;
  };
  Report Error(Check check, Range range, Describe describe, const Values& values = {});
  Report Warning(Check check, Range range, Describe describe, const Values& values = {});
  Report Add(Check check, Severity severity, Range range, Describe describe, const Values& values);

  // Whether a finding that begins at begin would be kept if it were made now; once it would
  // not, it never will be, so a check may count it (Count) instead of keeping what makes it.
  bool Keeps(std::size_t begin) {
    if (isStaged_) Commit();
    return limit_ == 0 || kept_.size() < limit_ || begin < kept_.front().finding.range.begin;
  }
  void Count(Check check, Severity severity) {
    // Inline: a template can count millions.
    if (!MayReport(check, severity)) RefuseSeverity(check);
    if (isStaged_) Commit();
    ++made_;
    ++(severity == Severity::kError ? errors_ : warnings_);
  }

  struct Kept {
    std::vector<Finding> findings;         // sorted by place
    std::size_t errors = 0, warnings = 0;  // of all findings made, kept or not
  };
  Kept Take() &&;

 private:
  struct Entry {
    Finding finding;
    std::size_t made;  // the order the findings were made in
  };
  void Commit();
  [[noreturn]] static void RefuseSeverity(Check check);

  std::size_t limit_;        // 0: no limit
  std::vector<Entry> kept_;  // a heap with the last by place on top, once the limit is reached
  Entry staged_{};           // the finding being told, kept once the next one is
  bool isStaged_ = false;
  Finding discarded_{};  // what a finding the limit does not keep is told into
  std::size_t made_ = 0;
  std::size_t errors_ = 0, warnings_ = 0;
};

// Text of the template in a message, between double quotes; a long one is cut short, so a
// message stays one readable line.
std::string Quoted(std::string_view text);

// The text with whatever could break its line or act on a terminal written as an escape: CR,
// LF, tab and the other control characters as \r, \n, \t and \xHH, and the line and paragraph
// separators and NEL of UTF-8 as \u2028, \u2029 and \u0085. One finding is one line.
std::string Printable(std::string_view text);

}  // namespace qvr
