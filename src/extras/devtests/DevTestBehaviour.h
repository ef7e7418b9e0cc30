#pragma once
// What the developers' test behaviours share: on-screen buttons that show and answer while the behaviour is enabled.

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

// A behaviour with buttons: they show and answer while it is enabled on an active object.
class DevTestBehaviour : public fen::Component {
  protected:
    // x, y, width, height in screen pixels from the top left.
    void AddButton(glm::vec4 rect, std::string label, std::function<void()> action);
};
