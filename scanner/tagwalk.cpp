#include "scanner/tagwalk.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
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
  static constexpr std::size_t kMaxTail = 31;

 public:
  // The loop writes its entries into out's spans, from the start.
  void Begin(std::string_view text, LoopQuery query, EntryList& out) {
    text_ = text;
    query_ = query;
    markerSize_ = query.name.size() + 1;
    endSize_ = query.form == TagForm::kElement ? query.name.size() + 3 : 2;
    out_ = &out;
    out.spans.clear();
    out.joined.clear();
    tailSize_ = 0;
    untouched_ = 0;
    start_ = 0;
    lastExact_ = npos;
    inEntry_ = false;
    joined_ = markerSize_ - 1 > kMaxTail;  // a name too long for the tail: the loop itself
  }

  void Start(std::size_t at, bool exact) {
    if (exact) lastExact_ = at;
    if (joined_ || inEntry_ || at < untouched_) return;
    start_ = at;
    inEntry_ = true;
  }

  void End(std::size_t at) {
    if (joined_ || !inEntry_ || at < start_) return;
    KeepUpTo(start_);
    out_->spans.push_back({start_, at + endSize_});
    untouched_ = at + endSize_;
    inEntry_ = false;
    joined_ = JoinsAtSeam();
  }

  void Finish() {
    if (joined_) {
      *out_ = ListEntries(text_, query_.name, query_.form);
      return;
    }
    if (query_.form == TagForm::kElement) {
      // No exact marker at or after its start: the loop ends before that entry.
      EntrySpans& spans = out_->spans;
      if (spans.empty()) return;
      if (lastExact_ == npos) {
        spans.Truncate(0);
        return;
      }
      const auto kept = std::find_if(spans.begin(), spans.end(),
                                     [&](const Span& s) { return s.begin > lastExact_; });
      spans.Truncate(kept.Index());
    }
  }

 private:
  // The kept text grows by what stands between the last entry and the next; only its last
  // characters, fewer than a marker has, can begin a marker a deletion joins.
  void KeepUpTo(std::size_t next) {
    const std::size_t keep = std::min(markerSize_ - 1, kMaxTail);
    const std::string_view added = text_.substr(untouched_, next - untouched_);
    if (added.size() >= keep) {
      added.substr(added.size() - keep).copy(tail_, keep);
      tailSize_ = keep;
      return;
    }
    const std::size_t drop = tailSize_ + added.size() > keep ? tailSize_ + added.size() - keep : 0;
    std::memmove(tail_, tail_ + drop, tailSize_ - drop);
    tailSize_ -= drop;
    added.copy(tail_ + tailSize_, added.size());
    tailSize_ += added.size();
  }

  // The character k of the seam: the kept tail, then the text after the entry just taken.
  char SeamAt(std::size_t k) const {
    return k < tailSize_ ? tail_[k] : text_[untouched_ + (k - tailSize_)];
  }

  // A marker that starts in the kept tail and goes on after the entry just taken.
  bool JoinsAtSeam() const {
    // A marker begins with "<": a tail without one begins none (the usual case).
    if (std::memchr(tail_, '<', tailSize_) == nullptr) return false;
    const std::size_t seamSize = tailSize_ + std::min(markerSize_ - 1, text_.size() - untouched_);
    const bool folded = query_.form == TagForm::kElement;
    for (std::size_t k = 0; k < tailSize_ && k + markerSize_ <= seamSize; ++k) {
      bool match = SeamAt(k) == '<';
      for (std::size_t j = 1; match && j < markerSize_; ++j) {
        const char c = SeamAt(k + j);
        match = (folded ? UpperChar(c) : c) == query_.name[j - 1];
      }
      if (match) return true;
    }
    return false;
  }

  std::string_view text_;
  LoopQuery query_{};
  std::size_t markerSize_ = 0;
  std::size_t endSize_ = 0;
  EntryList* out_ = nullptr;
  char tail_[kMaxTail] = {};
  std::size_t tailSize_ = 0;
  std::size_t untouched_ = 0;
  std::size_t start_ = 0;
  std::size_t lastExact_ = npos;
  bool inEntry_ = false;
  bool joined_ = false;
};

