#include "checker/model.h"

#include <algorithm>
#include <functional>

#include "generator/unit.h"

namespace qvr {

std::vector<Span> OutermostSpans(const std::vector<Span>& spans) {
  // An entry joined across earlier ones begins before the end of the last one and holds
  // every earlier entry from its begin on.
  std::vector<Span> outer;
  for (const Span& s : spans) {
    while (!outer.empty() && outer.back().begin >= s.begin) outer.pop_back();
    outer.push_back(s);
  }
  return outer;
}

std::vector<std::string_view> WholeEntries(std::string_view text, const std::vector<Span>& spans) {
  std::vector<std::string_view> entries;
  std::size_t end = 0;
  for (const Span& s : spans) {
    if (s.begin >= end) entries.push_back(text.substr(s.begin, s.end - s.begin));
    end = s.end;
  }
  return entries;
}

TemplateModel::TemplateModel(std::string loaded) : text(std::move(loaded)) {
  index = IndexTemplate(text);
  spans = index.components.spans;
  const std::vector<Span> outer = OutermostSpans(spans);
  std::size_t from = 0;
  for (const Span& s : outer) {
    if (s.begin > from) pieces_.push_back({outside.size(), from});
    outside.append(text, from, s.begin - from);
    from = s.end;
  }
  if (from < text.size()) pieces_.push_back({outside.size(), from});
  outside.append(text, from, std::string::npos);

  for (const std::string_view c : WholeEntries(text, spans)) components.push_back({c});
  if (HasMainComponent(outside)) components.push_back({outside, true});
}

bool TemplateModel::IsOutside(const char* p) const {
  const std::less_equal<const char*> le;
  return le(outside.data(), p) && le(p, outside.data() + outside.size());
}

std::size_t TemplateModel::OffsetOf(const char* p) const {
  if (!IsOutside(p)) return static_cast<std::size_t>(p - text.data());
  const auto at = static_cast<std::size_t>(p - outside.data());
  const auto piece = std::upper_bound(pieces_.begin(), pieces_.end(), at,
                                      [](std::size_t a, const Piece& q) { return a < q.at; });
  if (piece == pieces_.begin()) return 0;  // an empty outside text
  return std::prev(piece)->offset + (at - std::prev(piece)->at);
}

}  // namespace qvr
