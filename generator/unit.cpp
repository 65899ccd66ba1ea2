#include "generator/unit.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "body/methods.h"
#include "generator/classdeclaration.h"
#include "generator/classimplementation.h"
#include "scanner/strings.h"
#include "scanner/tagscanner.h"
#include "scanner/templateindex.h"
#include "scanner/vocabulary.h"
#include "sections/events.h"
#include "sections/signature.h"
#include "sections/subcomponents.h"
#include "sections/typeconst.h"
#include "sections/uses.h"

namespace qvr {

namespace {

// The opening tag the implicit main component's text is dressed in, which its closing tag ends:
// the element names the class and no properties.
std::string MainComponentOpening() {
  std::string tag(kComponentTag.marker);
  tag.append(" ").append(kClassAttribute).append("=\"").append(kMainClass).append("\" ");
  tag.append(kPropertiesAttribute).append("=\"\">");
  return tag;
}

// Calls each(i, className, componentText, whole) for every class of the unit, in order: the
// component elements (as components lists them in text), then the implicit main component;
// whole for an element that stands in one piece in the text.
template <typename Each>
void ForEachComponent(std::string_view text, const EntryList& components, std::string_view main,
                      Each each) {
  const std::size_t count = components.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view component = components.Text(text, i);
    const bool whole =
        component.data() >= text.data() && component.data() < text.data() + text.size();
    each(i, AttributeView(OpeningTag(component, kComponentTag.name), kClassAttribute), component,
         whole);
  }
  if (!main.empty()) {
    each(count, AttributeView(OpeningTag(main, kComponentTag.name), kClassAttribute), main, false);
  }
}

// The outside pieces of a template in its block moved together behind the main component's
// opening tag, with its closing tag after them, in place. The pieces that move to the right are
// the first few (until the components before a piece are longer than the opening tag, which two
// of them are); they go last, from the back, so none is overwritten before it is moved. The
// block needs room for the dressed text.
void DressInPlace(TemplateBlock block, const EntrySpans& components, std::string_view opening) {
  struct Move {
    std::size_t from, size, to;
  };
  std::vector<Move> rightward;
  std::size_t from = 0, to = opening.size();
  for (std::size_t k = 0; k <= components.size(); ++k) {
    const std::size_t end = k < components.size() ? components[k].begin : block.size;
    const Move m{from, end - from, to};
    if (m.to > m.from) {
      rightward.push_back(m);
    } else if (m.size > 0 && m.to < m.from) {
      std::memmove(block.data + m.to, block.data + m.from, m.size);
    }
    to += m.size;
    if (k < components.size()) from = components[k].end;
  }
  for (std::size_t k = rightward.size(); k-- > 0;) {
    const Move& m = rightward[k];
    if (m.size > 0) std::memmove(block.data + m.to, block.data + m.from, m.size);
  }
  std::memcpy(block.data, opening.data(), opening.size());
  std::memcpy(block.data + to, kComponentTag.closing.data(), kComponentTag.closing.size());
}

// Whether a component's walk is to collect its body's places, which only a body translated in
// place uses: not when a WEBCOMPONENT tag of the template's list stands in the component (its
// body is then a copy with the calls placed). A wrong guess costs time, never a byte.
class BodyPlacesGuess {
 public:
  explicit BodyPlacesGuess(const EntryList& tags)
      : next_(tags.spans.begin()), stop_(tags.spans.end()), count_(tags.size()) {}
  // Asked for the components in order (their places in the template), then for the text
  // outside them.
  bool ForComponent(Span component) {
    if (next_ == stop_) return true;
    while (next_ != stop_ && (*next_).begin < component.begin) ++next_;
    const std::size_t first = next_.Index();
    while (next_ != stop_ && (*next_).begin < component.end) ++next_;
    inside_ += next_.Index() - first;
    return next_.Index() == first;
  }
  bool ForOutside() const { return inside_ >= count_; }

 private:
  EntrySpans::Iterator next_, stop_;
  std::size_t count_ = 0, inside_ = 0;
};

// Room for runs of values kept in order and read back in the same order, in chunks that are
// never moved: growing it touches no more memory than it keeps (a vector that doubles touches
// twice that, page by page).
template <typename T>
class Chunks {
 public:
  // Room for the next run of n values.
  std::span<T> Room(std::size_t n) {
    if (n == 0) return {};
    if (used_ + n > size_) {
      size_ = ChunkSize(chunks_.size(), n);
      chunks_.push_back(std::make_unique<T[]>(size_));
      used_ = 0;
    }
    used_ += n;
    return {chunks_.back().get() + used_ - n, n};
  }
  // The runs in the order they were made, each asked with its size.
  std::span<const T> Next(std::size_t n) {
    if (n == 0) return {};
    if (readUsed_ + n > readSize_) {
      readSize_ = ChunkSize(readChunk_, n);
      ++readChunk_;
      readUsed_ = 0;
    }
    readUsed_ += n;
    return {chunks_[readChunk_ - 1].get() + readUsed_ - n, n};
  }