// What a "<" can begin: a loop's marker or closing tag, or an exact text. Its first eight
// characters are compared as one word, letters of a folded pattern through their lower case.
struct Pattern {
  enum class Role { kStart, kEnd, kFirst, kCollect };
  std::string text;  // upper case where folded
  bool folded;
  Role role;
  std::size_t index;                 // the loop, or the exact text
  std::size_t alsoCollected = npos;  // a loop's marker or end that is a text to collect too
  std::uint64_t head = 0;            // the first characters, lower case where folded
  std::uint64_t fold = 0;            // 0x20 in each folded letter's byte
  std::uint64_t keep = 0;            // 0xFF in each byte the head covers
  std::uint64_t exactHead = 0;       // the first characters as written
  bool shortCollect;                 // a text to collect that its head holds whole

  Pattern(std::string t, bool f, Role r, std::size_t i)
      : text(std::move(t)),
        folded(f),
        role(r),
        index(i),
        shortCollect(r == Role::kCollect && text.size() <= 8) {
    unsigned char bytes[8] = {};
    unsigned char folds[8] = {};
    unsigned char keeps[8] = {};
    for (std::size_t k = 0; k < std::min<std::size_t>(8, text.size()); ++k) {
      const bool letter = folded && text[k] >= 'A' && text[k] <= 'Z';
      bytes[k] = static_cast<unsigned char>(letter ? text[k] + 32 : text[k]);
      folds[k] = letter ? 0x20 : 0;
      keeps[k] = 0xFF;
    }
    std::memcpy(&head, bytes, 8);
    std::memcpy(&fold, folds, 8);
    std::memcpy(&keep, keeps, 8);
    std::memcpy(&exactHead, text.data(), std::min<std::size_t>(8, text.size()));
  }

  // Whether the pattern stands at p in where, which holds at least eight characters from p on
  // (NULs after the end of a padded copy, which no pattern holds); and whether in exact case.
  // The first eight characters are compared as a word (a letter's two cases differ in one bit,
  // which the fold sets in both), so a short pattern needs nothing more.
  [[gnu::always_inline]] bool At(std::string_view where, std::size_t p, bool& exact) const {
    if (!HeadAt(where.data() + p, exact)) return false;
    if (text.size() <= 8) return true;
    const std::string_view here = where.substr(p + 8, text.size() - 8);
    const std::string_view rest = std::string_view(text).substr(8);
    if (here.size() < rest.size()) return false;
    if (exact && here == rest) return true;
    exact = false;
    return folded && EqualsFolded(here, rest);
  }

  // Whether the first eight characters at c are the pattern's head, and in exact case.
  [[gnu::always_inline]] bool HeadAt(const char* c, bool& exact) const {
    std::uint64_t word;
    std::memcpy(&word, c, 8);
    if (((word | fold) & keep) != head) return false;
    exact = (word & keep) == exactHead;
    return true;
  }
};

}  // namespace

