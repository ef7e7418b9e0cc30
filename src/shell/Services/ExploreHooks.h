#pragma once
// The starts and ends of the two explorations as the hero cards and the hero information popup call them
// (RelicExploreManager.OnStartRelicExplore and OnEndRelicExplore, PromotionExploreManager.OnStartExplore and
// OnEndExplore). Each does nothing until its manager fills it in at start-up; tests fill them to watch the calls.

#include <cstdint>
#include <functional>

#include "framework/Singleton.h"

class ExploreHooks : public Singleton<ExploreHooks> {
    friend class Singleton<ExploreHooks>;
    ExploreHooks() = default;

  public:
    // The hero leaves the field on a relic exploration.
    std::function<void(std::int64_t)> OnStartRelicExplore;
    // The hero leaves the field on a promotion exploration.
    std::function<void(std::int64_t)> OnStartPromotionExplore;
    // The hero comes home from its relic exploration and its relics are drawn.
    std::function<void(std::int64_t)> OnEndRelicExplore;
    // The hero comes home from its promotion exploration and its soldiers are upgraded.
    std::function<void(std::int64_t)> OnEndPromotionExplore;

    void StartRelicExplore(std::int64_t i64HeroKind) const {
        if (OnStartRelicExplore) {
            OnStartRelicExplore(i64HeroKind);
        }
    }
    void StartPromotionExplore(std::int64_t i64HeroKind) const {
        if (OnStartPromotionExplore) {
            OnStartPromotionExplore(i64HeroKind);
        }
    }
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
