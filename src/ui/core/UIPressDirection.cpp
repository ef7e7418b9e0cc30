/*
 * Ties a position tween to a held button: Awake finds the target and the tween, SetPressCallback
 * subscribes to the target's presses, and OnPressBtn picks the direction. The path from ReadFields
 * must be in place before Awake, which uses it once.
 */
#include "ui/core/UIPressDirection.h"

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Tween.h"
#include "platform/widgets/UIEventListener.h"

namespace ui {

void UIPressDirection::ReadFields(const nlohmann::json& fields) {
    if (auto found = fields.find("target"); found != fields.end() && found->is_string()) {
        m_targetPath = found->get<std::string>();
    }
}

void UIPressDirection::Awake() {
    if (!m_gTargetObj && !m_targetPath.empty()) {
        if (fen::Transform* found = GetTransform().Root().Find(m_targetPath)) {
            m_gTargetObj = &found->GetGameObject();
        }
    }
    m_PressTweenPos = GetGameObject().GetComponent<fen::TweenPosition>();
    if (fen::TweenPosition* tween = m_PressTweenPos.Get()) {
        tween->SetEnabled(false);
    }
    SetPressCallback();
}

void UIPressDirection::SetPressCallback() {
    fen::GameObject* target = m_gTargetObj.Get();
    // A target without a button gets no listener, so the tween then stays unused.
    if (target == nullptr || target->GetComponent<fen::Button>() == nullptr) {
        return;
    }
    // A handle rather than this, since the target may outlive the component and still call the
    // listener.
    fen::Ref<UIPressDirection> self = this;
    fen::UIEventListener::Get(*target).onPress.AddListener([self](fen::GameObject& object, bool isPressed) {
        if (UIPressDirection* alive = self.Get()) {
            alive->OnPressBtn(object, isPressed);
        }
    });
}

void UIPressDirection::OnPressBtn(fen::GameObject& object, bool isPressed) {
    (void)object;
    fen::TweenPosition* tween = m_PressTweenPos.Get();
    if (tween == nullptr) {
        return;
    }
    // Release reverses the same tween, so no separate way back is needed.
    if (isPressed) {
        tween->PlayForward();
    } else {
        tween->PlayReverse();
    }
}

}  // namespace ui
