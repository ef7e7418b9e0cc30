#pragma once
// Short particle effects by EFFECT_SORT, played at a world position and reused once their particles have died
// out. Every effect object hangs under the scene object "POOL_EFFECT", so a scene load takes the pool with it; every
// lookup skips what is gone and the root is made again when needed.

#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "framework/Singleton.h"
#include "gamedata/Define/Enums.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class EffectManager : public Singleton<EffectManager> {
    friend class Singleton<EffectManager>;
    EffectManager() = default;

  public:
    // Plays an idle pooled object of the sort (or a new one) from its start at the position; null when the sort has
    // no template. The object is never handed back: it counts as idle again once its particles have died out.
    fen::GameObject* PlayOnce(EFFECT_SORT effectSort, glm::vec3 v3EffectPos);
    // Makes sure one idle object of the sort exists.
    void Cache(EFFECT_SORT effectSort);
    // Destroys every pooled effect object and empties the pool; the root stays with its scene.
    void Clear();
    // Pooled effects, gone ones included.
    std::size_t PooledCount() const;
    // A new object of the sort under the pool root (made when missing), added to the pool; null without a template.
    fen::GameObject* LoadEffect(EFFECT_SORT effectSort);

  private:
    // The sort's template path; empty for NONE and values outside the table.
    static std::string GetEffectPath(EFFECT_SORT effectSort);
    // The first pooled object of the sort, in load order, that exists and is idle; null when none.
    fen::GameObject* GetEffectSource(EFFECT_SORT effectSort) const;
    void CreateEffectPoolRoot();
    void ClearEffectPool();

    fen::Ref<fen::GameObject> m_EffectPoolRoot;
    std::map<std::string, std::vector<fen::Ref<fen::GameObject>>> m_EffectPoolDic;
};
