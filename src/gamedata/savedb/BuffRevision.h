#pragma once
// How many times the saved rows a buff sum reads were written in memory: the owned relics, the hero rows (kinds,
// levels, slots), the king buffs, by a change, a reload or a restore. A value worked out from them is still current
// while the count is unchanged (with the tables' read count and the chosen map, which are asked apart).

#include <cstdint>

namespace BuffRevision {

std::uint64_t Count();
// Called by the save managers after every change to those rows in memory.
void Note();

}  // namespace BuffRevision
