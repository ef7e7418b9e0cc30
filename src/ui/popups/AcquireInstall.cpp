/*
 * Registers five popup component types in one call, three for acquisitions and two for adverts.
 */
#include "ui/popups/AcquireInstall.h"

#include "platform/resources/ComponentRegistry.h"
#include "ui/popups/UIAcquire.h"
#include "ui/popups/UIAdvertise.h"

namespace ui {

void RegisterAcquireComponents() {
    using fen::ComponentRegistry;
    // The key is a separate literal, so renaming a class leaves its registered name unchanged.
    ComponentRegistry::Register<UIAcquire>("UIAcquire");
    ComponentRegistry::Register<UIAcquireHonor>("UIAcquireHonor");
    ComponentRegistry::Register<UIRelicReward>("UIRelicReward");
    ComponentRegistry::Register<UIAdvertise>("UIAdvertise");
    ComponentRegistry::Register<UIAdvertiseStopMsgBox>("UIAdvertiseStopMsgBox");
}

}  // namespace ui
