#include "checker/bodies.h"

namespace qvr {

void ReadComponent(const TemplateModel& model, std::string_view text, bool main,
                   ComponentView& view) {
  view.text = text;
  view.main = main;
  IndexComponent(text, Section::interface, view.index);
  view.content = main ? MainComponentContent(text) : WholeComponentContent(text);
  view.methods.clear();
  view.methodPlaces.clear();
  view.cursor = 0;
  view.borrowedUse = ComponentView::kNone;
  std::size_t end = 0;
  for (const Span& s : view.index.methods.spans) {
    const std::string_view element = text.substr(s.begin, s.end - s.begin);
    // A method the loop joined across earlier ones holds them and is read from no one stretch
    // of text.
    const bool whole = s.begin >= end;
    end = s.end;
    const Range place = model.RangeOf(element);
    std::vector<ComponentView::MethodPlace>& places = view.methodPlaces;
    while (!places.empty() && places.back().range.begin >= place.begin) places.pop_back();
    std::size_t index = ComponentView::kNone;
    if (whole) {
      index = view.methods.size();
      view.methods.push_back({element, place});
    }
    places.push_back({place, index});
  }
}

std::size_t ComponentView::BodyAt(std::size_t offset) {
  while (cursor < methodPlaces.size() && methodPlaces[cursor].range.end <= offset) ++cursor;
  if (cursor == methodPlaces.size() || methodPlaces[cursor].range.begin > offset) return kOwn;
  return methodPlaces[cursor].method;
}

}  // namespace qvr
