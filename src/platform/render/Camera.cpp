/*
 * Holds a camera's lens and viewport settings, and converts points between world, viewport and
 * screen. Setters and ReadFields repair bad lens values as they arrive, so the matrices and
 * conversions use them without checks. Screen conversions go through the viewport ones, which work
 * from the transform's position and rotation, the lens and Aspect. Awake enlists the camera with
 * the render system, whose list Main searches.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/JsonFields.h"
#include "platform/render/Registry.h"
#include "platform/render/RenderSystem.h"
#include "platform/runtime/Format.h"

namespace fen {
namespace {

constexpr float kSmallest = 0.01f;
constexpr float kMaxFieldOfView = 179.0f;

std::string Number(float value) {
    return FormatValue(value);
}

// Finite and above 0, else the smallest allowed value (with a warning naming what was wrong).
float Positive(float value, const std::string& camera, const char* what) {
    if (std::isfinite(value) && value > 0.0f) {
        return value;
    }
    Log::Platform(LogLevel::Warning, "Camera " + camera + ": " + what + " " + Number(value) + " is not above 0; " +
                                         Number(kSmallest) + " is used");
    return kSmallest;
}

}  // namespace

Camera* Camera::Main() {
    Engine* engine = Engine::Current();
    RenderSystem* system = engine != nullptr ? RenderSystem::Find(*engine) : nullptr;
    if (system == nullptr) {
        return nullptr;
    }
    for (Camera* camera : system->Cameras()) {
        if (camera->m_main && camera->IsActiveAndEnabled()) {
            return camera;
        }
    }
    return nullptr;
}

void Camera::Awake() {
    if (RenderSystem* system = RenderSystem::Find(GetEngine())) {
        Enlist(system->m_cameras, this);
    }
}

// A near plane at or below 0 is allowed only in orthographic mode, so the planes are checked again
// when the mode changes.
void Camera::SetOrthographic(bool orthographic) {
    m_orthographic = orthographic;
    ClampPlanes();
}

void Camera::SetOrthographicSize(float size) {
    m_size = Positive(size, Name(), "orthographic size");
}

void Camera::SetFieldOfView(float degrees) {
    m_fieldOfView = Positive(degrees, Name(), "field of view");
    if (m_fieldOfView > kMaxFieldOfView) {
        Log::Platform(LogLevel::Warning, "Camera " + Name() + ": field of view " + Number(degrees) + " is above " +
                                             Number(kMaxFieldOfView) + "; that is used");
        m_fieldOfView = kMaxFieldOfView;
    }
}

void Camera::SetNearClipPlane(float distance) {
    m_near = distance;
    ClampPlanes();
}

void Camera::SetFarClipPlane(float distance) {
    m_far = distance;
    ClampPlanes();
}

// Near is settled first because far is judged against it. With near 2000 and far 1000, far becomes
// 2001.
void Camera::ClampPlanes() {
    if (!std::isfinite(m_near)) {
        Log::Platform(LogLevel::Warning, "Camera " + Name() + ": near plane is not a number; 0.3 is used");
        m_near = 0.3f;
    }
    if (!m_orthographic && m_near <= 0.0f) {
        m_near = Positive(m_near, Name(), "perspective near plane");
    }
    if (!std::isfinite(m_far) || m_far <= m_near) {
        const float far = m_near + 1.0f;
        Log::Platform(LogLevel::Warning, "Camera " + Name() + ": far plane " + Number(m_far) +
                                             " is not beyond the near plane; " + Number(far) + " is used");
        m_far = far;
    }
}

bool Camera::SeesLayer(int layer) const {
    // The range test comes before the shift, since shifting a 32-bit value by 32 or more, or by a
    // negative count, is undefined.
    return layer >= 0 && layer < 32 && (m_cullingMask & (1u << static_cast<unsigned>(layer))) != 0;
}

// Each component is clamped on its own, so x plus width may still pass 1. A non-finite width
// becomes 0 and then 0.0001.
void Camera::SetRect(glm::vec4 rect) {
    auto clamp01 = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
    rect = {clamp01(rect.x), clamp01(rect.y), clamp01(rect.z), clamp01(rect.w)};
    // An empty viewport would divide by zero in every conversion.
    rect.z = std::max(rect.z, 1e-4f);
    rect.w = std::max(rect.w, 1e-4f);
    m_rect = rect;
}

// On an 800 x 600 screen the rect (0.5, 0, 0.5, 1) gives (400, 0, 400, 600), and so an aspect of
// 400 / 600. A screen size below 1 counts as 1, which keeps the width and height above 0 for the
// divisions elsewhere.
glm::vec4 Camera::PixelRect() const {
    const App& app = GetEngine().GetApp();
    const auto width = static_cast<float>(std::max(app.ScreenWidth(), 1));
    const auto height = static_cast<float>(std::max(app.ScreenHeight(), 1));
    return {m_rect.x * width, m_rect.y * height, m_rect.z * width, m_rect.w * height};
}

float Camera::Aspect() const {
    const glm::vec4 pixels = PixelRect();
    return pixels.z / pixels.w;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // Built from position and rotation alone, so the object's scale does not reach the view.
    // ViewportToWorldPoint leaves it out in the same way; the two must agree to stay inverses.
    const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(cameraToWorld);
}

glm::mat4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    if (m_orthographic) {
        // Left-handed with depth from -1 to 1, which fits a view along +z. The size is half the
        // height: size 5 at aspect 2 spans -10 to 10 across and -5 to 5 up.
        return glm::orthoLH_NO(-m_size * aspect, m_size * aspect, -m_size, m_size, m_near, m_far);
    }
    return glm::perspectiveLH_NO(glm::radians(m_fieldOfView), aspect, m_near, m_far);
}

// Worked out by hand rather than through ProjectionMatrix, so that z stays a distance in world
// units. In perspective a point behind the camera has a negative z, and its x and y come out
// mirrored; callers must check z.
glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const float aspect = Aspect();
    glm::vec2 ndc(0.0f);
    if (m_orthographic) {
        ndc = {view.x / (m_size * aspect), view.y / m_size};
    } else {
        const float tanHalf = std::tan(glm::radians(m_fieldOfView) * 0.5f);
        // A point on the camera's plane has no projection; keep it finite rather than infinite.
        const float depth = std::fabs(view.z) < 1e-6f ? (view.z < 0.0f ? -1e-6f : 1e-6f) : view.z;
        ndc = {view.x / (depth * tanHalf * aspect), view.y / (depth * tanHalf)};
    }
    // The true z is returned, not the depth nudged away from 0 for the division.
    return {(ndc.x + 1.0f) * 0.5f, (ndc.y + 1.0f) * 0.5f, view.z};
}

// Undoes WorldToViewportPoint for the same z. At 90 degrees and aspect 1, viewport (1, 0.5) with z
// 10 is 10 to the right and 10 ahead. In perspective, z 0 gives the camera's own position whatever
// x and y are.
glm::vec3 Camera::ViewportToWorldPoint(glm::vec3 viewport) const {
    const glm::vec2 ndc(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f);
    const float aspect = Aspect();
    glm::vec3 view(0.0f, 0.0f, viewport.z);
    if (m_orthographic) {
        view.x = ndc.x * m_size * aspect;
        view.y = ndc.y * m_size;
    } else {
        const float tanHalf = std::tan(glm::radians(m_fieldOfView) * 0.5f);
        view.x = ndc.x * viewport.z * tanHalf * aspect;
        view.y = ndc.y * viewport.z * tanHalf;
    }
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * view;
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    const glm::vec3 v = WorldToViewportPoint(world);
    const glm::vec4 pixels = PixelRect();
    return {pixels.x + v.x * pixels.z, pixels.y + v.y * pixels.w, v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    const glm::vec4 pixels = PixelRect();
    return ViewportToWorldPoint({(screen.x - pixels.x) / pixels.z, (screen.y - pixels.y) / pixels.w, screen.z});
}

Ray Camera::ViewportPointToRay(glm::vec3 viewport) const {
    const glm::vec3 origin = ViewportToWorldPoint({viewport.x, viewport.y, m_near});
    glm::vec3 direction = GetTransform().Forward();
    if (!m_orthographic) {
        // Any depth above 0 lies on the same line from the eye, so 1 serves. Orthographic rays are
        // parallel and keep the forward direction.
        direction = glm::normalize(ViewportToWorldPoint({viewport.x, viewport.y, 1.0f}) - GetTransform().Position());
    }
    return {origin, direction};
}

Ray Camera::ScreenPointToRay(glm::vec3 screen) const {
    const glm::vec4 pixels = PixelRect();
    return ViewportPointToRay({(screen.x - pixels.x) / pixels.z, (screen.y - pixels.y) / pixels.w, 0.0f});
}

void Camera::ReadFields(const nlohmann::json& fields) {
    namespace rj = renderjson;
    // Mode, near and far are written straight to the fields and checked together by ClampPlanes
    // below. Through the setters, a new near beyond the old far would move far and warn before the
    // new far was read.
    if (auto it = fields.find("orthographic"); it != fields.end()) {
        m_orthographic = rj::Bool(*it, "orthographic");
    }
    if (auto it = fields.find("size"); it != fields.end()) {
        SetOrthographicSize(rj::Float(*it, "size"));
    }
    if (auto it = fields.find("fieldOfView"); it != fields.end()) {
        SetFieldOfView(rj::Float(*it, "fieldOfView"));
    }
    if (auto it = fields.find("near"); it != fields.end()) {
        m_near = rj::Float(*it, "near");
    }
    if (auto it = fields.find("far"); it != fields.end()) {
        m_far = rj::Float(*it, "far");
    }
    ClampPlanes();
    if (auto it = fields.find("depth"); it != fields.end()) {
        m_depth = rj::Float(*it, "depth");
    }
    if (auto it = fields.find("clear"); it != fields.end()) {
        const std::string& clear = rj::String(*it, "clear");
        if (clear == "color") {
            m_clear = ClearMode::Color;
        } else if (clear == "depth") {
            m_clear = ClearMode::Depth;
        } else {
            // An unknown word throws instead of being clamped; the fields read before it keep
            // their new values.
            throw std::runtime_error("\"clear\" is not \"color\" or \"depth\"");
        }
    }
    if (auto it = fields.find("background"); it != fields.end()) {
        m_background = rj::Vec4(*it, "background", true);
    }
    if (auto it = fields.find("cullingMask"); it != fields.end()) {
        m_cullingMask = rj::LayerMask(*it, "cullingMask");
    }
    if (auto it = fields.find("viewport"); it != fields.end()) {
        SetRect(rj::Vec4(*it, "viewport"));
    }
    if (auto it = fields.find("main"); it != fields.end()) {
        m_main = rj::Bool(*it, "main");
    }
}

}  // namespace fen
