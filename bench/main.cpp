// The benchmark program: Google Benchmark's runner over every benchmark of bench/, then the
// figures they recorded, one "name: value" a line, as the last lines of the output.
// `--quick` measures fewer frames; every other argument goes to Google Benchmark.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Figures.h"

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--quick") == 0)
            noctelle::bench::setQuickRun(true);
        else
            args.push_back(argv[i]);
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    noctelle::bench::printFigures();
    return 0;
}
