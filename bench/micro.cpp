// Micro-benchmarks of the hot paths on the large template (10 MB, 5,000 components; scaled by
// --corpus-mb=N, 500 components per MB). Each reports the template bytes it covers per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/corpus.h"
#include "body/codelayout.h"
#include "body/subcomponentcalls.h"
#include "generator/unit.h"
#include "scanner/linebreaks.h"
#include "scanner/tagscanner.h"
#include "scanner/templateindex.h"
#include "scanner/textsink.h"
#include "scanner/vocabulary.h"
#include "testing/builders.h"
#include "testing/extractions.h"
#include "testing/references.h"

namespace {

// Read once, when TheLarge() first builds the template, so main must set it before any benchmark
// runs; a later change would have no effect.
double gCorpusMB = 10;

// The input shared by the benchmarks: text is the normalised template, components are the elements
// listed from it, and contents has one entry for each component, in the same order.
struct Large {
  std::string text;
  qvr::TagTexts components;
  std::vector<std::string> contents;  // each component's content, as Execute translates it
};

// Built on the first call and kept for the rest of the run. Each benchmark calls it before its
// timing loop, so the cost of building stays out of the figures.
const Large& TheLarge() {
  static const Large large = [] {
    Large l;
    const auto bytes = static_cast<std::size_t>(gCorpusMB * 1024 * 1024);
    // The lower bound matters for tiny sizes: 0.001 MB gives 0.5, which truncates to 0 and is
    // raised to 1. The default 10 gives 5,000.
    const auto components = std::max<std::size_t>(1, static_cast<std::size_t>(gCorpusMB * 500));
    // The fixed seed 7 makes every run of a given size measure the same template.
    l.text = qvr::NormalizeLineBreaks(qvr::bench::MakeTemplate({bytes, components, 7, true}));
    l.components = qvr::ListElements(l.text, qvr::kComponentTag.name);
    for (const std::string& c : l.components) {
      const std::string placed = qvr::PlaceSubcomponentCalls(
          c, qvr::Views(qvr::ListEmptyTags(c, qvr::kWebComponentTag.name)));
      // The content is stored as a string of its own, because placed is gone at the end of this
      // round.
      l.contents.emplace_back(qvr::ElementContentView(placed, qvr::kComponentTag.name));
    }
    return l;
  }();
  return large;
}

// Call it after the timing loop, with the bytes of one iteration: 100 iterations over 10 MB report
// 1,000 MB, which the library divides by the time. Benchmarks that walk only the components or
// contents also pass the whole template's size, so all rates share one base.
void Processed(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

// Loading: the size the normalised template comes to, counted before it is rewritten in place

void LoadNormalizedSize(benchmark::State& state) {
  const Large& l = TheLarge();
  for (auto _ : state) benchmark::DoNotOptimize(qvr::NormalizedSize(l.text));
  Processed(state, l.text.size());
}
BENCHMARK(LoadNormalizedSize);

// Scanner list operations on the whole template

void ScannerListComponents(benchmark::State& state) {
  const Large& l = TheLarge();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        qvr::ListEntries(l.text, qvr::kComponentTag.name, qvr::TagForm::kElement));
  }
  Processed(state, l.text.size());
}
BENCHMARK(ScannerListComponents);

void ScannerIndexTemplate(benchmark::State& state) {
  const Large& l = TheLarge();
  for (auto _ : state) benchmark::DoNotOptimize(qvr::IndexTemplate(l.text));
  Processed(state, l.text.size());
}
BENCHMARK(ScannerIndexTemplate);

void ScannerIndexComponents(benchmark::State& state) {
  const Large& l = TheLarge();
  // Made once outside the loop, so the timing covers indexing into an existing object and not its
  // construction.
  qvr::ComponentIndex index;
  for (auto _ : state) {
    for (const std::string& c : l.components) {
      qvr::IndexComponent(c, qvr::Section::kInterface, index);
      benchmark::DoNotOptimize(index);
    }
  }
  Processed(state, l.text.size());
}
BENCHMARK(ScannerIndexComponents);

void ScannerListWebComponents(benchmark::State& state) {
  const Large& l = TheLarge();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        qvr::ListEntries(l.text, qvr::kWebComponentTag.name, qvr::TagForm::kEmptyTag));
  }
  Processed(state, l.text.size());
}
BENCHMARK(ScannerListWebComponents);

void ScannerListMethodsPerComponent(benchmark::State& state) {
  const Large& l = TheLarge();
  for (auto _ : state) {
    for (const std::string& c : l.components)
      benchmark::DoNotOptimize(qvr::ListEntries(c, qvr::kMethodTag.name, qvr::TagForm::kElement));
  }
  Processed(state, l.text.size());
}
BENCHMARK(ScannerListMethodsPerComponent);

// Sections of the whole template

void SectionsUsesClause(benchmark::State& state) {
  const Large& l = TheLarge();
  for (auto _ : state) benchmark::DoNotOptimize(qvr::BuildUsesClause(l.text));
  Processed(state, l.text.size());
}
BENCHMARK(SectionsUsesClause);

