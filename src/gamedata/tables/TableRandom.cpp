#include "gamedata/tables/TableRandom.h"

#include <random>

#include "platform/core/ProcessState.h"

namespace {

class SharedRandom final : public TableRandom {
  public:
    float Range(float min, float max) override {
        if (max < min) {
            std::swap(min, max);
        }
        // Draw in [0, 2^24] so that both ends come out exactly.
        constexpr std::uint32_t kSteps = 1u << 24;
        const std::uint32_t step = std::uniform_int_distribution<std::uint32_t>(0, kSteps)(m_engine);
        if (step == kSteps) {
            return max;
        }
        return min + (max - min) * (static_cast<float>(step) / static_cast<float>(kSteps));
    }
    int NextInt(int n) override {
        if (n <= 0) {
            return 0;
        }
        return std::uniform_int_distribution<int>(0, n - 1)(m_engine);
    }

  private:
    std::mt19937_64 m_engine{std::random_device{}()};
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