// The patterns of a walk and, by the character after the "<" (or, after "</", the one after
// that), which of them can stand at a place.
struct WalkPlan::Patterns {
  std::vector<Pattern> all;  // at most 32
  std::array<std::uint32_t, 256> bySecond{};
  std::array<std::uint32_t, 256> byThirdAfterSlash{};
  std::vector<LoopQuery> loops;
  std::vector<std::size_t> selfClosing;  // the loops that end at "/>"
  // The characters after "<" that can begin a pattern, with 0x20 set (a letter's two cases
  // alike), when there are at most kFilters of them (the template's walk, a METHOD element's;
  // filtered is false when there are more). Where "<" that begin nothing stand dense (code blocks,
  // markup of other tags), the walk tests them in its block test rather than one by one. After "</"
  // the same of the character after the "/", when at most two stand there (the template's closing
  // tags): then "/" is left out of the filter, and "</" passes only when one of those follows.
  static constexpr std::size_t kFilters = 4;
  bool filtered = false;
  std::vector<char> filter, afterSlash;
  std::size_t firsts = 0;
  std::size_t collects = 0;
  std::uint32_t collectBits = 0;  // the collects' patterns, left out of a walk without them
  // Texts to collect of two characters in exact case, the second no "/" ("<%"): the test of
  // the character after the "<" has found them whole.
  std::uint32_t impliedBits = 0;
  std::array<std::uint8_t, 32> collectLists{};  // by pattern, the list a collect fills

  void Add(Pattern p) {
    const auto bit = std::uint32_t{1} << all.size();
    const bool slash = p.text[1] == '/';
    auto& table = slash ? byThirdAfterSlash : bySecond;
    const char c = p.text[slash ? 2 : 1];
    table[static_cast<unsigned char>(c)] |= bit;
    if (p.folded && c >= 'A' && c <= 'Z') table[static_cast<unsigned char>(c + 32)] |= bit;
    all.push_back(std::move(p));
  }
};

WalkPlan::WalkPlan(std::span<const LoopQuery> loops, std::span<const std::string_view> firsts,
                   std::span<const CollectQuery> collects)
    : patterns_(std::make_unique<Patterns>()) {
  // A walk keeps its loops and its patterns' bits in fixed room.
  if (loops.size() > 8 || 2 * loops.size() + firsts.size() + collects.size() > 32) {
    throw std::invalid_argument("a walk looks for too much at once");
  }
  Patterns& p = *patterns_;
  for (const LoopQuery& q : loops) {
    const std::size_t i = p.loops.size();
    p.loops.push_back(q);
    const bool element = q.form == TagForm::kElement;
    p.Add(Pattern(std::string("<").append(q.name), element, Pattern::Role::kStart, i));
    if (element) {
      p.Add(Pattern(std::string("</").append(q.name).append(">"), true, Pattern::Role::kEnd, i));
    } else {
      p.selfClosing.push_back(i);
    }
  }
  for (std::size_t i = 0; i < firsts.size(); ++i) {
    p.Add(Pattern(std::string(firsts[i]), false, Pattern::Role::kFirst, i));
  }
  for (std::size_t i = 0; i < collects.size(); ++i) {
    // A text a loop looks for already is collected where the loop finds it: one pattern less
    // at its places.
    const auto same = std::find_if(p.all.begin(), p.all.end(), [&](const Pattern& q) {
      return (q.role == Pattern::Role::kStart || q.role == Pattern::Role::kEnd) &&
             q.text == collects[i].text && q.folded == collects[i].folded;
    });
    if (same != p.all.end()) {
      same->alsoCollected = i;
      continue;
    }
    p.collectBits |= std::uint32_t{1} << p.all.size();
    const std::string_view text = collects[i].text;
    if (text.size() == 2 && !collects[i].folded && text[1] != '/') {
      p.impliedBits |= std::uint32_t{1} << p.all.size();
    }
    p.collectLists[p.all.size()] = static_cast<std::uint8_t>(i);
    p.Add(Pattern(std::string(collects[i].text), collects[i].folded, Pattern::Role::kCollect, i));
  }
  p.firsts = firsts.size();
  p.collects = collects.size();
  const auto add = [](std::vector<char>& to, char c) {
    c = static_cast<char>(c | 0x20);
    if (std::find(to.begin(), to.end(), c) == to.end()) to.push_back(c);
  };
  for (const Pattern& q : p.all)
    add(q.text[1] == '/' ? p.afterSlash : p.filter, q.text[q.text[1] == '/' ? 2 : 1]);
  if (p.afterSlash.size() > 2) {
    p.afterSlash.clear();
    add(p.filter, '/');
  }
  p.filtered = p.filter.size() <= Patterns::kFilters && !p.all.empty();
  // Where no "<x" pattern is, the filter passes "</" alone (which the test after it tells).
  if (p.filtered && p.filter.empty()) p.filter.push_back('/');
}

