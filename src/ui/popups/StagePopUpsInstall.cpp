/*
 * Registers seven component types for the stage list, the page reward, the two results and
 * reincarnation in one call.
 */
#include "ui/popups/StagePopUpsInstall.h"

#include "platform/resources/ComponentRegistry.h"
#include "ui/popups/UIResult.h"
#include "ui/popups/UIStageWave.h"

namespace ui {

void RegisterStagePopUpComponents() {
    using fen::ComponentRegistry;
    // Each key is written out by hand and equals its class name; a renamed class keeps its old key
    // until the string is changed too.
    ComponentRegistry::Register<UIStageWave>("UIStageWave");
    ComponentRegistry::Register<UIStageWaveItem>("UIStageWaveItem");
    ComponentRegistry::Register<UIStagePageItem>("UIStagePageItem");
    ComponentRegistry::Register<UIStagePageClear>("UIStagePageClear");
    ComponentRegistry::Register<UIResultVictory>("UIResultVictory");
    ComponentRegistry::Register<UIResultDefeat>("UIResultDefeat");
    ComponentRegistry::Register<UIReinCarnation>("UIReinCarnation");
}

}  // namespace ui
