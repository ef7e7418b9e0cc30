/*
 * Pools effect objects in lists keyed by template path. Playing first looks for an idle object of
 * the sort and loads another only when there is none, so a pool grows to the largest number of
 * effects that overlapped. Nothing is handed back: idleness is read from the object itself at the
 * next request. The pool holds references that turn empty when a scene load destroys their
 * objects, so each use tests them first.
 */
#include "shell/Effect/EffectManager.h"

#include <array>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"

namespace {

// By EFFECT_SORT value; NONE has none.
constexpr std::array<std::string_view, 5> kEffectPaths = {
    "", "Effect/ShFX_Hit 11", "Effect/CheckpointBlue", "Effect/SmokeCircleBright", "Effect/Skill 1",
};

// An object with particles is busy while they live; one without is busy from its first play, as it is never
// deactivated.
bool IsIdle(const fen::GameObject& object) {
    if (const fen::ParticleSystem* system = object.GetComponent<fen::ParticleSystem>()) {
        // The true argument counts child particle systems too, so an effect is not reused while
        // one of its children still shows.
        return !system->IsAlive(true);
    }
    return !object.ActiveSelf();
}

}  // namespace

fen::GameObject* EffectManager::PlayOnce(EFFECT_SORT effectSort, glm::vec3 v3EffectPos) {
    fen::GameObject* effect = GetEffectSource(effectSort);
    if (effect == nullptr) {
        effect = LoadEffect(effectSort);
    }
    if (effect == nullptr) {
        return nullptr;
    }
    // Activated and placed before playing, so the particles start at the new position rather than
    // where the object was last used.
    effect->SetActive(true);
    effect->GetTransform().SetPosition(v3EffectPos);
    if (fen::ParticleSystem* system = effect->GetComponent<fen::ParticleSystem>()) {
        // A reused system is rewound first, so it plays from its beginning.
        system->SetTime(0.0f);
        system->Play();
    }
    return effect;
}

// Called ahead of need, this moves the template load out of the first play. It adds nothing when
// an idle object is already there.
void EffectManager::Cache(EFFECT_SORT effectSort) {
    if (GetEffectSource(effectSort) == nullptr) {
        LoadEffect(effectSort);
    }
}

void EffectManager::Clear() {
    ClearEffectPool();
}

fen::GameObject* EffectManager::LoadEffect(EFFECT_SORT effectSort) {
    // The reference is empty on first use and again after a scene load took the root, so both
    // cases make a new one.
    if (!m_EffectPoolRoot) {
        CreateEffectPoolRoot();
    }
    const std::string path = GetEffectPath(effectSort);
    if (path.empty()) {
        return nullptr;
    }
    auto original = fen::Resources::Load<fen::Template>(path);
    if (!original) {
        return nullptr;
    }
    fen::GameObject* effect = fen::Instantiate(*original);
    if (effect == nullptr) {
        return nullptr;
    }
    effect->GetTransform().SetParent(&m_EffectPoolRoot->GetTransform(), true);
    auto& effects = m_EffectPoolDic[path];
    // Effects a scene load took away would otherwise pile up, battle after battle.
    std::erase_if(effects, [](const fen::Ref<fen::GameObject>& pooled) { return !pooled; });
    effects.emplace_back(effect);
    return effect;
}

std::string EffectManager::GetEffectPath(EFFECT_SORT effectSort) {
    const auto index = static_cast<std::size_t>(effectSort);
    // The range check guards the table: value 1 gives "Effect/ShFX_Hit 11", while 5 is past the
    // end and gives an empty path, which callers treat as no template.
    return index < kEffectPaths.size() ? std::string(kEffectPaths[index]) : std::string();
}

fen::GameObject* EffectManager::GetEffectSource(EFFECT_SORT effectSort) const {
    const std::string path = GetEffectPath(effectSort);
    if (path.empty()) {
        return nullptr;
    }
    // Looked up with find, since indexing the map would add an empty list for a sort never loaded.
    auto it = m_EffectPoolDic.find(path);
    if (it == m_EffectPoolDic.end()) {
        return nullptr;
    }
    for (const fen::Ref<fen::GameObject>& effect : it->second) {
        if (effect && IsIdle(*effect)) {
            return effect.Get();
        }
    }
    return nullptr;
}

void EffectManager::CreateEffectPoolRoot() {
    fen::GameObject& root = fen::GameObject::Create("POOL_EFFECT");
    root.GetTransform().SetPosition(glm::vec3(0.0f));
    m_EffectPoolRoot = &root;
}

void EffectManager::ClearEffectPool() {
    for (auto& [path, list] : m_EffectPoolDic) {
        for (const fen::Ref<fen::GameObject>& effect : list) {
            // Objects already gone with their scene are skipped; only living ones need destroying.
            if (effect) {
                fen::Destroy(effect.Get());
            }
        }
        list.clear();
    }
    m_EffectPoolDic.clear();
}

std::size_t EffectManager::PooledCount() const {
    std::size_t count = 0;
    for (const auto& [path, effects] : m_EffectPoolDic) {
        // Gone objects count until the next load of the same path prunes them.
        count += effects.size();
    }
    return count;
}
