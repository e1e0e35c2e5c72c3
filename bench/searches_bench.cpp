// Both searches into a fresh in-memory line list, per run.
#include <benchmark/benchmark.h>

#include "puzzles/CoefficientPairs.h"
#include "puzzles/ReversedTemperatures.h"

namespace {

template <void (*Search)(TStrings&)>
void BM_Search(benchmark::State& state)
{
    for (auto _ : state) {
        TStringList lines;
        Search(lines);
        benchmark::DoNotOptimize(lines.Lines().data());
    }
}

} // namespace

BENCHMARK(BM_Search<SearchReversedTemperatures>)->Name("SearchReversedTemperatures");
BENCHMARK(BM_Search<SearchCoefficientPairs>)->Name("SearchCoefficientPairs");
