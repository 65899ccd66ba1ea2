/*
 * Maps built text back to template offsets by comparing addresses. Record splits a piece into
 * lines, Resolve follows the bytes into the source or through registered copies, and Add turns the
 * stretches found into origins. TracedCopy gathers notes while a copy is made and registers them
 * once its address is settled. As lookups go by address, a copy has to be registered before its
 * text is recorded, and forgotten before its memory holds other text.
 */
#include "scanner/texttrace.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace qvr {

void TextTrace::Resolve(const char* at, std::size_t size, std::size_t shift,
                        std::vector<Found>& found) const {
  // The built-in < gives no dependable order for pointers into different arrays; std::less does.
  const std::less<const char*> before;
  const char* const sourceEnd = source_.data() + source_.size();
  std::size_t done = 0;
  while (done < size) {
    const char* p = at + done;
    if (!before(p, source_.data()) && before(p, sourceEnd)) {
      const std::size_t n = std::min(size - done, static_cast<std::size_t>(sourceEnd - p));
      found.push_back({shift + done, static_cast<std::size_t>(p - source_.data()), n});
      done += n;
      continue;
    }
    // The entry before the first one that starts past p is the one that can hold p, provided
    // copies do not overlap.
    auto next = copies_.upper_bound(p);
    if (next != copies_.begin()) {
      const auto& [copyBegin, copy] = *std::prev(next);
      const std::size_t into = static_cast<std::size_t>(p - copyBegin);
      if (into < copy.size) {
        const std::size_t n = std::min(size - done, copy.size - into);
        if (copy.copied) {
          Resolve(copy.from + into, n, shift + done, found);
        } else {
          // Where the text it is made from begins.
          const std::size_t mark = found.size();
          // One byte is enough to find the origin; it then stands for all n bytes.
          Resolve(copy.from, 1, shift + done, found);
          if (found.size() > mark) {
            found.resize(mark + 1);
            found[mark].size = 0;
          }
        }
        done += n;
        continue;
      }
    }
    // Made here, not from the template: on to the next copy that the piece reaches, if any.
    if (next == copies_.end() || !before(next->first, at + size)) return;
    done = static_cast<std::size_t>(next->first - at);
  }
}

void TextTrace::Add(std::size_t column, std::size_t offset, std::size_t size) {
  if (!origins_.empty()) {
    Origin& last = origins_.back();
    if (last.line == line_ && size == 0 && last.size == 0) return;  // one place is enough
    if (last.line == line_ && size != 0 && last.column + last.size == column &&
        last.offset + last.size == offset) {
      // Column 0, offset 40, size 5, then column 5, offset 45, size 3 become one origin of size 8.
      last.size += size;  // the copy goes on
      return;
    }
  }
  origins_.push_back({line_, column, offset, size});
}

void TextTrace::Record(std::string_view piece) {
  std::size_t from = 0;
  while (from < piece.size()) {
    const void* brk = std::memchr(piece.data() + from, '\n', piece.size() - from);
    const std::size_t end =
        brk == nullptr ? piece.size()
                       : static_cast<std::size_t>(static_cast<const char*>(brk) - piece.data());
    // The line's part, without the CR of its CR LF.
    std::size_t partEnd = end;
    if (brk != nullptr && partEnd > from && piece[partEnd - 1] == '\r') --partEnd;
    // text_ grows only after the loop, so positions count from its old size. With 10 bytes and a
    // line start at 6, "ab\r\ncd" puts ab at column 4, moves lineStart_ to 14 and puts cd at
    // column 0.
    const std::size_t column = text_.size() + from - lineStart_;
    found_.clear();
    Resolve(piece.data() + from, partEnd - from, 0, found_);
    for (const Found& f : found_) Add(column + f.at, f.offset, f.size);
    if (brk == nullptr) break;
    ++line_;
    lineStart_ = text_.size() + end + 1;
    from = end + 1;
  }
  text_.append(piece);
}

void TextTrace::RecordPlace(const char* at) {
  if (at == nullptr) return;
  found_.clear();
  Resolve(at, 1, 0, found_);
  if (found_.empty()) return;
  Add(text_.size() - lineStart_, found_.front().offset, 0);
}

void TextTrace::NoteCopy(std::string_view copy, std::string_view from, bool copied) {
  if (copy.empty()) return;
  copies_[copy.data()] = {copy.size(), from.data(), copied};
}

// Drops the entries that begin inside copy, so one call removes the separate stretches registered
// for it.
void TextTrace::Forget(std::string_view copy) {
  copies_.erase(copies_.lower_bound(copy.data()), copies_.lower_bound(copy.data() + copy.size()));
}

void TracedCopy::Place(std::string_view copy) {
  if (trace_ == nullptr) return;
  if (!copy_.empty()) trace_->Forget(copy_);
  copy_ = copy;
  for (const Note& n : notes_) {
    if (n.at >= copy.size()) continue;
    // A note may run past the placed text: one at 6 of size 10 keeps 3 bytes in a copy of 9.
    const std::size_t size = std::min(n.size, copy.size() - n.at);
    trace_->NoteCopy(copy.substr(n.at, size), {n.from, n.copied ? size : 1}, n.copied);
  }
  notes_.clear();
}

}  // namespace qvr
