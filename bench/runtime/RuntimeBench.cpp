// Label texts are formatted every frame and registries are walked every frame; these keep an eye on both.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/runtime/Format.h"
#include "platform/runtime/OrderedDictionary.h"

namespace {

void BM_FormatGroupedInteger(benchmark::State& state) {
    std::int64_t value = 1234567890;
    for (auto _ : state) {
        // The value grows by one each pass, so no two calls format the same number, and ten digits
        // span several groups.
        benchmark::DoNotOptimize(fen::Format("{0:n0}", value++));
    }
}
BENCHMARK(BM_FormatGroupedInteger);

void BM_FormatFloatGeneral(benchmark::State& state) {
    float value = 0.125f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fen::Format("{0} / {1:N1}", value, value * 3.0f));
        value += 0.37f;
    }
}
BENCHMARK(BM_FormatFloatGeneral);

void BM_DictionaryAddRemoveIterate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        fen::OrderedDictionary<int, int> dictionary;
        for (int i = 0; i < count; ++i) {
            dictionary.Add(i, i);
        }
        // Takes out every third key: with 250 entries that is 0, 3, up to 249, or 84 removals.
        for (int i = 0; i < count; i += 3) {
            dictionary.Remove(i);
        }
        // Puts back as many entries under keys from count upward, which cannot clash with the
        // survivors. The values equal the removed ones, so 250 entries still sum to 31125.
        for (int i = 0; i < count; i += 3) {
            dictionary.Add(count + i, i);
        }
        long sum = 0;
        for (const auto& [key, value] : dictionary) {
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_DictionaryAddRemoveIterate)->Arg(250)->Arg(4000);

}  // namespace
