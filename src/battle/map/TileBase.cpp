#include "battle/map/TileBase.h"

#include <bit>
#include <cstdint>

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

void TileBase::SetOwnMilitary(TileOwner* ownMilitary) {
    m_ownMilitary = ownMilitary;
    if (ownMilitary == nullptr) {
        Clear();
        return;
    }
    SetUpdateIdle(false);
    const TileOwnerInfo owner = ownMilitary->TileOwnerState();
    ShowMaterial(GetGameObject(), MapManager::Instance().GetTileMilitaryMat(owner.militaryId));
}

void TileBase::Clear() {
    m_ownMilitary = nullptr;
    ShowMaterial(GetGameObject(), MapManager::Instance().TILE_BASE_MATERIAL());
}

void TileBase::Update() {
    if (m_ownMilitary == nullptr) {
        // Nothing to do until a military takes the tile (SetOwnMilitary puts it back in the pass).
        SetUpdateIdle(true);
        return;
    }
    const TileOwnerInfo owner = m_ownMilitary->TileOwnerState();
    if (!owner.hasCommander) {
        return;
    }
    // The alpha is set on the shared military material, so every tile and member wearing it shows the same; most
    // frames it already is.
    if (auto material = MapManager::Instance().GetTileMilitaryMat(owner.militaryId)) {
        const float alpha = owner.isShown ? MapManager::TileShownAlpha : 0.0f;
        glm::vec4 color = material->Color();
        if (std::bit_cast<std::uint32_t>(color.a) != std::bit_cast<std::uint32_t>(alpha)) {
            color.a = alpha;
            material->SetColor(color);
        }
    }
    if (owner.isCommanderDead) {
        Clear();
    }
}
