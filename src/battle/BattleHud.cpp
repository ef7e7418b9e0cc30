/*
 * Passes both static calls to one shared slot, so what Install puts there Instance returns.
 */
#include "battle/BattleHud.h"

#include "platform/core/ServiceSlot.h"

namespace {

using Slot = fen::ServiceSlot<BattleHud, BattleHud, "BattleHudSlot">;

}  // namespace

BattleHud& BattleHud::Instance() {
    return Slot::Get();
}

void BattleHud::Install(std::shared_ptr<BattleHud> hud) {
    Slot::Install(std::move(hud));
}
