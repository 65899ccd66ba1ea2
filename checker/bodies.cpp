#include "checker/bodies.h"

#include <algorithm>

namespace qvr {

Bodies::Bodies(const TemplateModel& model) {
  const std::string_view text = model.text;
  // The outermost COMPONENT spans, each with the written component it is, if it is one.
  std::size_t k = 0;
  for (const Span& s : OutermostSpans(model.spans)) {
    int index = kNone;
    while (k < model.components.size() && !model.components[k].main &&
           model.OffsetOf(model.components[k].text) < s.begin) {
      ++k;
    }
    if (k < model.components.size() && !model.components[k].main &&
        model.components[k].text.data() == text.data() + s.begin) {
      index = static_cast<int>(k);
    }
    componentRanges_.push_back({s.begin, s.end, index});
  }

  for (std::size_t c = 0; c < model.components.size(); ++c) {
    const ComponentText& component = model.components[c];
    if (component.main) main_ = static_cast<int>(c);
    ComponentBodies bodies;
    // The generator's one walk of the component, for its interface.
    ComponentIndex walked = IndexComponent(component.text, Section::kInterface);
    bodies.methodSpans = std::move(walked.methods.spans);
    std::vector<Range> ranges;
    std::size_t end = 0;
    for (const Span& s : bodies.methodSpans) {
      const std::string_view element = component.text.substr(s.begin, s.end - s.begin);
      // A method the loop joined across earlier ones holds them and is read from no one
      // stretch of text.
      const bool whole = s.begin >= end;
      end = s.end;
      const std::size_t begin = model.OffsetOf(element);
      while (!ranges.empty() && ranges.back().begin >= begin) ranges.pop_back();
      const std::size_t last = model.OffsetOf(element.data() + element.size() - 1) + 1;
      int index = kNone;
      if (whole) {
        index = static_cast<int>(bodies.methods.size());
        bodies.methods.push_back({element, begin, last});
      }
      ranges.push_back({begin, last, index});
    }
    methodRanges_.push_back(std::move(ranges));
    bodies.eventSpans = std::move(walked.events.spans);
    bodies.subcomponentSpans = std::move(walked.subcomponents.spans);
    bodies.events = WholeEntries(component.text, bodies.eventSpans);
    bodies.subcomponents = WholeEntries(component.text, bodies.subcomponentSpans);
    firstBody_.push_back(next_);
    for (int b = 0; b <= static_cast<int>(bodies.methods.size()); ++b) {
      componentOf_.push_back(static_cast<int>(c));
      methodOf_.push_back(b == 0 ? kNone : b - 1);
    }
    next_ += 1 + static_cast<int>(bodies.methods.size());
    components_.push_back(std::move(bodies));
  }
}

const Bodies::Range* Bodies::Find(const std::vector<Range>& ranges, std::size_t offset) {
  const auto after = std::upper_bound(ranges.begin(), ranges.end(), offset,
                                      [](std::size_t o, const Range& r) { return o < r.begin; });
  if (after == ranges.begin()) return nullptr;
  const Range& r = *std::prev(after);
  return offset < r.end ? &r : nullptr;
}

int Bodies::BodyAt(std::size_t offset) const {
  int component = main_;
  if (const Range* r = Find(componentRanges_, offset)) component = r->index;
  if (component == kNone) return kNone;
  const Range* m = Find(methodRanges_[static_cast<std::size_t>(component)], offset);
  if (m == nullptr) return OwnBody(component);
  return m->index == kNone ? kNone : MethodBody(component, m->index);
}

}  // namespace qvr
