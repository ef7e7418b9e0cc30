#include "battle/map/TileBase.h"

#include "battle/BattleLinks.h"
#include "battle/map/MapManager.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace {

void ShowMaterial(fen::GameObject& tile, std::shared_ptr<fen::Material> material) {
    if (auto* renderer = tile.GetComponent<fen::Renderer>()) {
        renderer->SetSharedMaterial(std::move(material));
    }
}

}  // namespace

void TileBase::SetOwnMilitary(BattleMilitary_Defender* ownMilitary) {
    m_ownMilitary = ownMilitary;
    if (ownMilitary == nullptr) {
        Clear();
        return;
    }
    const TileOwnerInfo owner = BattleLinks::Instance().OwnerOf(*ownMilitary);
    ShowMaterial(GetGameObject(), MapManager::Instance().GetTileMilitaryMat(owner.militaryId));
}

void TileBase::Clear() {
    m_ownMilitary = nullptr;
    ShowMaterial(GetGameObject(), MapManager::Instance().TILE_BASE_MATERIAL());
}

void TileBase::Update() {
    if (m_ownMilitary == nullptr) {
        return;
    }
    const BattleLinks& links = BattleLinks::Instance();
    const TileOwnerInfo owner = links.OwnerOf(*m_ownMilitary);
    if (!owner.hasCommander) {
        return;
    }
    // The alpha is set on the shared military material, so every tile and member wearing it shows the same.
    if (auto material = MapManager::Instance().GetTileMilitaryMat(owner.militaryId)) {
        glm::vec4 color = material->Color();
        color.a = links.SelectedMilitaryExist() || owner.isMoving ? MapManager::TileShownAlpha : 0.0f;
        material->SetColor(color);
    }
    if (owner.isCommanderDead) {
        Clear();
    }
}
