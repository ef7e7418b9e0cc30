#include "gamedata/tables/TableRandom.h"

#include "platform/core/ProcessState.h"
#include "platform/runtime/Random.h"

namespace {

// The process's shared generator, which every other random caller uses too.
class SharedRandom final : public TableRandom {
  public:
    float Range(float min, float max) override { return fen::Random::Default().Range(min, max); }
    int NextInt(int n) override { return fen::Random::Default().NextInt(n); }
};

std::unique_ptr<TableRandom>& Slot() {
    static auto* slot = [] {
        auto* made = new std::unique_ptr<TableRandom>();
        fen::ProcessState::RegisterReset("TableRandom", [made] { made->reset(); });
        return made;
    }();
    return *slot;
}

}  // namespace

TableRandom& TableRandom::Current() {
    auto& slot = Slot();
    if (!slot) {
        slot = std::make_unique<SharedRandom>();
    }
    return *slot;
}

void TableRandom::SetCurrent(std::unique_ptr<TableRandom> source) {
    Slot() = std::move(source);
}