WalkPlan::~WalkPlan() = default;

namespace {

class Walker {
 public:
  Walker(std::string_view text, const WalkPlan::Patterns& plan, TagWalk* walk, Collected* collected)
      : text_(text),
        plan_(plan),
        walk_(walk),
        collected_(collected),
        slashes_(!plan.selfClosing.empty()),
        wanted_(plan.all.size() >= 32 ? ~std::uint32_t{0}
                                      : (std::uint32_t{1} << plan.all.size()) - 1) {
    if (walk != nullptr) {
      walk->loops.resize(plan.loops.size());
      walk->firsts.assign(plan.firsts, npos);
      for (std::size_t i = 0; i < plan.loops.size(); ++i) {
        loops_[i].Begin(text, plan.loops[i], walk->loops[i]);
      }
    }
    if (collected != nullptr) {
      collected->places.resize(plan.collects);
      for (PlaceList& places : collected->places) places.clear();
    } else {
      wanted_ &= ~plan.collectBits;
    }
  }

  void Run() {
    // A walk with no self-closing loop (a body's) stops at "<" alone.
    if (slashes_) {
      Scan<true>();
    } else {
      Scan<false>();
    }
    for (std::size_t i = 0; i < plan_.loops.size(); ++i) loops_[i].Finish();
  }

