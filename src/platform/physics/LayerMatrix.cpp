/*
 * Keeps one 32-bit row per layer, with bit b of row a set when the two meet, and builds the
 * battle's table from named pairs before handing it whole to the physics module.
 */
#include "platform/physics/LayerMatrix.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsSystem.h"

namespace fen {
namespace {

// Guards both the array index and the shift, since shifting a 32-bit value by a negative count or
// by 32 or more is undefined.
bool InRange(int layer) {
    return layer >= 0 && layer < Layers::kCount;
}

}  // namespace

bool LayerMatrix::Meets(int a, int b) const {
    return InRange(a) && InRange(b) && ((m_masks[static_cast<std::size_t>(a)] >> b) & 1u) != 0;
}

void LayerMatrix::Set(int a, int b, bool meet) {
    if (!InRange(a) || !InRange(b)) {
        return;
    }
    // Both rows must change together, because the pair sweep reads only the lower layer's row:
    // Set(3, 5, true) puts 0x20 in row 3 and 0x08 in row 5.
    std::uint32_t& rowA = m_masks[static_cast<std::size_t>(a)];
    std::uint32_t& rowB = m_masks[static_cast<std::size_t>(b)];
    if (meet) {
        rowA |= 1u << b;
        rowB |= 1u << a;
    } else {
        rowA &= ~(1u << b);
        rowB &= ~(1u << a);
    }
}

void LayerMatrix::Fill(bool meet) {
    m_masks.fill(meet ? 0xFFFFFFFFu : 0u);
}

void SetBattleLayerMatrix(PhysicsSystem& physics) {
    struct Pair {
        const char* sensor;
        const char* target;
    };
    static constexpr Pair kPairs[] = {
        {"WEAPON_DEFENDER", "ENEMY"}, {"ARROW_DEFENDER", "ENEMY"}, {"WEAPON_ENEMY", "DEFENDER"},
        {"WEAPON_ENEMY", "BUILDING"}, {"ARROW_ENEMY", "DEFENDER"}, {"ARROW_ENEMY", "BUILDING"},
    };
    LayerMatrix matrix;
    // A new matrix lets everything meet, so it is emptied first.
    matrix.Fill(false);
    for (const Pair& pair : kPairs) {
        const int sensor = Layers::NameToLayer(pair.sensor);
        const int target = Layers::NameToLayer(pair.target);
        if (sensor < 0 || target < 0) {
            Log::Platform(LogLevel::Error, std::string("No layer named \"") + (sensor < 0 ? pair.sensor : pair.target) +
                                               "\"; its layers do not meet");
            continue;
        }
        matrix.Set(sensor, target, true);
    }
    physics.SetLayerMatrix(matrix);
}

}  // namespace fen
