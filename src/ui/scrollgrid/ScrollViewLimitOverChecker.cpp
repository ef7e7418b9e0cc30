/*
 * Reports when a drag ends with the content pulled past its front or rear end. Create must come
 * first, as it finds the view and panel and starts listening. Update stores the pressed state each
 * frame, and when a drag finishes OnDragFinished uses that stored state, turns the panel's
 * constrain offset into an end and calls the matching callback.
 */
#include "ui/scrollgrid/ScrollViewLimitOverChecker.h"

#include "platform/core/Log.h"
#include "platform/widgets/Panel.h"
#include "ui/scrollgrid/CustomGrid.h"
#include "ui/scrollgrid/UIScrollViewEx.h"

namespace ScrollGrid {

bool ScrollViewLimitOverChecker::Create(CustomGrid& owner) {
    _panel = owner.GetComponentInParent<fen::Panel>();
    _scrollViewEx = owner.GetComponentInParent<UIScrollViewEx>();
    if (!_scrollViewEx) {
        fen::Log::Error("UIScrollViewEx Component 가 없습니다. Component 를 확인하여 주세요.");
        return false;
    }
    // The view may outlive the grid; the handle stops the call once the grid is gone.
    fen::Ref<CustomGrid> alive(&owner);
    // Each call of Create adds another listener, so a second call on the same view would report
    // each over-scroll twice. The lambda also holds this, which has to live as long as the grid
    // that the handle checks.
    _scrollViewEx->onDragFinished.AddListener([this, alive] {
        if (alive) {
            OnDragFinished();
        }
    });
    return true;
}

void ScrollViewLimitOverChecker::SetCallback(FrontOverCallback front, RearOverCallback rear) {
    _frontOverCallback = std::move(front);
    _rearOverCallback = std::move(rear);
}

void ScrollViewLimitOverChecker::Update() {
    _prevTouchPress = _scrollViewEx && _scrollViewEx->_Pressed();
}

glm::vec3 ScrollViewLimitOverChecker::OverOffset() const {
    if (!_panel || !_scrollViewEx) {
        return glm::vec3(0.0f);
    }
    glm::vec2 min(0.0f);
    glm::vec2 max(0.0f);
    if (!_scrollViewEx->Bounds(min, max)) {
        return glm::vec3(0.0f);
    }
    glm::vec3 offset = _panel->CalculateConstrainOffset(min, max);
    // An axis the view cannot scroll is cleared, so content that is merely wider or taller than
    // the panel there does not count as over-scroll.
    if (!_scrollViewEx->CanMoveHorizontally()) {
        offset.x = 0.0f;
    }
    if (!_scrollViewEx->CanMoveVertically()) {
        offset.y = 0.0f;
    }
    return offset;
}

ScrollViewLimitOverChecker::OVER_DIR ScrollViewLimitOverChecker::OverDir() const {
    const glm::vec3 offset = OverOffset();
    // Offsets shorter than 0.1 units are treated as resting at the end.
    if (!_scrollViewEx || glm::length(offset) < 0.1f) {
        return OVER_DIR::NOT;
    }
    switch (_scrollViewEx->GetMovement()) {
        case UIScrollViewEx::Movement::Horizontal:
            // The signs differ by axis because indices grow to the right but downwards: an offset
            // of (12, 0) is REAR in a horizontal view, while (0, 12) is FRONT in a vertical one.
            // Other movements report no end.
            return offset.x > 0.0f ? OVER_DIR::REAR : offset.x < 0.0f ? OVER_DIR::FRONT : OVER_DIR::NOT;
        case UIScrollViewEx::Movement::Vertical:
            return offset.y > 0.0f ? OVER_DIR::FRONT : offset.y < 0.0f ? OVER_DIR::REAR : OVER_DIR::NOT;
        default:
            return OVER_DIR::NOT;
    }
}

void ScrollViewLimitOverChecker::OnDragFinished() {
    // This is the state at the latest Update, so a drag is reported only if that Update saw the
    // view pressed.
    if (!_prevTouchPress) {
        return;
    }
    switch (OverDir()) {
        case OVER_DIR::REAR:
            if (_rearOverCallback) {
                _rearOverCallback();
            }
            break;
        case OVER_DIR::FRONT:
            if (_frontOverCallback) {
                _frontOverCallback();
            }
            break;
        case OVER_DIR::NOT:
            break;
    }
}

}  // namespace ScrollGrid
