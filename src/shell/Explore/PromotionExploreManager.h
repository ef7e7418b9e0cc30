#pragma once
// PromotionExploreManager: a hero sent off for PROMOTION_EXPLORE_TURN first-time stage clears comes back with every
// soldier that has an upgrade kind upgraded. All its state is in the hero rows of the save.

#include <cstdint>

#include "framework/Singleton.h"

class PromotionExploreManager : public Singleton<PromotionExploreManager> {
    friend class Singleton<PromotionExploreManager>;
    PromotionExploreManager() = default;

  public:
    // The hero's row flagged with PROMOTION_EXPLORE_TURN turns to go, written at once; its military, when on the
    // field, walks off and its commander is deselected. Nothing when the row is missing or cannot be written.
    void OnStartExplore(std::int64_t i64HeroKind);
    // Nothing when the stage was cleared before; otherwise every running promotion exploration one turn shorter,
    // not below 0, each row written.
    void OnStageEnd_Victory(int iClearStage);
    // Ends the hero's promotion exploration: the save cleared, the military rebuilt with its soldiers upgraded,
    // put at the king's start and walked home, then the end sound. Nothing for a hero not on one.
    void OnEndExplore(std::int64_t i64HeroKind);
};
