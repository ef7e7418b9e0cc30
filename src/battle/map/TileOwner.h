#pragma once
// What a tile asks of the military that owns it. The player militaries stand above the map and answer it, so the map
// reads its owners without knowing the units.

#include <cstdint>

// The owner as its tile sees it this frame.
struct TileOwnerInfo {
    // Which military's tile material the tile wears.
    std::int64_t militaryId = 0;
    bool hasCommander = false;
    // A military is selected (every tile shows), or this one's commander moves the military.
    bool isShown = false;
    // The commander's current base animation is DIE: the tile lets go.
    bool isCommanderDead = false;
};

class TileOwner {
  public:
    virtual TileOwnerInfo TileOwnerState() const = 0;

  protected:
    ~TileOwner() = default;
};
