#pragma once
// RelicDirectionManager: the relics just received, shown one by one in the relic-acquired popup, then the gold paid
// back for the copies beyond the limit in the pay-back popup. A new grant replaces whatever was still waiting.

#include <deque>
#include <vector>

#include "framework/Singleton.h"
#include "gamedata/tables/TableRelicManager.h"

class RelicDirectionManager : public Singleton<RelicDirectionManager> {
    friend class Singleton<RelicDirectionManager>;
    RelicDirectionManager() = default;

  public:
    // Drops what was still waiting and keeps copies of the relics to show and of those paid back; null rows are
    // left out.
    void Add(const std::vector<const TableRelicData*>& directionDataList,
             const std::vector<const TableRelicData*>& returnRelicList);
    // The relics still to be shown.
    int GetDirCount() const { return static_cast<int>(m_DirectionDataList.size()); }
    // The relics still to be shown, in order.
    const std::deque<TableRelicData>& DirectionDataList() const { return m_DirectionDataList; }
    // The paid-back relics not yet announced.
    int GetReturnCount() const { return static_cast<int>(m_ReturnRelicDataList.size()); }
    // Each frame of the game stage: the next relic when the popup is ready, then the pay-back once all are shown.
    void Update();

  private:
    void OnRelicAcquireDirection();
    void OnRelicReturnDirection();

    std::deque<TableRelicData> m_DirectionDataList;
    std::vector<TableRelicData> m_ReturnRelicDataList;
};
