/*
 * Fills two advert offers and passes an acceptance on to the managers. UIAdvertise asks
 * AdvertiseManager for a video and leaves the gems to a callback, so the offer can be closed
 * before the reward arrives. UIAdvertiseStopMsgBox hands its purchase to UtilManager. Each handler
 * first tests IsClosing, which drops taps that come after the popup has been answered.
 */
#include "ui/popups/UIAdvertise.h"

#include <string>

#include "gamedata/tables/TextTableManager.h"
#include "shell/Advertise/AdvertiseManager.h"
#include "shell/Services/UIManager.h"
#include "shell/Util/UtilManager.h"
#include "ui/core/UIButtons.h"
#include "ui/popups/PopupLookup.h"

namespace ui {

namespace {

std::string Text(int index) {
    return TextTableManager::Instance().GetTextByIndex(index);
}

}  // namespace

// Rewarded-video offer.

void UIAdvertise::Awake() {
    constexpr std::string_view kScreen = "UIAdvertise";
    fen::GameObject* root = WakeFind(GetTransform(), kScreen, "ROOT");
    // Without ROOT no text is set and no button is bound. WakeFind has already logged it, which
    // spares a line for each child.
    if (root == nullptr) {
        return;
    }
    // The paths below start at ROOT, so "INFO/BtnOK" stands for "ROOT/INFO/BtnOK".
    fen::Transform& top = root->GetTransform();
    const UtilManager& util = UtilManager::Instance();
    WakeText(top, kScreen, "INFO/LBContent_1", Text(2026));
    WakeText(top, kScreen, "INFO/LBContent_2", Text(2027));
    WakeText(top, kScreen, "INFO/BtnCancel/ROOT/LBValue", Text(3));
    WakeText(top, kScreen, "INFO/BtnOK/ROOT/LBValue", Text(2));
    WakeText(top, kScreen, "INFO/REWARD_INFO_1/LBComment", Text(2029));
    // Both reward amounts are read once at wake; a later change does not reach an open popup.
    WakeText(top, kScreen, "INFO/REWARD_INFO_1/LBValue", std::to_string(util.GetAdvertiseRewardGem()));
    WakeText(top, kScreen, "INFO/REWARD_INFO_2/LBComment", Text(2030));
    WakeText(top, kScreen, "INFO/REWARD_INFO_2/LBValue", std::to_string(util.GetMaxAdvertiseRewardGem()));
    BindClick(WakeFind(top, kScreen, "INFO/BtnCancel"), [this] { OnClickCancel(); });
    BindClick(WakeFind(top, kScreen, "INFO/BtnOK"), [this] { OnClickOK(); });
}

void UIAdvertise::OnClickCancel() {
    if (IsClosing()) {
        return;
    }
    Close();
}

void UIAdvertise::OnClickOK() {
    if (IsClosing()) {
        return;
    }
    // The reward comes later, through the service's callback; no advert object counts as no video.
    AdvertiseManager* adverts = AdvertiseManager::GetInstance();
    // The callback captures nothing and goes through the singleton, because this popup may be gone
    // when the video ends. A null manager stops the test before ShowRewardAd.
    const bool shown = adverts != nullptr && adverts->ShowRewardAd([] { UtilManager::Instance().OnAdvertiseReward(); });
    if (!shown) {
        ::UIManager::Instance().ShowNotify(Text(2028), 3.0f);
        // SetClosing has not been called, so OK can be pressed again for another try.
        return;
    }
    Close();
}

// Advert-removal offer.

void UIAdvertiseStopMsgBox::Awake() {
    constexpr std::string_view kScreen = "UIAdvertiseStopMsgBox";
    fen::Transform& root = GetTransform();
    m_btnOK = WakeFind(root, kScreen, "ROOT/Btn_OK");
    m_btnClose = WakeFind(root, kScreen, "ROOT/BtnClose");
    m_lbTitle = WakeFind<fen::Label>(root, kScreen, "ROOT/LBTitle");
    m_lbSubTitle = WakeFind<fen::Label>(root, kScreen, "ROOT/LBSubTitle");
    if (fen::Label* title = m_lbTitle.Get()) {
        title->SetText(Text(2050));
    }
    if (fen::Label* subTitle = m_lbSubTitle.Get()) {
        subTitle->SetText(Text(2051));
    }
    WakeText(root, kScreen, "ROOT/LBGemValue", Text(2052));
    BindClick(m_btnOK.Get(), [this] { OnOK(); });
    BindClick(m_btnClose.Get(), [this] { OnClose(); });
}

void UIAdvertiseStopMsgBox::OnOK() {
    if (IsClosing()) {
        return;
    }
    // Marked before the purchase starts, so a second tap on OK cannot buy twice and a tap on close
    // is ignored as well.
    SetClosing();
    PlayUISound(SOUND_EFFECT_SORT::UI_BTN_CLICK);
    // Adverts off, the gems, and the box closed with its sound.
    UtilManager::Instance().OnCashBuy({CASH_OFFER_SORT::ADVERTISE_REMOVE});
}

void UIAdvertiseStopMsgBox::OnClose() {
    if (IsClosing()) {
        return;
    }
    PlayUISound(SOUND_EFFECT_SORT::UI_BTN_CLICK);
    Close();
}

}  // namespace ui
