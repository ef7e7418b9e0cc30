#pragma once
// How many times the saved rows a buff sum reads were written in memory: the owned relics, the hero rows (kinds,
// levels, slots), the king buffs, by a change, a reload or a restore. A value worked out from them is still current
// while the count is unchanged (with the tables' read count and the chosen map, which are asked apart).

#include <cstdint>

namespace BuffRevision {

std::uint64_t Count();
// Called by the save managers after every change to those rows in memory.
void Note();

// Everything a buff sum is worked out from apart from the question itself: this count, the tables' read count, the
// king's kind and the chosen map. A sum kept beside the inputs it was worked out from is current while they compare
// equal; a few loads, so a card may ask every frame.
struct Inputs {
    std::uint64_t saved = 0;
    std::uint64_t tables = 0;
    std::int64_t kingKind = 0;
    std::int64_t map = 0;
    bool operator==(const Inputs&) const = default;
};
Inputs Current();

}  // namespace BuffRevision
