// The figures a benchmark run ends with: each benchmark records its own, and the program prints
// them, one "name: value" a line, after every benchmark has run. Used by bench/ only.
#pragma once
#include <string>

namespace noctelle {
namespace bench {

void recordFigure(const std::string& name, double value, const std::string& note = "");
// Every recorded figure in the order of `order` (unknown names last), then the notes.
void printFigures();
// Set by --quick: fewer frames and repetitions, for a fast look.
bool quickRun();
void setQuickRun(bool quick);

} // namespace bench
} // namespace noctelle
