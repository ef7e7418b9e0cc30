#pragma once

#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/resources/Template.h"

namespace ScrollGrid {

class CustomGrid;

// A loading object from a given layout before the first cell.
class LoadingUIManager {
  public:
    explicit LoadingUIManager(CustomGrid& owner) : _owner(&owner) {}
    fen::GameObject* AddStartLoadingUI(const std::shared_ptr<const fen::Template>& layout);

  private:
    fen::Ref<CustomGrid> _owner;
    fen::Ref<fen::GameObject> _startLoadingUI;
    std::string _startLoadingUIName;
    fen::Ref<fen::GameObject> _lastLoadingUI;
    std::string _lastLoadUIName;
};

}  // namespace ScrollGrid
