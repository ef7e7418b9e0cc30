/*
 * Gives the table draws one replaceable source of random numbers. Current() returns whatever the
 * slot holds, and SetCurrent() hands the slot ownership of another source. The default source
 * keeps no state and forwards to the shared generator.
 */
#include "gamedata/tables/TableRandom.h"

#include "platform/core/ServiceSlot.h"
#include "platform/runtime/Random.h"

namespace {

// The process's shared generator, which every other random caller uses too.
class SharedRandom final : public TableRandom {
  public:
    float Range(float min, float max) override { return fen::Random::Default().Range(min, max); }
    int NextInt(int n) override { return fen::Random::Default().NextInt(n); }
};

using Slot = fen::ServiceSlot<TableRandom, SharedRandom, "TableRandom", std::unique_ptr<TableRandom>>;

}  // namespace

TableRandom& TableRandom::Current() {
    return Slot::Get();
}

void TableRandom::SetCurrent(std::unique_ptr<TableRandom> source) {
    Slot::Install(std::move(source));
}
