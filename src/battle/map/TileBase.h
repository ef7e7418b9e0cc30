#pragma once
// TileBase: a clickable tile of the map. It remembers the player military that owns it and wears that military's
// tile material; while owned, each frame it tints that material and lets go of the tile once the owner's commander
// has died. An unowned tile leaves the Update pass.

#include "battle/map/TileOwner.h"
#include "platform/core/Component.h"

class TileBase : public fen::Component {
  public:
    // The military owns the tile; the tile's renderer takes the military's tile material. The military clears its
    // tiles before it goes, so the owner is never left dangling.
    void SetOwnMilitary(TileOwner* ownMilitary);
    // No owner; the renderer takes the base tile material.
    void Clear();
    TileOwner* GetOwnMilitary() const { return m_ownMilitary; }
    bool IsOwnMilitaryExist() const { return m_ownMilitary != nullptr; }

  protected:
    void Update() override;

  private:
    TileOwner* m_ownMilitary = nullptr;
};
