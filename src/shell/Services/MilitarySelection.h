#pragma once
// What the shell asks of the player's militaries: whether one is selected, and the object of its commander. The
// battle sits above the shell and installs its implementation; until one is installed the null one answers:
// nothing selected.

#include <memory>

#include "platform/core/GameObject.h"

class MilitarySelection {
  public:
    virtual ~MilitarySelection() = default;

    // The installed implementation, or the null one.
    static MilitarySelection& Instance();
    // Installs the implementation (the battle does this at start-up); null puts the null one back.
    static void Install(std::shared_ptr<MilitarySelection> selection);

    // Some player military is selected; false while the militaries are not built.
    virtual bool IsSelectedMilitaryExist() const { return false; }
    // The scene object of the commander of the first selected military; null when none is selected or it has no
    // commander.
    virtual fen::GameObject* GetSelectedCommanderObject() const { return nullptr; }
};
