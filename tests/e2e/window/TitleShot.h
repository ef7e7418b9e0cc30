#pragma once
// The title screen's UI over a fresh save, settled, for the screenshot programs that draw over it.

#include "ShotStart.h"
#include "framework/Stage/StageSystem.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/resources/Resources.h"
#include "platform/widgets/WidgetSystem.h"
#include "shell/Services/UIManager.h"
#include "ui/core/UIInstall.h"
#include "ui/scrollgrid/Register.h"

namespace fen::test {

// The systems the title's UI draws with; a program installs its own after these.
inline void InstallTitleSystems(Engine& engine) {
    Resources::Install(engine);
    AnimationSystem::Install(engine);
    WidgetSystem::Install(engine);
}

// Opens the save in the start's data folder and the title's UI, and runs 30 frames; false when the save does not
// open.
inline bool OpenTitleUi(ShotStart& start) {
    if (!LocalDBInfoManager::Instance().LoadLocalDB(start.data.Path())) {
        return false;
    }
    ui::RegisterComponents();
    ScrollGrid::RegisterComponents();
    ui::Install();
    ORVO::Framework::Stage::StageSystem::SetIsStable(true);
    ::UIManager::Instance().LoadMainUI(ORVO::Framework::Stage::Scene::Type::INIT);
    start.engine->RunFrames(30);
    return true;
}

}  // namespace fen::test
