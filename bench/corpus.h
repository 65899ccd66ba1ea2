// Deterministic templates for the benchmarks: realistic pages of components, and the inputs
// that are worst for each stage of the generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qvr::bench {

// A small seeded generator of our own, so a seed gives the same bytes with every standard
// library (the std distributions are not specified bit for bit).
struct Random {
  std::uint64_t state;
  explicit Random(std::uint64_t seed) : state(seed) {}
  std::uint64_t Next();
  // Uniform in [lo, hi].
  std::size_t Between(std::size_t lo, std::size_t hi);
  // True with probability percent / 100.
  bool Chance(unsigned percent);
};

struct TemplateShape {
  std::size_t bytes = 20 * 1024;  // the template grows until it reaches this size
  std::size_t components = 4;
  std::uint64_t seed = 1;
  bool crlf = true;  // line breaks CR LF, else LF
};

// A page of components with properties, events, sub-components (most with FILE), methods
// with var sections and code blocks, type and const elements, markup lines of mixed length
// (some over 255 characters, some with apostrophes), code blocks mid-line and on lines of
// their own, and markup outside the components.
std::string MakeTemplate(const TemplateShape& shape);

// One template of a corpus: its file name and bytes.
struct TemplateFile {
  std::string name;
  std::string bytes;
};

struct Corpus {
  std::string name;
  std::string what;  // one line for the results table
  std::vector<TemplateFile> files;
};

// The names of the corpora, in the order the benchmark runs them. quick gives the smallest
// ones, at reduced sizes, for the test suite.
std::vector<std::string> CorpusNames(bool quick);
// Builds the named corpus; quick scales it down. Throws std::invalid_argument for an
// unknown name.
Corpus MakeCorpus(const std::string& name, bool quick);

// A template damaged the way edits and bad copies damage them: one to four steps, each a
// range cut out, a range written twice, a few bytes flipped, or a tag or block marker
// inserted (whole or cut short). The same random state gives the same bytes.
std::string Damage(Random& random, std::string text);

}  // namespace qvr::bench
