#pragma once
// The treasure storage: its level, the gems of one drop at this and at the next level, the time to the next drop,
// the gems waiting in it, a level-up for gems and a button that collects the waiting gems.

#include <cstdint>
#include <string>

#include "platform/core/Ref.h"
#include "shell/Services/UIBase.h"
#include "ui/hud/HudPopUps.h"

namespace fen {
class Label;
}

namespace ui {

class UITreasureStore : public UIBase, public TreasureStoreRefresh {
  public:
    // The level, the prices and the gems per drop; after opening and after a level-up.
    void Refresh() override;
    // The level-up's confirmation, or the not-enough box; nothing at the last level.
    void OnClickLevelUp();
    // The level-up box's OK: the sound only when the level rose.
    void OnLevelUP_TreasureStorage();
    // Collects the waiting gems: the amount in a box, and the popup closes; nothing when none wait.
    void OnClickAcquire();
    void OnClose();

    // Seconds as minutes, ":" and seconds, both without leading zeros (125 gives "2:5").
    static std::string FormatRemainTime(std::int64_t i64Seconds);

    fen::Ref<fen::GameObject> m_btnClose;
    fen::Ref<fen::Label> m_lbCurrentLevel;
    fen::Ref<fen::Label> m_lbCurrent_Give_Gem;
    fen::Ref<fen::GameObject> m_gLevelInfo;
    fen::Ref<fen::GameObject> m_btnLevelUp;
    fen::Ref<fen::GameObject> m_gNextLevel_GiveInfo;
    fen::Ref<fen::Label> m_lbNext_Give_Gem;
    fen::Ref<fen::Label> m_lbGiveCoolTime;
    fen::Ref<fen::Label> m_lbAccumGem;
    fen::Ref<fen::GameObject> m_btnAcquireGem;

  protected:
    void Awake() override;
    void Update() override;

  private:
    fen::Ref<fen::Label> m_lbLevelUpPrice;
};

}  // namespace ui
