/*
 * Lets the shell reach the HUD through two weak handles, one per component type, each set when its
 * component wakes and emptied by a registered ProcessState reset. A component that wakes later
 * takes the handle over from an earlier one.
 */
#include "shell/Services/UIHud.h"

#include "platform/core/GameObject.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Transform.h"

fen::Ref<HudRootBehaviour>& HudRootBehaviour::m_Instance() {
    static auto* instance = [] {
        auto* ref = new fen::Ref<HudRootBehaviour>();
        fen::ProcessState::RegisterReset("UIMainRoot", [ref] { *ref = fen::Ref<HudRootBehaviour>(); });
        return ref;
    }();
    return *instance;
}

HudRootBehaviour* HudRootBehaviour::GetInstance() {
    return m_Instance().Get();
}

fen::GameObject* HudRootBehaviour::GetHudRoot() {
    fen::Transform* top = &GetTransform();
    // With one parent the walk ends at that parent, and with three it ends at the second; the null
    // test keeps top valid.
    for (int level = 0; level < 2 && top->Parent() != nullptr; ++level) {
        top = top->Parent();
    }
    return &top->GetGameObject();
}

void HudRootBehaviour::Awake() {
    m_Instance() = fen::Ref<HudRootBehaviour>(this);
}

void HudRootBehaviour::OnDestroy() {
    // A second HUD made before this one went keeps its own registration.
    if (m_Instance().Get() == this) {
        m_Instance() = fen::Ref<HudRootBehaviour>();
    }
}

fen::Ref<HudHeroColumn>& HudHeroColumn::m_Instance() {
    static auto* instance = [] {
        auto* ref = new fen::Ref<HudHeroColumn>();
        fen::ProcessState::RegisterReset("UIMilitaryHeroRoot", [ref] { *ref = fen::Ref<HudHeroColumn>(); });
        return ref;
    }();
    return *instance;
}

HudHeroColumn* HudHeroColumn::GetInstance() {
    return m_Instance().Get();
}

// No OnDestroy has to undo this, as the handle reads null once the column is gone.
void HudHeroColumn::Awake() {
    m_Instance() = fen::Ref<HudHeroColumn>(this);
}
