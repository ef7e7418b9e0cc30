#include "shell/Services/BattleView.h"

#include "framework/Singleton.h"

namespace {

// Holds the installed view; made with the null one and reset with the other singletons.
class BattleViewSlot : public Singleton<BattleViewSlot> {
    friend class Singleton<BattleViewSlot>;
    BattleViewSlot() = default;

  public:
    std::shared_ptr<BattleView> view = std::make_shared<BattleView>();
};

}  // namespace

BattleView& BattleView::Instance() {
    return *BattleViewSlot::Instance().view;
}

void BattleView::Install(std::shared_ptr<BattleView> view) {
    BattleViewSlot::Instance().view = view ? std::move(view) : std::make_shared<BattleView>();
}
