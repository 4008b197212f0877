#include <benchmark/benchmark.h>

#include <random>

#include "random/Random.h"

namespace {

constexpr int drawsPerIteration = 4096;

void BM_DrawRandomWord(benchmark::State& state) {
    seedRandom(4357);
    uint32_t mix = 0;
    for (auto _ : state) {
        for (int i = 0; i < drawsPerIteration; ++i) mix ^= drawRandomWord();
        benchmark::DoNotOptimize(mix);
    }
    state.SetItemsProcessed(state.iterations() * drawsPerIteration);
}

void BM_StdMt19937(benchmark::State& state) {
    std::mt19937 engine(4357);
    uint32_t mix = 0;
    for (auto _ : state) {
        for (int i = 0; i < drawsPerIteration; ++i) mix ^= static_cast<uint32_t>(engine());
        benchmark::DoNotOptimize(mix);
    }
    state.SetItemsProcessed(state.iterations() * drawsPerIteration);
}

void BM_DrawRandomInRange(benchmark::State& state) {
    seedRandom(4357);
    int32_t mix = 0;
    for (auto _ : state) {
        for (int i = 0; i < drawsPerIteration; ++i) mix ^= drawRandomInRange(5);
        benchmark::DoNotOptimize(mix);
    }
    state.SetItemsProcessed(state.iterations() * drawsPerIteration);
}

void BM_SeedRandom(benchmark::State& state) {
    int32_t seed = 0;
    for (auto _ : state) seedRandom(++seed);
}

BENCHMARK(BM_DrawRandomWord);
BENCHMARK(BM_StdMt19937);
BENCHMARK(BM_DrawRandomInRange);
BENCHMARK(BM_SeedRandom);

}  // namespace
