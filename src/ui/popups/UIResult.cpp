/*
 * Shows the outcome of a stage and carries out what the player picks next. Victory gets its gold
 * and stars through Init, while defeat is complete after Awake and offers leaving, reincarnation
 * or the gold shop. Reincarnation shows two gem rewards and starts the reset that goes with the
 * chosen one. Handlers that change the game call SetClosing before the change, and the IsClosing
 * test then turns later taps away, so one popup acts once.
 */
#include "ui/popups/UIResult.h"

#include <string>

#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "platform/core/Log.h"
#include "platform/widgets/Label.h"
#include "shell/Camera/CameraManager.h"
#include "shell/Services/BattleServices.h"
#include "shell/Services/UIManager.h"
#include "shell/Stage/StageChangeManager.h"
#include "shell/Util/UtilManager.h"
#include "ui/core/UIButtons.h"
#include "ui/core/UIHelpers.h"
#include "ui/popups/PopUpWidgets.h"
#include "ui/shop/UIShop.h"

namespace ui {

namespace {

// The caption under a button: its child "LBValue".
void SetCaption(fen::Transform& root, const std::string& button, int textIndex, const char* screen) {
    // The button's path is extended: "ROOT/BtnOK" leads to "ROOT/BtnOK/LBValue".
    SetLabel(BindWidget<fen::Label>(root, button + "/LBValue", screen), TextOf(textIndex));
}

}  // namespace

// Victory.

void UIResultVictory::Awake() {
    fen::Transform& root = GetTransform();
    constexpr const char* screen = "UIResultVictory";
    m_btnOK = BindChild(root, "ROOT/BtnOK", screen);
    BindClick(m_btnOK.Get(), [this] { OnClickOK(); });
    SetCaption(root, "ROOT/BtnOK", 33, screen);
    SetLabel(BindWidget<fen::Label>(root, "ROOT/LBTitle", screen), TextOf(37));
    m_lbReward = BindWidget<fen::Label>(root, "ROOT/REWARD_INFO/LBValue", screen);
    // The layout numbers its stars from 1, so list index 0 holds star 1. A missing child still
    // adds an empty entry, which keeps both lists the same length and in step.
    for (int i = 1; i <= DefineManager::Instance().MAX_STAR_COUNT; ++i) {
        const std::string star = "ROOT/STAR/" + std::to_string(i);
        m_gStarOn.emplace_back(BindChild(root, star + "/ON", screen));
        m_gStarOff.emplace_back(BindChild(root, star + "/OFF", screen));
    }
}

void UIResultVictory::Init(int iClearStarCount, std::int64_t i64RewardGold) {
    SetLabel(m_lbReward, FormatCount(i64RewardGold));
    for (std::size_t i = 0; i < m_gStarOn.size(); ++i) {
        // With 2 stars earned out of 3, indexes 0 and 1 pass (2 >= 1, 2 >= 2) and index 2 fails (2
        // >= 3), so the third shows its OFF picture. A count of 0 lights none.
        const bool earned = iClearStarCount >= static_cast<int>(i) + 1;
        SetShown(m_gStarOn[i], earned);
        SetShown(m_gStarOff[i], !earned);
    }
    PlayUISound(SOUND_EFFECT_SORT::UI_VICTORY);
}

void UIResultVictory::OnClickOK() {
    if (IsClosing()) {
        return;
    }
    // Has to come before OnStageEnd, so that a second tap cannot end the stage twice.
    SetClosing();
    StageChangeManager::Instance().OnStageEnd();
    PlayUISound(SOUND_EFFECT_SORT::UI_VICTORY_OK);
    Close();
}

// Defeat.

void UIResultDefeat::Awake() {
    fen::Transform& root = GetTransform();
    constexpr const char* screen = "UIResultDefeat";
    m_btnOK = BindChild(root, "ROOT/BtnOK", screen);
    m_btnReinCarnation = BindChild(root, "ROOT/BtnReinCarnation", screen);
    m_btnStoreGold = BindChild(root, "ROOT/BtnStoreGold", screen);
    BindClick(m_btnOK.Get(), [this] { OnClickOK(); });
    BindClick(m_btnReinCarnation.Get(), [this] { OnClickReinCarnation(); });
    BindClick(m_btnStoreGold.Get(), [this] { OnClickStoreGold(); });
    SetCaption(root, "ROOT/BtnOK", 33, screen);
    SetCaption(root, "ROOT/BtnReinCarnation", 30, screen);
    SetCaption(root, "ROOT/BtnStoreGold", 39, screen);
    SetLabel(BindWidget<fen::Label>(root, "ROOT/LBTitle", screen), TextOf(38));
    // Defeat has no Init to play its sound from, so it sounds at wake.
    PlayUISound(SOUND_EFFECT_SORT::UI_LOSE);
}

// Claims the popup for the first button pressed. It gives true once and marks the popup as
// closing, so the other two buttons, or the same one again, get false and do nothing.
bool UIResultDefeat::Answer() {
    if (IsClosing()) {
        return false;
    }
    SetClosing();
    return true;
}

void UIResultDefeat::OnClickOK() {
    if (!Answer()) {
        return;
    }
    // Leaving and the gold shop end the stage here; the reincarnation button does not.
    StageChangeManager::Instance().OnStageEnd();
    PlayUISound(SOUND_EFFECT_SORT::UI_OPEN);
    Close();
}

void UIResultDefeat::OnClickReinCarnation() {
    if (!Answer()) {
        return;
    }
    // The player stays on the battlefield: the reincarnation restarts the game itself.
    UIManager::Instance().Open(UI_POPUP::UI_REIN_CARNATION, true);
    PlayUISound(SOUND_EFFECT_SORT::UI_OPEN);
    Close();
}

void UIResultDefeat::OnClickStoreGold() {
    if (!Answer()) {
        return;
    }
    StageChangeManager::Instance().OnStageEnd();
    // The stage is ended before the shop opens. If the opened screen is no UIShop, just the choice
    // of the gold tab is skipped, and this popup still closes.
    if (auto* shop = dynamic_cast<UIShop*>(UIManager::Instance().Open(UI_POPUP::UI_SHOP, true))) {
        shop->Show(UI_SHOP_TAP::TAP_GOLD);
    }
    PlayUISound(SOUND_EFFECT_SORT::UI_OPEN);
    Close();
}

// Reincarnation.

void UIReinCarnation::Awake() {
    fen::Transform& root = GetTransform();
    constexpr const char* screen = "UIReinCarnation";
    m_btnClose = BindChild(root, "ROOT/BtnClose", screen);
    BindClick(m_btnClose.Get(), [this] { OnClickClose(); });
    SetLabel(BindWidget<fen::Label>(root, "ROOT/LBTitle", screen), TextOf(30));
    const BattleServices& battle = BattleServices::Instance();

    SetLabel(BindWidget<fen::Label>(root, "ROOT/NORMAL/LBContent_1", screen), TextOf(31));
    SetLabel(BindWidget<fen::Label>(root, "ROOT/NORMAL/LBContent_2", screen), TextOf(32));
    SetLabel(BindWidget<fen::Label>(root, "ROOT/NORMAL/BtnOK/ROOT/LBValue", screen), TextOf(33));
    BindClick(BindChild(root, "ROOT/NORMAL/BtnOK", screen), [this] { OnReinCarnation_NORMAL(); });
    m_lbNormalReward = BindWidget<fen::Label>(root, "ROOT/NORMAL/REWARD_INFO/LBValue", screen);
    // Shown as of the moment the popup opens; the handler for the normal reincarnation asks for
    // the amount again.
    SetLabel(m_lbNormalReward, FormatCount(battle.GetReinCarnationRewardGem(REINCARNATION_SORT::NORMAL)));

    SetLabel(BindWidget<fen::Label>(root, "ROOT/HIGH_CLASS/LBContent_1", screen), TextOf(2019));
    SetLabel(BindWidget<fen::Label>(root, "ROOT/HIGH_CLASS/LBContent_2", screen), TextOf(2020));
    // The high-class button shows the same caption as the normal one, in the player's language.
    SetLabel(BindWidget<fen::Label>(root, "ROOT/HIGH_CLASS/BtnOK/ROOT/LBValue", screen), TextOf(33));
    BindClick(BindChild(root, "ROOT/HIGH_CLASS/BtnOK", screen), [this] { OnClickOK_HighClassReincarnation(); });
    m_lbHighClassReward = BindWidget<fen::Label>(root, "ROOT/HIGH_CLASS/REWARD_INFO/LBValue", screen);
    SetLabel(m_lbHighClassReward, FormatCount(battle.GetReinCarnationRewardGem(REINCARNATION_SORT::HIGH_CLASS)));
}

void UIReinCarnation::OnClickClose() {
    if (IsClosing()) {
        return;
    }
    Close();
}

void UIReinCarnation::OnReinCarnation_NORMAL() {
    if (IsClosing()) {
        return;
    }
    // Set before the reset, so neither a second OK nor the other buttons can start another one
    // while it runs.
    SetClosing();
    PlayUISound(SOUND_EFFECT_SORT::UI_REINCARNATION_OK);
    // Read anew at the press, so the amount granted is the current one and does not depend on the
    // label.
    const std::int64_t gems = BattleServices::Instance().GetReinCarnationRewardGem(REINCARNATION_SORT::NORMAL);
    // The gems go out with the reset or not at all: a reset that fails must not leave them granted.
    if (LocalDBInfoManager::Instance().OnReinCarnation(gems)) {
        Restart();
    }
    // Reached after a failed reset too: the popup goes away, but the game is not restarted.
    Close();
}

void UIReinCarnation::OnClickOK_HighClassReincarnation() {
    if (IsClosing()) {
        return;
    }
    PlayUISound(SOUND_EFFECT_SORT::UI_REINCARNATION_OK);
    // Without reward data the popup stays open. This return comes before SetClosing, since a popup
    // already marked as closing would ignore its own close button.
    if (UtilManager::Instance().GetHIGH_CLASS_REWARD_DATA() == nullptr) {
        return;
    }
    SetClosing();
    // The whole high-class reincarnation is handed over here; Restart is called just on the normal
    // path.
    UtilManager::Instance().OnReinCarnation_HIGH_CLASS();
    Close();
}

// Follows a successful normal reset. The logo camera and the logo are set up first, so both are in
// place when OnGameStart runs.
void UIReinCarnation::Restart() {
    CameraManager::Instance().InitLogoCam();
    UtilManager::Instance().SetLogo(true);
    StageChangeManager::Instance().OnGameStart();
}

}  // namespace ui
