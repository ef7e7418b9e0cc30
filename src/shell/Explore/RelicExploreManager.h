#pragma once
// RelicExploreManager: a hero sent off for RELIC_EXPLORE_TURN first-time stage clears comes back with one relic.
// All its state is in the hero rows of the save.

#include <cstdint>

#include "framework/Singleton.h"

class RelicExploreManager : public Singleton<RelicExploreManager> {
    friend class Singleton<RelicExploreManager>;
    RelicExploreManager() = default;

  public:
    // The hero's row flagged with RELIC_EXPLORE_TURN turns to go, written at once; its military, when on the field,
    // walks off and its commander is deselected. Nothing when the row is missing or cannot be written.
    void OnStartRelicExplore(std::int64_t i64HeroKind);
    // Nothing when the stage was cleared before; otherwise every running relic exploration one turn shorter, not
    // below 0, each row written.
    void OnStageEnd_Victory(int iClearStage);
    // Ends the hero's relic exploration: the save cleared, the military rebuilt, put at the king's start and walked
    // home, one relic granted (RelicManager.OnRelicExploreEnd), then the end sound. Without a military to rebuild the
    // exploration is over with no relic and no sound. Nothing for a hero not on one.
    void OnEndRelicExplore(std::int64_t i64HeroKind);
};
