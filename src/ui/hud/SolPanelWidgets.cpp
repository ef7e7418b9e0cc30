/*
 * Finds the children of the soldier panel and its popups, and turns soldier rows, prices and text
 * templates into what their widgets show; a null object or a missing widget is passed over rather
 * than stopping the caller.
 */
#include "ui/hud/SolPanelWidgets.h"

#include <cstdint>

#include "gamedata/tables/TableSoldierManager.h"
#include "gamedata/tables/TextTableManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/runtime/Format.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Sprite.h"
#include "ui/core/UIHelpers.h"

namespace ui::solpanel {

namespace {

void ReplaceAll(std::string& text, std::string_view token, const std::string& value) {
    // The search goes on after the inserted value, so a value that contains the token is not
    // replaced again and the loop ends. With "@count@ G" and "1,200" the next search starts at 5.
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size())) {
        text.replace(at, token.size(), value);
    }
}

}  // namespace

fen::GameObject* FindLogged(fen::Transform& root, std::string_view path, std::string_view screen) {
    fen::GameObject* found = FindPath(root, path);
    if (found == nullptr) {
        fen::Log::Error("ERROR, " + std::string(screen) + ", no child " + std::string(path));
    }
    return found;
}

std::string Text(int index) {
    return TextTableManager::Instance().GetTextByIndex(index);
}

std::string Price(std::int64_t gold) {
    return fen::Format("{0:n0}", gold);
}

std::string FillCountAndName(std::string text, const std::string& count, const std::string& name) {
    // The count goes in first: an "@name@" inside it would still be filled, while an "@count@"
    // inside the name stays.
    ReplaceAll(text, "@count@", count);
    ReplaceAll(text, "@name@", name);
    return text;
}

void ShowNameAndPortrait(fen::GameObject* object, const TableSoldierData& row) {
    if (object == nullptr) {
        return;
    }
    if (auto* title = FindComponent<fen::Label>(object->GetTransform(), "LBTitle")) {
        title->SetText(Text(row.iNameTxtIdx));
    }
    if (auto* portrait = FindComponent<fen::Sprite>(object->GetTransform(), "SPPortrait")) {
        portrait->SetSpriteName(std::string(row.strSolPortrait.View()));
    }
}

}  // namespace ui::solpanel
