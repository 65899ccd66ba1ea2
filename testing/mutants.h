// One-change mutants of correct templates, the mistakes users make in the template language's
// structure: tag and attribute names misspelt or in another case, quotes dropped, doubled or
// moved, tags left open, closing tags deleted, swapped or damaged, declarations moved, code-block
// markers dropped, separators of PROPERTIES and VAR dropped, and the like. The judge
// (checker/judge_test.cpp) judges each by the generator, fpc and the page and scores QVRCheck's
// findings against that. Every mutant is made from a fixed seed, so a run is repeatable, and
// records the lines of the mutant its change touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvr::testing {

// One template of a seed: its file name and its bytes.
struct SeedFile {
  std::string name;
  std::string text;
};

struct Mutant {
  std::string_view kind;           // one of MutationKinds()
  std::size_t file = 0;            // the template changed, an index into the seed
  std::string text;                // that template's text after the change
  std::string change;              // what changed, for a reader: the operation and the bytes
  std::vector<std::size_t> lines;  // 1-based lines of the mutant the change touched, ascending
  bool outOfReach = false;         // see OutOfReach in mutants.cpp: Pascal's to find, not ours
};

struct MutationKind {
  std::string_view name;
  int weight;  // how often it is drawn, relative to the others
  std::string_view what;
};

// Every kind, in the order the figures list them.
const std::vector<MutationKind>& MutationKinds();

// The structure of a seed could not be read: a seed must be a well-formed template.
struct SeedError {
  std::string message;
};

// Every mutant of one kind that the seed allows, in the order of their places; throws SeedError.
std::vector<Mutant> CandidateMutants(std::string_view kind, const std::vector<SeedFile>& seed);

// count mutants drawn from the candidates: a kind by its weight among the kinds the seed allows,
// then one of its candidates; no two alike. The same seed and rngSeed give the same mutants.
std::vector<Mutant> SampleMutants(const std::vector<SeedFile>& seed, std::size_t count,
                                  std::uint64_t rngSeed);

// 1-based line of each offset of text, counted as editors count them (LF, CR LF, lone CR).
std::size_t LineOf(std::string_view text, std::size_t offset);

}  // namespace qvr::testing
