#include "scanner/tagwalk.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "scanner/lanes.h"
#include "scanner/strings.h"

namespace qvr {

namespace {

constexpr auto npos = std::string_view::npos;

// The list loop of one name, fed the places of its markers and ends in text order.
//
// The loop as the rule states it deletes each entry from a working text and searches that
// again from its start (LiteralListLoop). As long as no deletion joins a new marker across
// the place it was made, the working text holds no marker before the end of the last entry,
// so each entry starts at the first marker after the one before and ends at the first end
// after its start: the loop follows the text once. Whether a deletion joined a marker is seen
// at each seam, from the kept text's last characters and the ones after the entry; if one did,
// the loop is left to ListEntries. The rule's loop test (an element is taken only while the
// working text holds a marker in exact case) keeps the entries that start before the last
// exact marker: every marker at or after an entry's start is still in the working text then.
class Loop {
 public:
  Loop(std::string_view text, LoopQuery query)
      : text_(text),
        query_(query),
        marker_(std::string("<").append(query.name)),
        endSize_(query.form == TagForm::element ? query.name.size() + 3 : 2) {}

  void Start(std::size_t at, bool exact) {
    if (exact) lastExact_ = at;
    if (joined_ || inEntry_ || at < untouched_) return;
    start_ = at;
    inEntry_ = true;
  }

  void End(std::size_t at) {
    if (joined_ || !inEntry_ || at < start_) return;
    KeepUpTo(start_);
    spans_.push_back({start_, at + endSize_});
    untouched_ = at + endSize_;
    inEntry_ = false;
    joined_ = JoinsAtSeam();
  }

  EntryList Result() {
    if (joined_) return ListEntries(text_, query_.name, query_.form);
    EntryList out;
    if (query_.form == TagForm::element) {
      // No exact marker at or after its start: the loop ends before that entry.
      const auto kept = std::find_if(spans_.begin(), spans_.end(), [&](const Span& s) {
        return lastExact_ == npos || s.begin > lastExact_;
      });
      spans_.erase(kept, spans_.end());
    }
    out.spans = std::move(spans_);
    return out;
  }

 private:
  // The kept text grows by what stands between the last entry and the next; only its last
  // characters, fewer than a marker has, can begin a marker a deletion joins.
  void KeepUpTo(std::size_t next) {
    const std::size_t keep = marker_.size() - 1;
    const std::string_view added = text_.substr(untouched_, next - untouched_);
    if (added.size() >= keep) {
      tail_.assign(added.substr(added.size() - keep));
    } else {
      tail_.append(added);
      if (tail_.size() > keep) tail_.erase(0, tail_.size() - keep);
    }
  }

  // A marker that starts in the kept tail and goes on after the entry just taken.
  bool JoinsAtSeam() const {
    if (tail_.empty()) return false;
    std::string seam = tail_;
    seam.append(text_.substr(untouched_, marker_.size() - 1));
    for (std::size_t k = 0; k < tail_.size() && k + marker_.size() <= seam.size(); ++k) {
      const std::string_view at = std::string_view(seam).substr(k, marker_.size());
      if (query_.form == TagForm::element ? EqualsFolded(at, marker_) : at == marker_) return true;
    }
    return false;
  }

  std::string_view text_;
  LoopQuery query_;
  std::string marker_;
  std::size_t endSize_;
  std::vector<Span> spans_;
  std::string tail_;
  std::size_t untouched_ = 0;
  std::size_t start_ = 0;
  std::size_t lastExact_ = npos;
  bool inEntry_ = false;
  bool joined_ = false;
};

// What a "<" can begin: a loop's marker or closing tag, or an exact text.
struct Pattern {
  std::string text;  // upper case where folded
  bool folded;
  enum class Role { start, end, first } role;
  std::size_t index;  // the loop, or the exact text
};

class Walker {
 public:
  Walker(std::string_view text, std::span<const LoopQuery> queries,
         std::span<const std::string_view> firsts)
      : text_(text), firsts_(firsts.size(), npos) {
    for (const LoopQuery& q : queries) {
      const std::size_t i = loops_.size();
      loops_.emplace_back(text, q);
      const bool element = q.form == TagForm::element;
      Add({std::string("<").append(q.name), element, Pattern::Role::start, i});
      if (element) {
        Add({std::string("</").append(q.name).append(">"), true, Pattern::Role::end, i});
      } else {
        selfClosing_.push_back(i);
      }
    }
    for (std::size_t i = 0; i < firsts.size(); ++i) {
      Add({std::string(firsts[i]), false, Pattern::Role::first, i});
    }
  }

  TagWalk Run() {
    using namespace lanes;
    const std::size_t n = text_.size();
    const bool slashes = !selfClosing_.empty();
    std::size_t i = 0;
    for (; i + kLanes < n; i += kLanes) {
      const Bytes v = Load(text_.data() + i);
      Bytes hits = Equal(v, '<');
      if (slashes) hits |= Equal(v, '/') & Equal(Load(text_.data() + i + 1), '>');
      if (!AnySet(hits)) continue;
      ForEachSetLane(hits, [&](std::size_t lane) {
        At(i + lane);
        return false;
      });
    }
    for (; i < n; ++i) {
      if (text_[i] == '<' || (slashes && text_[i] == '/' && i + 1 < n && text_[i + 1] == '>')) {
        At(i);
      }
    }
    TagWalk out;
    for (Loop& loop : loops_) out.loops.push_back(loop.Result());
    out.firsts = std::move(firsts_);
    return out;
  }

 private:
  void Add(Pattern p) {
    const auto bit = std::uint32_t{1} << patterns_.size();
    const char second = p.text[1];
    bySecond_[static_cast<unsigned char>(second)] |= bit;
    if (p.folded && second >= 'A' && second <= 'Z') {
      bySecond_[static_cast<unsigned char>(second + 32)] |= bit;
    }
    patterns_.push_back(std::move(p));
  }

  // What stands at p, a "<" or the "/" of a "/>".
  void At(std::size_t p) {
    if (text_[p] == '/') {
      for (const std::size_t loop : selfClosing_) loops_[loop].End(p);
      return;
    }
    if (p + 1 >= text_.size()) return;
    std::uint32_t candidates = bySecond_[static_cast<unsigned char>(text_[p + 1])];
    while (candidates != 0) {
      const auto k = static_cast<std::size_t>(std::countr_zero(candidates));
      candidates &= candidates - 1;
      const Pattern& pattern = patterns_[k];
      const std::string_view here = text_.substr(p, pattern.text.size());
      const bool exact = here == pattern.text;
      if (!exact && !(pattern.folded && EqualsFolded(here, pattern.text))) continue;
      switch (pattern.role) {
        case Pattern::Role::start:
          loops_[pattern.index].Start(p, exact);
          break;
        case Pattern::Role::end:
          loops_[pattern.index].End(p);
          break;
        case Pattern::Role::first:
          if (firsts_[pattern.index] == npos) firsts_[pattern.index] = p;
          break;
      }
    }
  }

  std::string_view text_;
  std::vector<Loop> loops_;
  std::vector<std::size_t> selfClosing_;  // the loops that end at "/>"
  std::vector<Pattern> patterns_;         // at most 32
  std::array<std::uint32_t, 256> bySecond_{};
  std::vector<std::size_t> firsts_;
};

}  // namespace

TagWalk WalkTags(std::string_view text, std::span<const LoopQuery> loops,
                 std::span<const std::string_view> firsts) {
  return Walker(text, loops, firsts).Run();
}

}  // namespace qvr
