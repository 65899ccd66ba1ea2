// The bodies of a template, numbered: per component its own body (the component text less
// its methods) and the body of each of its methods, with the place of each in the template.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "checker/model.h"

namespace qvr {

struct MethodText {
  std::string_view element;  // the METHOD element, a view into its component's text
  std::size_t begin, end;    // its first character and one past its last, in the template
};

struct ComponentBodies {
  std::vector<Span> methodSpans;    // the METHOD list's spans over the component text
  std::vector<MethodText> methods;  // the method elements the text holds whole, in order
  // The EVENT and WEBCOMPONENT tags the class builders list, as spans of the component text,
  // and those the text holds whole as views into it.
  std::vector<Span> eventSpans, subcomponentSpans;
  std::vector<std::string_view> events, subcomponents;
};

class Bodies {
 public:
  explicit Bodies(const TemplateModel& model);

  // Parallel to model.components.
  const std::vector<ComponentBodies>& Components() const { return components_; }
  // The body in which the character at a template offset lies; kNone where the generator
  // reads it into no class (inside a component the list loop joined across others).
  static constexpr int kNone = -1;
  int BodyAt(std::size_t offset) const;
  int Count() const { return static_cast<int>(firstBody_.empty() ? 0 : next_); }
  // The component of a body, and its method (kNone for the component's own body).
  int ComponentOf(int body) const { return componentOf_[static_cast<std::size_t>(body)]; }
  int MethodOf(int body) const { return methodOf_[static_cast<std::size_t>(body)]; }
  int OwnBody(int component) const { return firstBody_[static_cast<std::size_t>(component)]; }
  int MethodBody(int component, int method) const { return OwnBody(component) + 1 + method; }

 private:
  struct Range {
    std::size_t begin, end;
    int index;  // the component or method, kNone for one not read whole
  };
  static const Range* Find(const std::vector<Range>& ranges, std::size_t offset);

  std::vector<ComponentBodies> components_;
  std::vector<Range> componentRanges_;            // the written components
  std::vector<std::vector<Range>> methodRanges_;  // per component
  int main_ = kNone;                              // the main component, if any
  std::vector<int> firstBody_, componentOf_, methodOf_;
  int next_ = 0;
};

}  // namespace qvr
