#include "shell/Services/UIHud.h"

#include "platform/core/GameObject.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Transform.h"

fen::Ref<UIMainRoot>& UIMainRoot::m_Instance() {
    static auto* instance = [] {
        auto* ref = new fen::Ref<UIMainRoot>();
        fen::ProcessState::RegisterReset("UIMainRoot", [ref] { *ref = fen::Ref<UIMainRoot>(); });
        return ref;
    }();
    return *instance;
}

UIMainRoot* UIMainRoot::GetInstance() {
    return m_Instance().Get();
}

fen::GameObject* UIMainRoot::GetHudRoot() {
    fen::Transform* top = &GetTransform();
    for (int level = 0; level < 2 && top->Parent() != nullptr; ++level) {
        top = top->Parent();
    }
    return &top->GetGameObject();
}

void UIMainRoot::Awake() {
    m_Instance() = fen::Ref<UIMainRoot>(this);
}

void UIMainRoot::OnDestroy() {
    // A second HUD made before this one went keeps its own registration.
    if (m_Instance().Get() == this) {
        m_Instance() = fen::Ref<UIMainRoot>();
    }
}

fen::Ref<UIMilitaryHeroRoot>& UIMilitaryHeroRoot::m_Instance() {
    static auto* instance = [] {
        auto* ref = new fen::Ref<UIMilitaryHeroRoot>();
        fen::ProcessState::RegisterReset("UIMilitaryHeroRoot", [ref] { *ref = fen::Ref<UIMilitaryHeroRoot>(); });
        return ref;
    }();
    return *instance;
}

UIMilitaryHeroRoot* UIMilitaryHeroRoot::GetInstance() {
    return m_Instance().Get();
}

void UIMilitaryHeroRoot::Awake() {
    m_Instance() = fen::Ref<UIMilitaryHeroRoot>(this);
}
