/*
 * Maps layer numbers to names and back through one fixed table, where a name's position is its
 * layer number. Both lookups only read that constant table, so they need no setup, lock or order
 * of calls. NameToLayer searches it from the front, while LayerToName indexes it directly after a
 * range check. Moving an entry therefore renumbers a layer for both directions at once.
 */
#include "platform/core/Layers.h"

#include <array>

namespace fen {
namespace {

// The engine's built-in layers first, then the game's own from 8 on.
constexpr std::array<std::string_view, Layers::kCount> kNames = {"Default",
                                                                 "TransparentFX",
                                                                 "Ignore Raycast",
                                                                 "",
                                                                 "Water",
                                                                 "UI",
                                                                 "",
                                                                 "",
                                                                 "MapClick",
                                                                 "DEFENDER",
                                                                 "ENEMY",
                                                                 "BUILDING",
                                                                 "WEAPON_DEFENDER",
                                                                 "WEAPON_ENEMY",
                                                                 "ARROW_DEFENDER",
                                                                 "ARROW_ENEMY",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 ""};

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // An empty name is refused before the search, so it gives -1 whatever the table holds.
    if (name.empty()) {
        return -1;
    }
    for (int i = 0; i < kCount; ++i) {
        // The match is exact and case-sensitive, and the lowest number wins if a name stands
        // twice: "ENEMY" gives 10, "enemy" runs through all 32 entries and gives -1.
        if (kNames[static_cast<std::size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    // The array's operator[] checks nothing, and the cast below would turn -1 into a huge index,
    // so both ends are tested first: 31 is the last number looked up, 32 gives an empty string.
    if (layer < 0 || layer >= kCount) {
        return {};
    }
    return std::string(kNames[static_cast<std::size_t>(layer)]);
}

}  // namespace fen
