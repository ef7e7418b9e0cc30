/*
 * Ties the two popup classes to the names under which the component registry finds them when a
 * layout asks.
 */
#include "ui/settings/SettingsInstall.h"

#include "platform/resources/ComponentRegistry.h"
#include "ui/settings/UILanguage.h"
#include "ui/settings/UISetting.h"

namespace ui {

void RegisterSettingsComponents() {
    using fen::ComponentRegistry;
    ComponentRegistry::Register<UISetting>("UISetting");
    ComponentRegistry::Register<UILanguage>("UILanguage");
}

}  // namespace ui
