#pragma once
// HonorDirectionManager: the honor amounts earned in a battle (a stage's first clear), waiting to be shown in the
// honor popup once the player is back in the lobby. A new list replaces whatever was still waiting.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Singleton.h"

class HonorDirectionManager : public Singleton<HonorDirectionManager> {
    friend class Singleton<HonorDirectionManager>;
    HonorDirectionManager() = default;

  public:
    // Drops the amounts still waiting and keeps a copy of the given ones.
    void Add(const std::vector<std::int64_t>& directionDataList);
    // The amounts still to be shown.
    int GetDirCount() const;
    // The amounts still to be shown, in order; empty before the first Add.
    const std::vector<std::int64_t>* DirectionDataList() const { return m_DirectionDataList.get(); }
    // Each frame of the game stage: outside battle, and with no result popup or fog open, the next amount once the
    // honor popup is ready.
    void Update();

  private:
    void OnHonorAcquireDirection();

    std::unique_ptr<std::vector<std::int64_t>> m_DirectionDataList;
};
