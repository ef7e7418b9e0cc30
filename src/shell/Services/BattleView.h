#pragma once
// What the shell asks of the battle about the stage and the map (the stage state, the map's light). The battle sits
// above the shell and installs its implementation here; until then the null view answers: no battle, no light.

#include <memory>

#include "gamedata/Define/Enums.h"

namespace fen {
class GameObject;
}

class BattleView {
  public:
    virtual ~BattleView() = default;

    // The installed view, or the null one.
    static BattleView& Instance();
    // Installs the view (the battle does this at start-up); null puts the null one back.
    static void Install(std::shared_ptr<BattleView> view);

    // BattleUtilManager.STAGE_STATE: STAGE_ING from the battle start sequence until the battle ends.
    virtual STAGE_STATE GetStageState() const { return STAGE_STATE::NONE; }
    // MapManager.LIGHT: the loaded map's light object, or null while no map is loaded.
    virtual fen::GameObject* GetMapLight() const { return nullptr; }
};
