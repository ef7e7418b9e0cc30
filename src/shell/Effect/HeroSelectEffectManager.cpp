/*
 * Keeps one marker object from Init to Clear and switches it on and off instead of making one for
 * each selection. Update reads the selection anew every time, so no other code has to announce a
 * change.
 */
#include "shell/Effect/HeroSelectEffectManager.h"

#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "shell/Services/BattleServices.h"

void HeroSelectEffectManager::Init() {
    // A second Init without Clear would leave the first marker standing where it was, never moved again.
    Clear();
    m_gEffect = fen::Instantiate(fen::Resources::Load<fen::Template>(MarkerPath));
}

void HeroSelectEffectManager::Update() {
    if (!m_gEffect) {
        return;
    }
    const BattleServices& selection = BattleServices::Instance();
    const bool selected = selection.IsSelectedMilitaryExist();
    m_gEffect->SetActive(selected);
    if (!selected) {
        return;
    }
    // Without a commander object the marker stays active at its last position.
    if (fen::GameObject* commander = selection.GetSelectedCommanderObject()) {
        m_gEffect->GetTransform().SetPosition(commander->GetTransform().Position() + MarkerOffset);
    }
}

void HeroSelectEffectManager::Clear() {
    if (m_gEffect) {
        fen::Destroy(m_gEffect.Get());
    }
    // Forgotten at once, so an Update after this leaves at its first check.
    m_gEffect.Reset();
}
