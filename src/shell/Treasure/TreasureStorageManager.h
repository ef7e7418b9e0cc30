#pragma once
// The treasure storage's timer: every cool time of the current level it adds that level's gems to the storage.
// It runs on the engine's fixed step, so the game's slow motion and battle speed do not change it, and counts whole
// fixed steps, so a cool time of hours comes exactly on time.

#include <cstdint>

#include "framework/Singleton.h"

class TreasureStoargeData;

class TreasureStorageManager : public Singleton<TreasureStorageManager> {
    friend class Singleton<TreasureStorageManager>;
    TreasureStorageManager() = default;

  public:
    // Starts the timer from the saved time, with the saved level's cool time; after the save has loaded.
    void Init();
    // One fixed step: grants the level's gems once the cool time is reached. Nothing before Init.
    void OnFixedUpdate();
    // Stores the accumulated time in whole seconds and writes the player row at once (quit, pause, focus loss).
    void OnApplicationQuit();
    // Whole seconds to the next grant; 0 when the level has no row.
    std::int64_t GetRemainGiveTime() const;

    bool m_bInit = false;
    // Seconds accumulated toward the next grant.
    float m_fAccumTime = 0.0f;
    // The cool time in effect, in seconds; 0 until a level row is found.
    std::int64_t m_i64GiveCoolTime = 0;

  private:
    // Takes the current level's cool time again; keeps the old one when the level has no row.
    void Refresh();
    // The table row of the saved level, or null.
    static const TreasureStoargeData* GetCurrentLevelData();

    // The accumulated time in clock ticks; m_fAccumTime is derived from it.
    std::int64_t m_i64AccumTicks = 0;
};
