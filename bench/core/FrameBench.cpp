// The cost of the frame loop itself: an empty world, and 10,000 objects with one updating component each.

#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"

namespace {

class Spinner : public fen::Component {
  public:
    float angle = 0.0f;

  protected:
    void Update() override { angle += fen::Time::DeltaTime(); }
};

void BM_EmptyFrame(benchmark::State& state) {
    fen::Engine engine;
    for (auto _ : state) {
        engine.Frame();
    }
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameWithUpdatingObjects(benchmark::State& state) {
    fen::Engine engine;
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        engine.CreateObject("Spinner").AddComponent<Spinner>();
    }
    engine.Frame();  // every Start runs here, outside the measured frames
    for (auto _ : state) {
        engine.Frame();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithUpdatingObjects)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
