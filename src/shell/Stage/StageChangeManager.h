#pragma once
// The game's three scene changes, each behind a full-screen fog: the start into the lobby (from the title, and every
// restart), the lobby into a battle, and the battle back into the lobby.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Singleton.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/render/SpriteAtlas.h"
#include "shell/Services/StageFogScreen.h"

class StageChangeManager : public Singleton<StageChangeManager> {
    friend class Singleton<StageChangeManager>;
    StageChangeManager() = default;

  public:
    // Title or lobby into the lobby, under the fog the overlay carries.
    void OnGameStart();
    // Lobby into the battle of the stage; needs the HUD, whose camera carries the fog across the load.
    void OnStageStart(int iStartStage);
    // Battle back into the lobby; no stage change.
    void OnStageEnd();

    // A change runs: from its call until its last fog-out callback has run. Another change is refused meanwhile.
    bool IsChanging() const { return m_bChanging; }

    // The routines and callbacks of the three changes.
    fen::Routine OnMoveGameStage();
    fen::Routine PrepareStage();
    fen::Routine ClearStageInfo();
    void OnGameStartEnd();
    void OnStageStartLastProcess();
    void OnStageEndLastProcess();

    std::int32_t iTargetStage = -1;
    fen::Ref<UIFog> m_GameStartFog;

  private:
    // Refuses (logged) while a change runs; otherwise marks one as running.
    bool BeginChange(const char* what);
    // Opens the registered fog and rolls it in; without a fog the routine runs on the root object at once.
    void RollFogIn(UIFog::ChangeStartAniEndCallback callback, const char* what);
    // Lifts the registered fog; without one the callback runs at once.
    void LiftFog(UIFog* fog, UIFog::OnFogEndCallback callback);

    bool m_bChanging = false;
    // The HUD root marked to outlive the battle load, and its mark.
    fen::Ref<fen::Component> m_HudKeep;
    // The atlases uploaded under the last change's fog (a window run only).
    std::vector<std::shared_ptr<const fen::SpriteAtlas>> m_atlasesAhead;
};
