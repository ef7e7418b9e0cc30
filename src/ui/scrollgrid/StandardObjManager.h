#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ScrollGrid {

class CustomGrid;

// The two invisible markers that give the content its full extent for the scroll view.
class StandardObjManager {
  public:
    explicit StandardObjManager(CustomGrid& owner) : _owner(&owner) {}

    // Makes the markers that do not exist yet from "Empty", sized a cell, and places them for the data count.
    void Create();
    // Places "StandardLast" on the last line for the data count.
    void ResetPosition();
    // The start marker's local position; (0, 0, 0) without one.
    glm::vec3 StartPosition() const;
    fen::GameObject* StartObject() const { return _startObj.Get(); }
    fen::GameObject* LastObject() const { return _lastObj.Get(); }

  private:
    fen::Ref<fen::GameObject> MakeMarker(const std::string& name);

    fen::Ref<CustomGrid> _owner;
    fen::Ref<fen::GameObject> _startObj;
    std::string _startObjName = "StandardStart";
    fen::Ref<fen::GameObject> _lastObj;
    std::string _lastObjName = "StandardLast";
};

}  // namespace ScrollGrid
