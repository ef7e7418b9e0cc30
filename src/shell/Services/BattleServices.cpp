#include "shell/Services/BattleServices.h"

#include "framework/Singleton.h"

namespace {

// Holds the installed implementation; made with the null one and reset with the other singletons.
class BattleServicesSlot : public Singleton<BattleServicesSlot> {
    friend class Singleton<BattleServicesSlot>;
    BattleServicesSlot() = default;

  public:
    std::shared_ptr<BattleServices> m_services = std::make_shared<BattleServices>();
};

}  // namespace

BattleServices& BattleServices::Instance() {
    return *BattleServicesSlot::Instance().m_services;
}

void BattleServices::Install(std::shared_ptr<BattleServices> services) {
    BattleServicesSlot::Instance().m_services = services ? std::move(services) : std::make_shared<BattleServices>();
}

fen::Routine BattleServices::LoadMap() {
    co_return;
}

fen::Routine BattleServices::PreLoadStage(int iTargetStage) {
    (void)iTargetStage;
    co_yield nullptr;
}
