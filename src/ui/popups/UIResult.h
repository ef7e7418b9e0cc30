#pragma once
// The popups that end a battle, victory and defeat, and the reincarnation offer the defeat and the HUD lead to.

#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "shell/Services/UIBase.h"

namespace fen {
class Label;
}

namespace ui {

class UIResultVictory : public UIBase {
  public:
    // Right after the battle end opens it: the stars still standing and the gold the victory gave.
    void Init(int iClearStarCount, std::int64_t i64RewardGold);
    // Back to the lobby under the fog.
    void OnClickOK();

    fen::Ref<fen::GameObject> m_btnOK;
    fen::Ref<fen::Label> m_lbReward;
    // "ROOT/STAR/1" to "3", each with "ON" and "OFF".
    std::vector<fen::Ref<fen::GameObject>> m_gStarOn;
    std::vector<fen::Ref<fen::GameObject>> m_gStarOff;

  protected:
    void Awake() override;
};

class UIResultDefeat : public UIBase {
  public:
    // Back to the lobby.
    void OnClickOK();
    // The reincarnation offer, staying on the battlefield.
    void OnClickReinCarnation();
    // Back to the lobby with the shop's gold tab open.
    void OnClickStoreGold();

    fen::Ref<fen::GameObject> m_btnOK;
    fen::Ref<fen::GameObject> m_btnReinCarnation;
    fen::Ref<fen::GameObject> m_btnStoreGold;

  protected:
    void Awake() override;

  private:
    // The once-only answer: false when the popup was already answered.
    bool Answer();
};

class UIReinCarnation : public UIBase {
  public:
    // Gems for the stars earned, progress reset, the game restarted into the lobby.
    void OnReinCarnation_NORMAL();
    // Twice the gems with heroes and soldiers kept; only the sound without a reward row for the last or next stage.
    void OnClickOK_HighClassReincarnation();
    void OnClickClose();

    fen::Ref<fen::GameObject> m_btnClose;
    fen::Ref<fen::Label> m_lbNormalReward;
    fen::Ref<fen::Label> m_lbHighClassReward;

  protected:
    void Awake() override;

  private:
    void Restart();
};

}  // namespace ui
