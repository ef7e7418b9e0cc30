/*
 * Binds four shell component classes to text names in the registry, then lets ui, ScrollGrid and
 * extras add their own types.
 */
#include "app/GameSession.h"
#include "extras/ExtrasInstall.h"
#include "platform/resources/ComponentRegistry.h"
#include "shell/Advertise/AdvertiseManager.h"
#include "shell/Root/DontDestroy.h"
#include "shell/Root/LoaderLogo.h"
#include "shell/Root/MainFrameWork.h"
#include "ui/core/UIInstall.h"
#include "ui/scrollgrid/Register.h"

// The one table of component types a scene or template may name.
void RegisterGameComponents() {
    // The quoted name is separate from the C++ class name, so renaming the class need not change
    // it.
    fen::ComponentRegistry::Register<MainFrameWork>("MainFrameWork");
    fen::ComponentRegistry::Register<LoaderLogo>("LoaderLogo");
    fen::ComponentRegistry::Register<DontDestroy>("DontDestroy");
    fen::ComponentRegistry::Register<AdvertiseManager>("AdvertiseManager");
    ui::RegisterComponents();
    ScrollGrid::RegisterComponents();
    extras::RegisterComponents();
}
