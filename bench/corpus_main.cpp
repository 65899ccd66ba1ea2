// qvr_corpus write DIR [--quick] [NAME...]: writes each corpus (all of them by default) into
//   DIR/NAME/ and lists them in DIR/corpora.tsv: name, files, bytes, largest file, description.
// qvr_corpus check DIR/NAME: every template there has its unit beside it, framed as a unit
//   (its first line names the unit, its last is "end."); prints the units' total
//   size. Exit 1 when a unit is missing or malformed.
// qvr_corpus unit-sizes TEMPLATE...: the size of each template's unit, in order, separated by
//   commas, as the floors take them. Exit 1 when a unit is missing.
// qvr_corpus damage DIR COUNT SEED TEMPLATE...: writes COUNT templates DIR/damaged-N.tpl, each
//   one of the given templates (picked at random) damaged by a few random edits. The same
//   seed and templates give the same files.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/corpus.h"
#include "generator/unitpath.h"
#include "testing/unitframe.h"

namespace fs = std::filesystem;

namespace {

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Write(const fs::path& dir, bool quick, std::vector<std::string> names) {
  if (names.empty()) names = qvr::bench::CorpusNames(quick);
  fs::create_directories(dir);
  std::ofstream index(dir / "corpora.tsv", std::ios::trunc);
  for (const std::string& name : names) {
    const qvr::bench::Corpus corpus = qvr::bench::MakeCorpus(name, quick);
    const fs::path sub = dir / name;
    fs::create_directories(sub);
    std::size_t total = 0, largest = 0;
    for (const qvr::bench::TemplateFile& file : corpus.files) {
      WriteBytes(sub / file.name, file.bytes);
      total += file.bytes.size();
      largest = std::max(largest, file.bytes.size());
    }
    index << name << '\t' << corpus.files.size() << '\t' << total << '\t' << largest << '\t'
          << corpus.what << '\n';
  }
  return index ? 0 : 1;
}

int Check(const fs::path& dir) {
  std::vector<fs::path> templates;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".tpl") templates.push_back(entry.path());
  }
  if (templates.empty()) {
    std::fprintf(stderr, "qvr_corpus: no templates in %s\n", dir.c_str());
    return 1;
  }
  std::size_t total = 0;
  for (const fs::path& t : templates) {
    const std::string path = t.string();
    const std::string unit = ReadBytes(qvr::OutputPath(path));
    if (!qvr::IsFramedAsUnit(unit, qvr::BaseName(path))) {
      std::fprintf(stderr, "qvr_corpus: no unit, or not framed as one, for %s\n", path.c_str());
      return 1;
    }
    total += unit.size();
  }
  std::printf("%zu\n", total);
  return 0;
}

int UnitSizes(const std::vector<std::string>& templates) {
  std::string sizes;
  for (const std::string& path : templates) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(qvr::OutputPath(path), error);
    if (error) {
      std::fprintf(stderr, "qvr_corpus: no unit for %s\n", path.c_str());
      return 1;
    }
    if (!sizes.empty()) sizes.push_back(',');
    sizes.append(std::to_string(size));
  }
  std::printf("%s\n", sizes.c_str());
  return 0;
}

int Damage(const fs::path& dir, std::size_t count, std::uint64_t seed,
           const std::vector<std::string>& sources) {
  std::vector<std::string> texts;
  for (const std::string& source : sources) texts.push_back(ReadBytes(source));
  if (texts.empty()) throw std::invalid_argument("no templates to damage");
  fs::create_directories(dir);
  qvr::bench::Random random(seed);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& text = texts[random.Between(0, texts.size() - 1)];
    WriteBytes(dir / ("damaged-" + std::to_string(i) + ".tpl"), qvr::bench::Damage(random, text));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() >= 2 && args[0] == "write") {
      bool quick = false;
      std::vector<std::string> names;
      for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--quick") {
          quick = true;
        } else {
          names.push_back(args[i]);
        }
      }
      return Write(args[1], quick, names);
    }
    if (args.size() == 2 && args[0] == "check") return Check(args[1]);
    if (args.size() >= 2 && args[0] == "unit-sizes")
      return UnitSizes({args.begin() + 1, args.end()});
    if (args.size() >= 5 && args[0] == "damage") {
      return Damage(args[1], std::stoul(args[2]), std::stoull(args[3]),
                    {args.begin() + 4, args.end()});
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qvr_corpus: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr,
               "usage: qvr_corpus write DIR [--quick] [NAME...] | check DIR/NAME"
               " | unit-sizes TEMPLATE... | damage DIR COUNT SEED TEMPLATE...\n");
  return 2;
}
