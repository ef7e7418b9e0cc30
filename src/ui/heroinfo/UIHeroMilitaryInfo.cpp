#include "ui/heroinfo/UIHeroMilitaryInfo.h"

#include "platform/core/ProcessState.h"
#include "platform/widgets/Label.h"

namespace ui {

fen::Ref<UIHeroMilitaryInfo>& UIHeroMilitaryInfo::m_sInstance() {
    static auto* instance = [] {
        auto* ref = new fen::Ref<UIHeroMilitaryInfo>();
        fen::ProcessState::RegisterReset("ui.UIHeroMilitaryInfo", [ref] { *ref = fen::Ref<UIHeroMilitaryInfo>(); });
        return ref;
    }();
    return *instance;
}

UIHeroMilitaryInfo* UIHeroMilitaryInfo::GetInstance() {
    return m_sInstance().Get();
}

std::string UIHeroMilitaryInfo::TITLE() const {
    const fen::Label* title = m_lbTitle.Get();
    return title != nullptr ? title->Text() : std::string();
}

void UIHeroMilitaryInfo::Init(std::int64_t i64HeroKind) {
    m_i64HeroKind = i64HeroKind;
}

void UIHeroMilitaryInfo::Awake() {
    m_sInstance() = fen::Ref<UIHeroMilitaryInfo>(this);
}

void UIHeroMilitaryInfo::OnDestroy() {
    // A popup opened before this one went keeps its own registration.
    if (m_sInstance().Get() == this) {
        m_sInstance() = fen::Ref<UIHeroMilitaryInfo>();
    }
    UIBase::OnDestroy();
}

}  // namespace ui
