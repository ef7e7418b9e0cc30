#pragma once
// The HUD of the game stage: the root with the resource counters, the lobby's buttons, the battle's stage label,
// speed and retreat buttons, the king portrait and the two buttons that slide the hero column; the king card; and
// the soldier root's empty companion. Everything shown is polled once per frame from the save and the battle.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "gamedata/Define/Enums.h"
#include "platform/core/Ref.h"
#include "shell/Services/MessageBoxScreen.h"
#include "shell/Services/UIHud.h"

struct DBTableHeroInfo;

namespace fen {
class GameObject;
class Button;
class Label;
class Sprite;
class TweenScale;
}  // namespace fen

namespace ui {

// Registers the HUD's behaviours for its layout.
void RegisterHudComponents();

// The advert cool-down as the HUD shows it: minutes and seconds of the time span, two digits each ("04:59").
std::string FormatRemainAdvertise(double dSeconds);
// The battle speed as the speed button shows it: "x1", "x1.5".
std::string FormatBattleSpeed(float fSpeed);

class UIMainRoot : public ::HudRootBehaviour {
  public:
    // Whether the hero column was last slid in or out.
    enum class HERO_SLOT_STATE { SHOW = 0, HIDE = 1 };

    fen::Ref<fen::GameObject> m_btnHonor;
    fen::Ref<fen::Label> m_lbHonor;
    fen::Ref<fen::GameObject> m_btnGoldShop;
    fen::Ref<fen::Label> m_lbGold;
    fen::Ref<fen::GameObject> m_btnGemShop;
    fen::Ref<fen::Label> m_lbGem;
    fen::Ref<fen::GameObject> m_btnReincarnation;
    fen::Ref<fen::GameObject> m_btnSetting;
    fen::Ref<fen::GameObject> m_btnShop;
    fen::Ref<fen::GameObject> m_btnMap;
    fen::Ref<fen::GameObject> m_btnTutorial;
    fen::Ref<fen::GameObject> m_btnTreasrueStorage;
    fen::Ref<fen::GameObject> m_btnRank;
    fen::Ref<fen::GameObject> m_btnAdvertise;
    fen::Ref<fen::Label> m_lbRemainAdvertise;
    fen::Ref<fen::TweenScale> m_twScaleAdvertise;
    fen::Ref<fen::GameObject> m_btnWave;
    fen::Ref<fen::Label> m_lbCurrentWave;
    fen::Ref<fen::GameObject> m_btnKingPortrait;
    fen::Ref<fen::GameObject> m_btnBattleSpeed;
    fen::Ref<fen::Label> m_lbBattleSpeed;
    fen::Ref<fen::GameObject> m_btnBattleRetreat;
    HERO_SLOT_STATE m_HeroSlotState = HERO_SLOT_STATE::SHOW;
    fen::Ref<fen::GameObject> m_btnHero_Show;
    fen::Ref<fen::GameObject> m_btnHero_Hide;

    void OnClickHonor() {}
    void OnClickGoldShop();
    void OnClickGemShop();
    void OnClickShop();
    void OnClickReincarnation();
    void OnClickSetting();
    void OnClickMap();
    void OnClickTreasure();
    void OnClickTutorial();
    void OnClickRank();
    void OnClickAdvertise();
    void OnClickStartWave();
    void OnClickTimer();
    void OnClickRetreat();
    void OnClickKingPortrait();
    void OnClickHeroShow();
    void OnClickHeroHide();
    // No control is bound to it: takes the king's second-last soldier out.
    void OnClickRemoveSolTemp();

    // The retreat box this HUD opened, while it is open.
    UIMessageBox_Custom* RetreatBox() const { return m_retreatBox.Get(); }

  protected:
    void Awake() override;
    void Update() override;

  private:
    void OpenShop(UI_SHOP_TAP tab);
    void UpdateStageWidgets(bool bInBattle, bool bInLobby);
    void UpdateResources();
    void UpdateAdvertise();

    fen::Ref<UIMessageBox_Custom> m_retreatBox;
    // What the number labels show, so an unchanged value is not formatted again every frame.
    std::optional<float> m_fShownSpeed;
    std::optional<std::int64_t> m_i64ShownGold;
    std::optional<std::int64_t> m_i64ShownGem;
    std::optional<std::int64_t> m_i64ShownHonor;
    std::optional<std::int32_t> m_iShownStage;
    std::optional<std::int64_t> m_i64ShownAdvertiseSeconds;
    // What the buttons were last shown and hidden for: in battle, in the lobby; the hero column's state.
    std::optional<std::pair<bool, bool>> m_shownStageState;
    std::optional<HERO_SLOT_STATE> m_shownSlotState;
    // The advert button's widget, found once when the HUD wakes.
    fen::Ref<fen::Button> m_advertiseWidget;
    // The widgets read every frame, as their handles gave them when the engine's removal count was `removedAt`:
    // while nothing was removed they are alive, and their handles need not be asked again.
    struct FrameWidgets {
        std::uint64_t removedAt = ~std::uint64_t{0};
        fen::Label* stage = nullptr;
        fen::GameObject* advertButton = nullptr;
        const fen::Button* advertWidget = nullptr;
        fen::Label* advertRemain = nullptr;
        fen::GameObject* advertRemainObject = nullptr;
        fen::TweenScale* advertTween = nullptr;
    };
    const FrameWidgets& Widgets();
    FrameWidgets m_frameWidgets;
};

// The king card: level, hit points and the information button.
class UIMainKingInfo : public fen::Component {
  public:
    fen::Ref<fen::Label> m_lbLevel;
    fen::Ref<fen::GameObject> m_btnKingInfo;
    fen::Ref<fen::Label> m_lbHP;
    fen::Ref<fen::Sprite> m_spHPSlider;

    void OnClickKingInfo();
    std::string TypeName() const override { return "UIMainKingInfo"; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    // What the labels show, so unchanged numbers are not written out again every frame.
    std::optional<std::int32_t> m_iShownLevel;
    std::optional<std::pair<std::int64_t, std::int64_t>> m_shownHP;
    // The king's hero row, kept while the save's hero rows (BuffRevision's count) and the king's kind are unchanged.
    struct KeptRow {
        std::uint64_t saved = 0;
        std::int64_t kind = 0;
        const DBTableHeroInfo* row = nullptr;
    };
    std::optional<KeptRow> m_kingRow;
};

// Named like the HUD's behaviours; it has nothing to do.
class UIMainSolInfo : public fen::Component {
  public:
    std::string TypeName() const override { return "UIMainSolInfo"; }
};

}  // namespace ui
