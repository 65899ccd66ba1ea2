// Random markup for the tests that compare a one-pass walk with the literal rule: short texts
// of the fragments the scanner looks for (markers of every case, cut short, closing tags,
// "/>", quotes, code-block markers, line breaks), and markers cut into pieces with whole
// elements or tags between them, which the list loop joins again once it deletes those.
#pragma once

#include <random>
#include <string>

namespace qvr {

std::string RandomMarkup(std::mt19937& rng);

}  // namespace qvr