 private:
  // The k-th chunk, made for a run of n: small at first (most templates keep a few values),
  // growing to a fixed size.
  static std::size_t ChunkSize(std::size_t k, std::size_t n) {
    constexpr std::size_t kFirst = 64, kLargest = 4096;
    return std::max(n, k >= 6 ? kLargest : kFirst << k);
  }
  std::vector<std::unique_ptr<T[]>> chunks_;
  std::size_t used_ = 0, size_ = 0;  // of the last chunk
  std::size_t readChunk_ = 0, readUsed_ = 0, readSize_ = 0;
};

// Each WEBCOMPONENT tag's NAME and CLASS and each METHOD element's signature, read once for
// the class declaration and kept for the implementation (constructor, destructor, Execute and
// method headings), for the components in order as long as they fit in fixed room (a template
// of nothing but tags or methods reads the rest twice) and their lists hold no joined entry.
class KeptReads {
 public:
  struct Reads {
    std::span<const SubcomponentNames> names;
    std::span<const Signature> methods;
  };
  // The next component's, for the interface.
  Reads Read(const ComponentIndex& c) {
    const std::size_t names = c.subcomponents.size(), methods = c.methods.size();
    room_ += names * sizeof(SubcomponentNames) + methods * sizeof(Signature);
    // A joined entry's text is held by the component's index, which the next component's walk
    // takes over: reads of it cannot be kept, so from there on they are made again.
    const bool joined = !c.subcomponents.joined.empty() || !c.methods.joined.empty();
    keeping_ = keeping_ && room_ <= kRoom && !joined;
    std::span<SubcomponentNames> namesRoom;
    std::span<Signature> methodsRoom;
    if (keeping_) {
      namesRoom = names_.Room(names);
      methodsRoom = methods_.Room(methods);
      ++kept_;
    } else {
      scratchNames_.resize(names);
      scratchMethods_.resize(methods);
      namesRoom = scratchNames_;
      methodsRoom = scratchMethods_;
    }
    ReadSubcomponentNames({c.text, c.subcomponents}, namesRoom);
    ReadMethodSignatures({c.text, c.methods}, methodsRoom);
    return {namesRoom, methodsRoom};
  }
  // Into reads, those of the i-th component, asked in turn for the implementation; false
  // where they were not kept.
  bool Take(std::size_t i, const ComponentIndex& c, Reads& reads) {
    if (i >= kept_) return false;
    reads.names = names_.Next(c.subcomponents.size());
    reads.methods = methods_.Next(c.methods.size());
    return true;
  }

 private:
  static constexpr std::size_t kRoom = std::size_t{4} << 20;  // bytes
  Chunks<SubcomponentNames> names_;
  Chunks<Signature> methods_;
  std::vector<SubcomponentNames> scratchNames_;
  std::vector<Signature> scratchMethods_;
  std::size_t room_ = 0;  // what the components so far would keep
  std::size_t kept_ = 0;  // the components whose reads are kept, from the first
  bool keeping_ = true;
};

}  // namespace

// The implicit main component's text; the caller places the trace.
std::string MainComponentText(std::string_view templateText, const EntryList& components,
                              TracedCopy* trace) {
  std::string main;
  if (!HasMainComponent(templateText, components)) return main;
  const std::string opening = MainComponentOpening();
  std::size_t size = opening.size() + kComponentTag.closing.size();
  ForEachOutsidePiece(templateText, components,
                      [&](std::string_view piece) { size += piece.size(); });
  main.reserve(size);
  main.append(opening);
  ForEachOutsidePiece(templateText, components, [&](std::string_view piece) {
    if (trace != nullptr) trace->Copied(main.size(), piece);
    main.append(piece);
  });
  main.append(kComponentTag.closing);
  return main;
}

