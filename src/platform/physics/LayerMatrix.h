#pragma once
// LayerMatrix: which collision layers meet in the trigger pass. Symmetric; a new matrix lets every layer meet every
// layer. Ray casts filter by their own mask and never read it.

#include <array>
#include <cstdint>

#include "platform/core/Layers.h"

namespace fen {

class PhysicsSystem;

class LayerMatrix {
  public:
    LayerMatrix() { Fill(true); }

    // Whether colliders on layers a and b meet; false for a number outside 0..31.
    bool Meets(int a, int b) const;
    // Lets a and b meet or keeps them apart (both ways); ignored for a number outside 0..31.
    void Set(int a, int b, bool meet);
    // Every pair at once.
    void Fill(bool meet);
    // The layers that layer meets, one bit each; 0 outside 0..31.
    std::uint32_t Mask(int layer) const {
        return layer >= 0 && layer < Layers::kCount ? m_masks[static_cast<std::size_t>(layer)] : 0u;
    }

    bool operator==(const LayerMatrix&) const = default;

  private:
    std::array<std::uint32_t, Layers::kCount> m_masks{};
};

// The battle's matrix: "WEAPON_DEFENDER" and "ARROW_DEFENDER" meet "ENEMY"; "WEAPON_ENEMY" and "ARROW_ENEMY" meet
// "DEFENDER" and "BUILDING"; nothing else meets (a projectile's first contact ends its flight, so it must never meet
// its own side). A layer name missing from the table is logged and its pairs left out.
void SetBattleLayerMatrix(PhysicsSystem& physics);

}  // namespace fen
