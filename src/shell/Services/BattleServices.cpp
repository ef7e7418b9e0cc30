/*
 * Keeps the installed battle implementation in a service slot and gives the null form's two
 * routines their bodies.
 */
#include "shell/Services/BattleServices.h"

#include "platform/core/ServiceSlot.h"

namespace {

using Slot = fen::ServiceSlot<BattleServices, BattleServices, "BattleServicesSlot">;

}  // namespace

BattleServices& BattleServices::Instance() {
    return Slot::Get();
}

void BattleServices::Install(std::shared_ptr<BattleServices> services) {
    Slot::Install(std::move(services));
}

fen::Routine BattleServices::LoadMap() {
    // Makes this a coroutine that ends without waiting a frame.
    co_return;
}

fen::Routine BattleServices::PreLoadStage(int iTargetStage) {
    (void)iTargetStage;
    co_yield nullptr;
}
