#pragma once
// The stage list: one page of stage buttons with their state and stars, ten page buttons, the page's star reward
// with its gauge and the gems a normal reincarnation would give now. It grants a page's reward when it opens on a
// page whose stars are complete, and starts a stage after a confirmation.

#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "shell/Services/UIBase.h"
#include "ui/hud/HudPopUps.h"

namespace fen {
class Label;
class Sprite;
}  // namespace fen
class TableStageRewardData;

namespace ui {

class UIStageWave : public UIBase, public StageWaveInit {
  public:
    // The list that woke last; a weak handle, null once it is gone.
    static UIStageWave* GetInstance();
    std::int32_t CURRENT_WAVE_PAGE() const { return m_iCurrentWavePage; }

    // Right after opening: the page of the next stage to play (else of the last cleared one, else page 1), then the
    // rewards of the last cleared stage's page and the next stage's page.
    void Init() override;
    // Shows the page; a page without rows, or with a row count the grid does not hold, is logged and refreshes
    // nothing further.
    void RefreshPage(int iPage);
    void RefreshPageClearReward();
    // Grants the page's gems once, when all its stars are earned.
    void OnPageReward(int iPage);
    // The stars earned on the page; 0 (logged) without rows.
    int GetPageStarCount(int iPage) const;
    // Three stars per stage of the page; 0 (logged) without rows.
    int GetPageStarRewardCount(int iPage) const;
    // The gems of the page's reward; 0 (logged) without rows.
    std::int64_t GetPageRewardCount(int iPage) const;

    fen::Ref<fen::GameObject> m_btnClose;
    fen::Ref<fen::Label> m_lbWaveTitle;
    fen::Ref<fen::GameObject> m_gStageGridRoot;
    fen::Ref<fen::GameObject> m_gStagePageRoot;
    std::int32_t m_iCurrentWavePage = 1;
    fen::Ref<fen::GameObject> m_gUIReinCarnationRoot;
    fen::Ref<fen::Label> m_lbReinCarnationReward;
    fen::Ref<fen::GameObject> m_gUIClearRewardRoot;
    fen::Ref<fen::Sprite> m_spPageClearGage;
    fen::Ref<fen::Label> m_lbPageClearGem;

  protected:
    void Awake() override;

  private:
    void OnClickClose();
    static fen::Ref<UIStageWave>& m_sInstance();
};

// One stage button of the list.
class UIStageWaveItem : public fen::Component {
  public:
    // Locked, next to play and cleared with its stars, each shown on its own test.
    void Init(int iStage);
    // Starts the stage after a confirmation; a stage without a spawn schedule gets a notice instead.
    void OnClickStage();

    std::int32_t m_iCurrentStage = 0;
    fen::Ref<fen::GameObject> m_gLockRoot;
    fen::Ref<fen::GameObject> m_gUnLockRoot;
    fen::Ref<fen::GameObject> m_gClearRoot;

  protected:
    void Awake() override;

  private:
    fen::Ref<fen::Label> m_lbUnLockStage;
    fen::Ref<fen::Label> m_lbClearStage;
    std::vector<fen::Ref<fen::GameObject>> m_gStars;
};

// One page button of the list.
class UIStagePageItem : public fen::Component {
  public:
    // Lit exactly when it is the list's current page.
    void Init(int iStagePage);
    void OnClickPage();

    std::int32_t m_iCurrentPage = 0;
    fen::Ref<fen::GameObject> m_BGOn;

  protected:
    void Awake() override;
};

// The notice of a page reward just granted.
class UIStagePageClear : public UIBase {
  public:
    void Init(std::int64_t i64RewardGem);
    void OnClickOK();

    fen::Ref<fen::GameObject> m_btnOK;
    fen::Ref<fen::Label> m_lbReward;

  protected:
    void Awake() override;
};

}  // namespace ui
