/*
 * Plays the click sound of buttons and runs the title screen's start button. UISound listens to
 * both clicks and presses of its own object and lets the trigger decide which of them sounds.
 * UIInit wires the start button, fills its label and hands the start over to StageChangeManager.
 */
#include "ui/core/UITitle.h"

#include <nlohmann/json.hpp>

#include "gamedata/tables/TextTableManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "shell/Root/DisableSystemUI.h"
#include "shell/Stage/StageChangeManager.h"
#include "ui/core/UIButtons.h"
#include "ui/core/UIHelpers.h"

namespace ui {

void UISound::ReadFields(const nlohmann::json& fields) {
    auto found = fields.find("trigger");
    if (found == fields.end()) {
        return;
    }
    // A value outside 0..7 is only logged, and the trigger keeps its former value.
    if (found->is_number_integer() && found->get<int>() >= 0 && found->get<int>() <= 7) {
        trigger = static_cast<Trigger>(found->get<int>());
    } else {
        fen::Log::Platform(fen::LogLevel::Warning, "UISound: field trigger is not a value 0..7 on " + Name());
    }
}

void UISound::Awake() {
    BindClick(&GetGameObject(), [this] { OnClick(); });
    BindPress(&GetGameObject(), [this](bool isPressed) { OnPress(isPressed); });
}

bool UISound::CanPlay() const {
    return Enabled() && ButtonAllowsSound(GetGameObject());
}

void UISound::OnClick() {
    if (trigger == Trigger::OnClick && CanPlay()) {
        PlayUISound(SOUND_EFFECT_SORT::UI_BTN_CLICK);
    }
}

void UISound::OnPress(bool isPressed) {
    if (trigger == Trigger::OnPress) {
        // Repeated reports of the same press state are dropped, so holding a button sounds once.
        // The state is recorded before CanPlay is asked, so it stays right while the sound is
        // disabled.
        if (mIsOver == isPressed) {
            return;
        }
        mIsOver = isPressed;
    }
    if (!CanPlay()) {
        return;
    }
    if ((isPressed && trigger == Trigger::OnPress) || (!isPressed && trigger == Trigger::OnRelease)) {
        PlayUISound(SOUND_EFFECT_SORT::UI_BTN_CLICK);
    }
}

void UIInit::Awake() {
    m_btnGameStart = FindPath(GetTransform(), "BtnGameStart");
    BindClick(m_btnGameStart.Get(), [this] { OnClickGameStart(); });
    m_bGameStart = false;
    if (fen::GameObject* button = m_btnGameStart.Get()) {
        SetLabelText(FindPath(button->GetTransform(), "LBValue"), TextTableManager::Instance().GetTextByIndex(4));
    }
}

void UIInit::OnClickGameStart() {
    if (m_bGameStart) {
        return;
    }
    PlayUISound(SOUND_EFFECT_SORT::UI_TOUCH_SCREEN);
    // Set before the stage change begins, so a second click returns above.
    m_bGameStart = true;
    StageChangeManager::Instance().OnGameStart();
    DisableSystemUI::DisableNavUI();
}

}  // namespace ui
