/*
 * Ties the lobby's component classes to the names they are registered under, so that the registry
 * can find each class by name.
 */
#include "ui/lobby/LobbyInstall.h"

#include "platform/resources/ComponentRegistry.h"
#include "ui/lobby/UIMapSelect.h"
#include "ui/lobby/UITreasureStore.h"

namespace ui {

void RegisterLobbyComponents() {
    using fen::ComponentRegistry;
    ComponentRegistry::Register<UIMapSelect>("UIMapSelect");
    ComponentRegistry::Register<UIMapSelectItem>("UIMapSelectItem");
    ComponentRegistry::Register<UITreasureStore>("UITreasureStore");
}

}  // namespace ui
