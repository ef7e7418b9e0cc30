#pragma once

#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "platform/core/Ref.h"

namespace fen {
class Panel;
}

namespace ScrollGrid {

class CustomGrid;
class UIScrollViewEx;

// Over-scroll at either end, seen when a drag ends.
class ScrollViewLimitOverChecker {
  public:
    enum class OVER_DIR : std::uint8_t { NOT = 0, FRONT = 1, REAR = 2 };
    using FrontOverCallback = std::function<void()>;
    using RearOverCallback = std::function<void()>;

    // Takes the nearest scroll view and panel on the object or above it and listens to the end of its drags.
    // False (logged) when there is no scroll view.
    bool Create(CustomGrid& owner);
    void SetCallback(FrontOverCallback front, RearOverCallback rear);
    // Each frame: remembers whether the view is pressed.
    void Update();
    // How far the content lies past an end, as the view can move; (0, 0, 0) without panel or scroll view.
    glm::vec3 OverOffset() const;
    OVER_DIR OverDir() const;
    UIScrollViewEx* ScrollView() const { return _scrollViewEx.Get(); }

  private:
    void OnDragFinished();

    fen::Ref<UIScrollViewEx> _scrollViewEx;
    fen::Ref<fen::Panel> _panel;
    FrontOverCallback _frontOverCallback;
    RearOverCallback _rearOverCallback;
    bool _prevTouchPress = false;
};

}  // namespace ScrollGrid
