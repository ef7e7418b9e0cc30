#pragma once
// UICamera: turns the Camera on its object (added when missing) into the camera of the UI below it: orthographic
// with a half height of kHalfHeight design units (one unit a pixel at 1280 x 720), near -10, far 10; it draws only the
// panels below its own object (its own included) and no renderer. The main UI camera, the one popups are made under,
// is among the enabled UI cameras flagged main the one enabled last.
// Template fields: "main".

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace fen {

class Camera;

class UICamera : public Component {
  public:
    static constexpr float kHalfHeight = 360.0f;
    static constexpr float kNear = -10.0f;
    static constexpr float kFar = 10.0f;

    // The main UI camera of the current engine; null when none.
    static UICamera* Main();

    bool IsMain() const { return m_main; }
    void SetMain(bool main) { m_main = main; }
    // The camera it draws through (made when it woke).
    Camera& GetCamera() const;
    // Screen pixels per design unit.
    float PixelsPerUnit() const;
    // The view's width and height in design units.
    glm::vec2 ViewSize() const;
    std::uint64_t EnableOrder() const { return m_enableOrder; }

    // Screen pixels from the bottom left; viewport 0..1 of the camera's rect. z: distance along the camera's forward.
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
    glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
    glm::vec3 ViewportToWorldPoint(glm::vec3 viewport) const;

    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    bool m_main = false;
    Ref<Camera> m_camera;
    std::uint64_t m_enableOrder = 0;
};

}  // namespace fen