 private:
  template <bool kSlashes>
  void Scan() {
    using namespace lanes;
    const std::size_t n = text_.size();
    // Blocks while eight characters follow each lane, so the patterns' heads can be read
    // there; the last few positions go through a copy padded with NULs.
    std::size_t i = 0;
    // Two blocks a round: the places of "<", and of the "/" of "/>", as the bits of a word.
    const auto opens = [&](const char* at) { return Mask(Equal(Load(at), '<')); };
    const auto slashes = [&](const char* at) {
      return Mask(Equal(Load(at), '/') & Equal(Load(at + 1), '>'));
    };
    // Most "<" begin nothing the walk looks for, which the character after them tells: that
    // test stays in the loop, the rest goes out of it.
    const char* data = text_.data();
    const std::uint32_t* bySecond = plan_.bySecond.data();
    const std::uint32_t* byThird = plan_.byThirdAfterSlash.data();
    const Pattern* all = plan_.all.data();
    const std::uint32_t implied = plan_.impliedBits;
    const std::uint8_t* lists = plan_.collectLists.data();
    PlaceList* collecting = collected_ == nullptr ? nullptr : collected_->places.data();
    // The hits of the block at base in where, which is the text from offset on; kMixed when
    // "/>" stands among them (seldom), whose places are told apart by their first character.
    // The patterns still wanted are kept in a register, read again after a call that can
    // change them.
    std::size_t misses = 0;  // "<" that begin nothing, while kCount
    const auto each = [&]<bool kMixed, bool kCount>(std::string_view where, std::size_t base,
                                                    std::uint32_t hits, std::size_t offset) {
      std::uint32_t wanted = wanted_;
      for (; hits != 0; hits &= hits - 1) {
        const std::size_t p = base + static_cast<std::size_t>(std::countr_zero(hits));
        const char* c = where.data() + p;
        if (kMixed && c[0] == '/') {
          Ends(offset + p);
          continue;
        }
        const std::uint32_t candidates =
            wanted & (c[1] == '/' ? byThird[static_cast<unsigned char>(c[2])]
                                  : bySecond[static_cast<unsigned char>(c[1])]);
        if (candidates == 0) {
          if constexpr (kCount) ++misses;
          continue;
        }
        // A short text to collect, alone at its place (a body's "<%", its VAR tags): put
        // there without a call.
        if ((candidates & (candidates - 1)) ==
            0) {  // alone (popcount is a call on the baseline CPU)
          const auto k = static_cast<std::size_t>(std::countr_zero(candidates));
          if ((candidates & implied) != 0) {
            collecting[lists[k]].push_back(2 * (offset + p) + 1);
            continue;
          }
          const Pattern& pattern = all[k];
          if (pattern.shortCollect) {
            bool exact = false;
            if (pattern.HeadAt(c, exact)) {
              collecting[pattern.index].push_back(2 * (offset + p) + (exact ? 1 : 0));
            }
            continue;
          }
        }
        Match(where, p, offset, candidates);
        wanted = wanted_;
      }
    };
    // The filter's characters, the last repeated where there are fewer.
    std::array<Bytes, WalkPlan::Patterns::kFilters> after{};
    std::array<Bytes, 2> third{};
    const bool thirds = !plan_.afterSlash.empty();
    for (std::size_t k = 0; k < after.size() && plan_.filtered; ++k) {
      after[k] = Splat(plan_.filter[std::min(k, plan_.filter.size() - 1)]);
    }
    for (std::size_t k = 0; k < third.size() && thirds; ++k) {
      third[k] = Splat(plan_.afterSlash[std::min(k, plan_.afterSlash.size() - 1)]);
    }
    // The "<" of the round at at (as open) that the filter passes; after "</", the character
    // after that is looked at only in a round that holds one.
    const auto passing = [&](const char* at, std::uint32_t open) {
      const auto in = [&](Bytes c) {
        return Mask(reinterpret_cast<Bytes>((c == after[0]) | (c == after[1]) | (c == after[2]) |
                                            (c == after[3])));
      };
      const Bytes low = Load(at + 1) | Splat(0x20);
      const Bytes high = Load(at + 1 + kLanes) | Splat(0x20);
      std::uint32_t pass = in(low) | in(high) << kLanes;
      if (thirds) {
        const std::uint32_t slash =
            (Mask(Equal(low, '/')) | Mask(Equal(high, '/')) << kLanes) & open;
        if (slash != 0) {
          const auto then = [&](const char* from) {
            const Bytes c = Load(from) | Splat(0x20);
            return Mask(reinterpret_cast<Bytes>((c == third[0]) | (c == third[1])));
          };
          pass |= slash & (then(at + 2) | then(at + 2 + kLanes) << kLanes);
        }
      }
      return pass;
    };
    // The hits of the round at base; kFiltered: less the "<" the filter tells begin nothing,
    // and whether two or more of them stood in the round.
    const auto round = [&]<bool kFiltered, bool kCount>(std::string_view where, std::size_t base,
                                                        std::uint32_t keep, std::size_t offset) {
      const char* at = where.data() + base;
      std::uint32_t open = (opens(at) | opens(at + kLanes) << kLanes) & keep;
      std::uint32_t removed = 0;
      if constexpr (kFiltered) {
        const std::uint32_t pass = passing(at, open);
        removed = open & ~pass;
        open &= pass;
      }
      std::uint32_t slash = 0;
      if constexpr (kSlashes) slash = (slashes(at) | slashes(at + kLanes) << kLanes) & keep;
      if (slash != 0) {
        each.template operator()<true, kCount>(where, base, open | slash, offset);
      } else if (open != 0) {
        each.template operator()<false, kCount>(where, base, open, offset);
      }
      return (removed & (removed - 1)) != 0;
    };
    const std::string_view text = text_;  // in registers across the calls
    constexpr std::uint32_t kAll = ~std::uint32_t{0};
    if (!plan_.filtered) {
      for (; i + 2 * kLanes + 8 <= n; i += 2 * kLanes) {
        round.template operator()<false, false>(text, i, kAll, 0);
      }
    } else {
      // The block test with the filter costs about what two "<" tested one by one cost: it is
      // taken for a stretch of rounds after one where they stood that dense, and kept while at
      // least half the rounds hold two or more that it tells apart.
      constexpr std::size_t kStretch = 64;            // rounds
      const std::size_t last = n - (2 * kLanes + 8);  // the last round's start is at most this
      bool filtering = false;
      while (n >= 2 * kLanes + 8 && i <= last) {
        const std::size_t stop = std::min(last + 1, i + kStretch * 2 * kLanes);
        if (filtering) {
          std::size_t dense = 0;
          for (; i < stop; i += 2 * kLanes) {
            if (round.template operator()<true, false>(text, i, kAll, 0)) ++dense;
          }
          filtering = 2 * dense >= kStretch;
        } else {
          misses = 0;
          for (; i < stop; i += 2 * kLanes)
            round.template operator()<false, true>(text, i, kAll, 0);
          filtering = misses >= 2 * kStretch;
        }
      }
    }
    // The last few positions (all of a short text) go through a copy padded with NULs, which
    // no pattern holds, so a pattern's head can be read past the end.
    if (i < n) {
      char padded[4 * kLanes + 16] = {};
      const std::size_t rest = n - i;  // fewer than 2 * kLanes + 8
      std::memcpy(padded, data + i, rest);
      const std::string_view where(padded, rest + 8);
      for (std::size_t base = 0; base < rest; base += 2 * kLanes) {
        round.template operator()<false, false>(
            where, base,
            rest - base < 2 * kLanes ? (std::uint32_t{1} << (rest - base)) - 1 : ~std::uint32_t{0},
            i);
      }
    }
  }

