#pragma once
// TouchCameraController: pans and zooms the camera on its object with the touches routed to it. A drag moves the
// camera's target so that the ground point (the plane y = ground height) under the finger stays under it; two
// touches scale the orthographic size by the ratio of their distances, a wheel step by 0.9 (positive, zooming in) or
// 1 / 0.9; zooming keeps the size within the zoom limits. In the late phase the camera eases toward its target by
// min(1, follow factor x delta time). A follow factor of 0 holds the camera still: drags move no target and zooms
// change nothing, so nothing builds up while the touches belong to something else. Switched off, it takes no input
// and is not dragging. Template fields: "zoomMin", "zoomMax", "followFactor", "groundHeight" (numbers).

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/input/Gestures.h"
#include "platform/input/InputSystem.h"

namespace fen {

class Camera;

class TouchCameraController : public Component, public TouchClaimant {
  public:
    static constexpr float kWheelStepScale = 0.9f;

    float ZoomMin() const { return m_zoomMin; }
    void SetZoomMin(float size) { m_zoomMin = size; }
    float ZoomMax() const { return m_zoomMax; }
    void SetZoomMax(float size) { m_zoomMax = size; }
    float FollowFactor() const { return m_followFactor; }
    void SetFollowFactor(float factor) { m_followFactor = factor; }
    float GroundHeight() const { return m_groundHeight; }
    void SetGroundHeight(float height) { m_groundHeight = height; }

    // Puts the camera and its target at the world position at once, so no easing pulls it back.
    void ResetPosition(glm::vec3 position);
    // Where the camera eases to.
    glm::vec3 TargetPosition() const { return m_target; }

    // A drag is running (false while switched off).
    bool IsDragging() const;
    // Two touches pinched, or the wheel turned, in this frame's routing (false while switched off).
    bool IsPinching() const;
    // No rotation or tilt gestures on this platform.
    bool IsRotating() const { return false; }
    bool IsTilting() const { return false; }

    void RouteTouches(const RoutedTouches& input) override;
    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

  private:
    void Pan(const Camera& camera, glm::vec2 from, glm::vec2 to);
    void Zoom(Camera& camera, float scale);

    InputSystem* m_input = nullptr;
    GestureClassifier m_gestures;
    glm::vec3 m_target{0.0f};
    float m_zoomMin = 1.0f;
    float m_zoomMax = 100.0f;
    float m_followFactor = 15.0f;
    float m_groundHeight = 0.0f;
};

}  // namespace fen
