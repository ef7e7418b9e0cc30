/*
 * Runs two timed acquisition popups and the relic pay-back popup, which waits for its button.
 * Awake finds the widgets, then Init fills in the reward and, for the timed ones, starts the count
 * that FixedUpdate advances. Button and timer end in the same OnClickClose, which raises
 * m_bIsDirEnd, the flag that IS_DIR_END reports.
 */
#include "ui/popups/UIAcquire.h"

#include <string>

#include "gamedata/tables/TextTableManager.h"
#include "platform/core/Time.h"
#include "platform/runtime/Format.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Sprite.h"
#include "shell/Relic/RelicDirectionManager.h"
#include "shell/Util/UtilManager.h"
#include "ui/core/UIButtons.h"
#include "ui/popups/PopupLookup.h"

namespace ui {

// Relic acquisition.

void UIAcquire::Awake() {
    m_bOpenSound = false;
    fen::Transform& root = GetTransform();
    m_btnClose = WakeFind(root, "UIAcquire", "BtnOK");
    m_spImage = WakeFind<fen::Sprite>(root, "UIAcquire", "ROOT/SPImage");
    m_spLight = WakeFind<fen::Sprite>(root, "UIAcquire", "ROOT/SPLight");
    BindClick(m_btnClose.Get(), [this] { OnClickClose(); });
}

void UIAcquire::Init(const std::string& strSpriteName, RELIC_GRADE eGrade) {
    // The popup can be used again for the next relic, so each Init must lower the flag that the
    // previous one left raised.
    m_bIsDirEnd = false;
    if (fen::Sprite* image = m_spImage.Get()) {
        image->SetSpriteName(strSpriteName);
    }
    if (fen::Sprite* light = m_spLight.Get()) {
        light->SetColor(UtilManager::Instance().GetRelicColor(eGrade));
    }
    // Restarting the count gives each relic its full time, even in a popup that stayed open.
    SetTimer(kShowTime);
}

void UIAcquire::SetTimer(float fTimer) {
    m_fAccumTime = 0.0f;
    m_fTimer = fTimer;
}

void UIAcquire::FixedUpdate() {
    m_fAccumTime += fen::Time::FixedDeltaTime();
    // Init has to come before the first fixed step: m_fTimer starts at 0 and would be reached at
    // once. With steps of 0.02 s, 3 s take about 150 of them.
    if (m_fAccumTime >= m_fTimer) {
        OnClickClose();
    }
}

void UIAcquire::OnClickClose() {
    if (IsClosing()) {
        return;
    }
    m_bIsDirEnd = true;
    // With more relics waiting the popup stays and the queue shows the next one in it.
    if (RelicDirectionManager::Instance().GetDirCount() == 0) {
        Close();
    }
}

// Honor acquisition.

void UIAcquireHonor::Awake() {
    m_bOpenSound = false;
    fen::Transform& root = GetTransform();
    m_btnClose = WakeFind(root, "UIAcquireHonor", "BtnOK");
    m_spImage = WakeFind<fen::Sprite>(root, "UIAcquireHonor", "ROOT/SPImage");
    m_lbValue = WakeFind<fen::Label>(root, "UIAcquireHonor", "ROOT/LBValue");
    BindClick(m_btnClose.Get(), [this] { OnClickClose(); });
}

void UIAcquireHonor::Init(std::int64_t i64Acquire) {
    m_bIsDirEnd = false;
    if (fen::Label* value = m_lbValue.Get()) {
        value->SetText(std::to_string(i64Acquire));
    }
    SetTimer(kShowTime);
}

void UIAcquireHonor::SetTimer(float fTimer) {
    m_fAccumTime = 0.0f;
    m_fTimer = fTimer;
}

void UIAcquireHonor::FixedUpdate() {
    m_fAccumTime += fen::Time::FixedDeltaTime();
    if (m_fAccumTime >= m_fTimer) {
        OnClickClose();
    }
}

void UIAcquireHonor::OnClickClose() {
    if (IsClosing()) {
        return;
    }
    // Unlike the relic popup, this one asks no queue and closes after each amount.
    m_bIsDirEnd = true;
    Close();
}

// Relic pay-back.

void UIRelicReward::Awake() {
    fen::Transform& root = GetTransform();
    m_btnOK = WakeFind(root, "UIRelicReward", "ROOT/BtnOK");
    m_lbRewardValue = WakeFind<fen::Label>(root, "UIRelicReward", "ROOT/REWARD_INFO/LBValue");
    // The caption is searched below the button, so it is skipped when the button is missing. The
    // same path "LBValue" from the root, used next, is a different label.
    if (fen::GameObject* ok = m_btnOK.Get()) {
        WakeText(ok->GetTransform(), "UIRelicReward", "LBValue", TextTableManager::Instance().GetTextByIndex(33));
    }
    WakeText(root, "UIRelicReward", "LBValue", TextTableManager::Instance().GetTextByIndex(54));
    BindClick(m_btnOK.Get(), [this] { OnClickOK(); });
}

void UIRelicReward::Init(int iReward) {
    if (fen::Label* value = m_lbRewardValue.Get()) {
        value->SetText(fen::Format("{0:n0}", iReward));
    }
}

void UIRelicReward::OnClickOK() {
    if (IsClosing()) {
        return;
    }
    Close();
}

}  // namespace ui
