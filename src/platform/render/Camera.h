#pragma once
// Camera: draws the layers of its culling mask into its viewport, in depth order among cameras. Perspective (a
// vertical field of view) or orthographic (size = half the view height in world units). Its view looks along its
// object's +z with +y up. Conversions use screen pixels of the App's screen size with the origin at the bottom
// left (as input), so headless and window answer alike; viewport points are 0..1 across the camera's viewport.
// Template fields: "orthographic", "size", "fieldOfView", "near", "far", "depth", "clear" ("color"|"depth"),
// "background" [r, g, b, a], "cullingMask" (layer names or a bit mask), "viewport" [x, y, w, h], "main".
// Bad values are clamped with a warning: size and field of view above 0 (field of view below 180), far beyond
// near, near above 0 in perspective (negative near is allowed orthographic).

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ray.h"
#include "platform/render/RenderFrame.h"

namespace fen {

class Camera : public Component {
  public:
    static constexpr std::uint32_t kEverything = 0xFFFFFFFFu;

    // The first camera in creation order that is flagged main and active and enabled; null when none.
    static Camera* Main();

    bool Orthographic() const { return m_orthographic; }
    void SetOrthographic(bool orthographic);
    float OrthographicSize() const { return m_size; }
    void SetOrthographicSize(float size);
    // Vertical, in degrees.
    float FieldOfView() const { return m_fieldOfView; }
    void SetFieldOfView(float degrees);
    float NearClipPlane() const { return m_near; }
    float FarClipPlane() const { return m_far; }
    void SetNearClipPlane(float distance);
    void SetFarClipPlane(float distance);
    float Depth() const { return m_depth; }
    void SetDepth(float depth) { m_depth = depth; }
    ClearMode Clear() const { return m_clear; }
    void SetClear(ClearMode clear) { m_clear = clear; }
    glm::vec4 BackgroundColor() const { return m_background; }
    void SetBackgroundColor(glm::vec4 color) { m_background = color; }
    // Bit n set: layer n is drawn.
    std::uint32_t CullingMask() const { return m_cullingMask; }
    void SetCullingMask(std::uint32_t mask) { m_cullingMask = mask; }
    bool SeesLayer(int layer) const;
    // Normalised x, y, width, height of the screen; width and height kept within (0, 1].
    glm::vec4 Rect() const { return m_rect; }
    void SetRect(glm::vec4 rect);
    bool IsMain() const { return m_main; }
    void SetMain(bool main) { m_main = main; }
    // False for a camera that draws only the 2D batches given to it (a UI camera): no renderer or projector.
    bool DrawsRenderers() const { return m_drawsRenderers; }
    void SetDrawsRenderers(bool draws) { m_drawsRenderers = draws; }

    // Width / height of its viewport in pixels (1 for an empty screen).
    float Aspect() const;
    // The viewport in screen pixels: x, y, width, height.
    glm::vec4 PixelRect() const;
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;

    // x, y in screen pixels; z the distance in front of the camera along its forward, in world units.
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    // The inverse: z is that distance.
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
    glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
    glm::vec3 ViewportToWorldPoint(glm::vec3 viewport) const;
    // From the near plane through the screen point (x, y; z ignored), direction of unit length.
    Ray ScreenPointToRay(glm::vec3 screen) const;
    Ray ViewportPointToRay(glm::vec3 viewport) const;

    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Awake() override;

  private:
    void ClampPlanes();

    bool m_orthographic = false;
    float m_size = 5.0f;
    float m_fieldOfView = 60.0f;
    float m_near = 0.3f;
    float m_far = 1000.0f;
    float m_depth = 0.0f;
    ClearMode m_clear = ClearMode::Color;
    glm::vec4 m_background{0.19f, 0.30f, 0.47f, 1.0f};
    std::uint32_t m_cullingMask = kEverything;
    glm::vec4 m_rect{0.0f, 0.0f, 1.0f, 1.0f};
    bool m_main = false;
    bool m_drawsRenderers = true;
};

}  // namespace fen
