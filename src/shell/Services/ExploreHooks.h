#pragma once
// The ends of the two explorations as the hero cards call them (RelicExploreManager.OnEndRelicExplore,
// PromotionExploreManager.OnEndExplore). Each does nothing until its manager fills it in at start-up; tests fill
// them to watch the calls.

#include <cstdint>
#include <functional>

#include "framework/Singleton.h"

class ExploreHooks : public Singleton<ExploreHooks> {
    friend class Singleton<ExploreHooks>;
    ExploreHooks() = default;

  public:
    // The hero comes home from its relic exploration and its relics are drawn.
    std::function<void(std::int64_t)> OnEndRelicExplore;
    // The hero comes home from its promotion exploration and its soldiers are upgraded.
    std::function<void(std::int64_t)> OnEndPromotionExplore;

    void EndRelicExplore(std::int64_t i64HeroKind) const {
        if (OnEndRelicExplore) {
            OnEndRelicExplore(i64HeroKind);
        }
    }
    void EndPromotionExplore(std::int64_t i64HeroKind) const {
        if (OnEndPromotionExplore) {
            OnEndPromotionExplore(i64HeroKind);
        }
    }
};