  // The "/" of a "/>" at at ends the self-closing tags.
  [[gnu::noinline]] void Ends(std::size_t at) {
    for (const std::size_t loop : plan_.selfClosing) loops_[loop].End(at);
  }

  // The patterns among the candidates that stand at the "<" at p.
  [[gnu::noinline]] void Match(std::string_view where, std::size_t p, std::size_t offset,
                               std::uint32_t candidates) {
    const std::size_t at = offset + p;
    while (candidates != 0) {
      const auto k = static_cast<std::size_t>(std::countr_zero(candidates));
      candidates &= candidates - 1;
      const Pattern& pattern = plan_.all[k];
      bool exact = false;
      if (!pattern.At(where, p, exact)) continue;
      switch (pattern.role) {
        case Pattern::Role::kStart:
          loops_[pattern.index].Start(at, exact);
          break;
        case Pattern::Role::kEnd:
          loops_[pattern.index].End(at);
          break;
        case Pattern::Role::kFirst:
          walk_->firsts[pattern.index] = at;
          wanted_ &= ~(std::uint32_t{1} << k);  // found: no need to look further
          break;
        case Pattern::Role::kCollect:
          collected_->places[pattern.index].push_back(2 * at + (exact ? 1 : 0));
          break;
      }
      if (pattern.alsoCollected != npos && collected_ != nullptr) {
        collected_->places[pattern.alsoCollected].push_back(2 * at + (exact ? 1 : 0));
      }
    }
  }

  static constexpr std::size_t kMaxLoops = 8;

  std::string_view text_;
  const WalkPlan::Patterns& plan_;
  TagWalk* walk_;
  Collected* collected_;
  std::array<Loop, kMaxLoops> loops_;
  bool slashes_;
  std::uint32_t wanted_;  // the patterns still looked for
};

}  // namespace

void WalkTags(std::string_view text, const WalkPlan& plan, TagWalk& into, Collected* collected) {
  Walker(text, *plan.patterns_, &into, collected).Run();
}

TagWalk WalkTags(std::string_view text, const WalkPlan& plan) {
  TagWalk walk;
  WalkTags(text, plan, walk);
  return walk;
}

void CollectTags(std::string_view text, const WalkPlan& plan, Collected& into) {
  Walker(text, *plan.patterns_, nullptr, &into).Run();
}

}  // namespace qvr