namespace {

// Each part goes to the sink as it is made. The template is walked once for what the unit
// takes from all of it, then each component once, for its part of the interface; its part of
// the implementation needs only the places kept from that walk. A template of a million
// components costs no more than their places. Given a block, the main component is made in it
// when that costs less room than a copy of it.
void BuildUnitIn(TextSink& out, std::string_view baseName, std::string_view templateText,
                 const TemplateBlock* block) {
  const TemplateIndex index = IndexTemplate(templateText);
  out.append(kUnitHeadingStart).append(kUnitPrefix).AppendValue(baseName);
  out.append(kUnitHeadingEnd).append(CRLF);
  out.append("interface").append(CRLF);
  const std::string_view uses =
      index.componentTag == std::string_view::npos
          ? std::string_view()
          : AttributeView(OpeningTag(templateText.substr(index.componentTag), kComponentTag.name),
                          kUsesAttribute);
  AppendUsesClause(out, uses, {templateText, index.subcomponents});
  out.append(CRLF);
  AppendConstSection(out, {templateText, index.consts});
  AppendTypeSection(out, {templateText, index.types});

  // The main component is the text the components leave, which is made once, and only when
  // it holds more than spaces and line breaks: copied out, or, in a block, made where it
  // stands once the components, when they are the smaller part, are copied out instead.
  std::string copy;
  std::string_view main;
  std::string_view componentsText = templateText;
  const EntryList* components = &index.components;
  EntryList moved;  // the components' places in the copy of them
  TracedCopy mainTrace(out.Trace());
  if (HasMainComponent(templateText, index.components)) {
    std::size_t outside = 0;
    ForEachOutsidePiece(templateText, index.components,
                        [&](std::string_view piece) { outside += piece.size(); });
    std::size_t inside = 0;
    index.components.spans.ForEach([&](Span s) { inside += s.end - s.begin; });
    const std::string opening = MainComponentOpening();
    const std::size_t dress = opening.size() + kComponentTag.closing.size();
    const std::size_t size = outside + dress;
    if (block != nullptr && !mainTrace.Tracing() && index.components.joined.empty() &&
        inside < outside && dress <= kMainComponentDress && size <= block->capacity) {
      copy.reserve(inside);
      for (const Span& s : index.components.spans) {
        moved.spans.push_back({copy.size(), copy.size() + (s.end - s.begin)});
        copy.append(templateText.substr(s.begin, s.end - s.begin));
      }
      DressInPlace(*block, index.components.spans, opening);
      main = std::string_view(block->data, size);
      componentsText = copy;
      components = &moved;
    } else {
      copy = MainComponentText(templateText, index.components, &mainTrace);
      mainTrace.Place(copy);
      main = copy;
    }
  }

  if (!components->empty() || !main.empty()) out.append("type").append(CRLF);
  ComponentIndex component;  // each component's in turn
  KeptIndexes kept(components->size() + 1);
  BodyPlacesGuess guess(index.subcomponents);
  EntrySpans::Iterator place = index.components.spans.begin();  // component i's, in order
  KeptReads reads;
  ForEachComponent(
      componentsText, *components, main,
      [&](std::size_t i, std::string_view name, std::string_view text, bool whole) {
        bool collect = true;
        if (i < index.components.size()) {
          collect = guess.ForComponent(*place);
          ++place;
        } else {
          collect = guess.ForOutside();
        }
        IndexComponent(text,
                       !collect ? Section::kInterface
                       : whole  ? Section::kUnitWhole
                                : Section::kUnit,
                       component);
        kept.Keep(component, whole);
        out.append("{Events: ").AppendValue(name).append("}").append(CRLF);
        AppendEventTypes(out, {text, component.events});
        out.append(CRLF).append(CRLF);
        out.append("{Component Definition: ").AppendValue(name).append("}").append(CRLF);
        const KeptReads::Reads read = reads.Read(component);
        AppendClassDeclarationOf(out, name, component, read.names, read.methods);
        out.append(CRLF);
      });
  out.append(CRLF).append("implementation").append(CRLF);
  ForEachComponent(
      componentsText, *components, main,
      [&](std::size_t i, std::string_view name, std::string_view text, bool) {
        kept.Implementation(i, text, component);
        out.append("{Component Implementation: ").AppendValue(name).append("}").append(CRLF);
        KeptReads::Reads read;
        if (reads.Take(i, component, read)) {
          AppendClassImplementationOf(out, name, component, read.names, read.methods);
        } else {
          AppendClassImplementation(out, name, component);
        }
        out.append(CRLF);
      });
  out.append(CRLF).append(kUnitLastLine).append(CRLF);
}

}  // namespace

bool HasMainComponent(std::string_view outside) { return HasMainComponent(outside, EntryList{}); }

void BuildUnit(TextSink& out, std::string_view baseName, std::string_view templateText) {
  BuildUnitIn(out, baseName, templateText, nullptr);
}

void BuildUnit(TextSink& out, std::string_view baseName, TemplateBlock block) {
  BuildUnitIn(out, baseName, std::string_view(block.data, block.size), &block);
}

}  // namespace qvr
