#pragma once
// The treasure storage's timer: every cool time of the current level it adds that level's gems to the storage.

#include <cstdint>

#include "framework/Singleton.h"

class TreasureStorageManager : public Singleton<TreasureStorageManager> {
    friend class Singleton<TreasureStorageManager>;
    TreasureStorageManager() = default;

  public:
    // Starts the timer from the saved time, with the saved level's cool time; after the save has loaded.
    void Init();

    bool m_bInit = false;
    // Seconds accumulated toward the next grant.
    float m_fAccumTime = 0.0f;
    // The cool time in effect, in seconds; 0 until a level row is found.
    std::int64_t m_i64GiveCoolTime = 0;
};
