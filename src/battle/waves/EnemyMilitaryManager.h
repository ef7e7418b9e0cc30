#pragma once
// EnemyMilitaryManager: the landed enemy squads keyed by their troop id. It updates them each frame (members and
// corpses) and clears them at the battle's end; the landings fill it.

#include <cstdint>
#include <memory>

#include "battle/units/BattleMilitary_Enemy.h"
#include "framework/Singleton.h"
#include "platform/runtime/OrderedDictionary.h"

class EnemyMilitaryManager : public Singleton<EnemyMilitaryManager> {
    friend class Singleton<EnemyMilitaryManager>;
    EnemyMilitaryManager() { Init(); }

  public:
    using MilitaryDic = fen::OrderedDictionary<std::int64_t, std::unique_ptr<BattleMilitary_Enemy>>;

    // Makes the empty registry.
    void Init() { m_MilitaryInfoDic.Clear(); }
    // Each military's update in registry order.
    void Update();
    // The registry is emptied only at the battle's end.
    void Clear() {}
    // Every military's scene objects destroyed, then the registry emptied.
    void OnStageEnd();

    MilitaryDic& Militaries() { return m_MilitaryInfoDic; }

  private:
    MilitaryDic m_MilitaryInfoDic;
};