// Both sections are built in each iteration but the text is counted once, so the rate is that of
// the pair: two steps at 2 GB/s each would show as 1 GB/s.
void SectionsTypeAndConst(benchmark::State& state) {
  const Large& l = TheLarge();
  for (auto _ : state) {
    benchmark::DoNotOptimize(qvr::BuildTypeSection(l.text));
    benchmark::DoNotOptimize(qvr::BuildConstSection(l.text));
  }
  Processed(state, l.text.size());
}
BENCHMARK(SectionsTypeAndConst);

// Per component: declaration, layout, body translation, implementation

void ClassDeclarations(benchmark::State& state) {
  const Large& l = TheLarge();
  for (auto _ : state) {
    for (const std::string& c : l.components) {
      benchmark::DoNotOptimize(qvr::BuildClassDeclaration("TPart", c));
    }
  }
  Processed(state, l.text.size());
}
BENCHMARK(ClassDeclarations);

// The time includes listing the empty tags as well as placing the calls, the same two steps that
// TheLarge() runs once to prepare contents.
void BodyPlaceSubcomponentCalls(benchmark::State& state) {
  const Large& l = TheLarge();
  for (auto _ : state) {
    for (const std::string& c : l.components) {
      benchmark::DoNotOptimize(qvr::PlaceSubcomponentCalls(
          c, qvr::Views(qvr::ListEmptyTags(c, qvr::kWebComponentTag.name))));
    }
  }
  Processed(state, l.text.size());
}
BENCHMARK(BodyPlaceSubcomponentCalls);

// Starts from the prepared contents, so placing the subcomponent calls is not timed here.
void BodyLayoutCodeBlocks(benchmark::State& state) {
  const Large& l = TheLarge();
  for (auto _ : state) {
    for (const std::string& body : l.contents)
      benchmark::DoNotOptimize(qvr::LayoutCodeBlocks(body));
  }
  Processed(state, l.text.size());
}
BENCHMARK(BodyLayoutCodeBlocks);

// Takes the same contents as BodyLayoutCodeBlocks, not the output of that step.
void BodyTranslate(benchmark::State& state) {
  const Large& l = TheLarge();
  for (auto _ : state) {
    for (const std::string& body : l.contents) benchmark::DoNotOptimize(qvr::TranslateBody(body));
  }
  Processed(state, l.text.size());
}
BENCHMARK(BodyTranslate);

// Takes the raw components, unlike the two body benchmarks before it.
void ClassImplementations(benchmark::State& state) {
  const Large& l = TheLarge();
  for (auto _ : state) {
    for (const std::string& c : l.components) {
      benchmark::DoNotOptimize(qvr::BuildClassImplementation("TPart", c));
    }
  }
  Processed(state, l.text.size());
}
BENCHMARK(ClassImplementations);

// The whole unit, as the driver builds it

void WholeUnit(benchmark::State& state) {
  const Large& l = TheLarge();
  for (auto _ : state) benchmark::DoNotOptimize(qvr::BuildUnit("large", l.text));
  Processed(state, l.text.size());
}
BENCHMARK(WholeUnit);

// As the driver builds it: through the 256 KB buffer, here handed to nothing.
void WholeUnitStreamed(benchmark::State& state) {
  const Large& l = TheLarge();
  // Adds up over all iterations; the callback has no captures and reaches it through the pointer
  // given to the sink.
  std::size_t written = 0;
  for (auto _ : state) {
    // A new sink for each iteration, so setting it up is part of the measured time.
    qvr::TextSink sink(
        256 * 1024,
        [](void* total, std::string_view bytes) {
          *static_cast<std::size_t*>(total) += bytes.size();
        },
        &written);
    qvr::BuildUnit(sink, "large", l.text);
    // Hands over what is still in the buffer, so that the last part of the unit is counted within
    // its own iteration.
    sink.Flush();
  }
  benchmark::DoNotOptimize(written);
  Processed(state, l.text.size());
}
BENCHMARK(WholeUnitStreamed);

}  // namespace

int main(int argc, char** argv) {
  // Our own flag goes before the library sees the rest.
  std::vector<char*> rest;
  // Starts at 0 to keep the program name in front, where the library expects it.
  for (int i = 0; i < argc; ++i) {
    // 12 is the length of the prefix, so the number starts at argv[i] + 12: --corpus-mb=2.5 gives
    // 2,621,440 bytes and 1,250 components.
    if (std::strncmp(argv[i], "--corpus-mb=", 12) == 0) {
      gCorpusMB = std::atof(argv[i] + 12);
    } else {
      rest.push_back(argv[i]);
    }
  }
  int n = static_cast<int>(rest.size());
  // Takes the flags it knows out of rest and lowers n to match, so anything left after the program
  // name is unknown and ends the run with 1.
  benchmark::Initialize(&n, rest.data());
  if (benchmark::ReportUnrecognizedArguments(n, rest.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
