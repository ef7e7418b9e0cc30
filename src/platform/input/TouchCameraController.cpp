/*
 * Turns the touches routed to a camera's object into a target position and an orthographic size.
 * RouteTouches feeds the gesture classifier, then passes drags to Pan and pinches and wheel steps
 * to Zoom. Pan shifts only m_target, which LateUpdate eases the transform toward, while Zoom sets
 * the size at once. Routing runs before the late phase, so a drag already counts in the same
 * frame's easing.
 */
#include "platform/input/TouchCameraController.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace fen {
namespace {

float ReadFloat(const nlohmann::json& fields, const char* key, float fallback) {
    auto it = fields.find(key);
    if (it == fields.end()) {
        return fallback;
    }
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
        throw std::runtime_error(std::string("\"") + key + "\" is not a finite number");
    }
    return it->get<float>();
}

}  // namespace

// Each current value is passed as the fallback, so a field absent from the template keeps what it
// had.
void TouchCameraController::ReadFields(const nlohmann::json& fields) {
    m_zoomMin = ReadFloat(fields, "zoomMin", m_zoomMin);
    m_zoomMax = ReadFloat(fields, "zoomMax", m_zoomMax);
    m_followFactor = ReadFloat(fields, "followFactor", m_followFactor);
    m_groundHeight = ReadFloat(fields, "groundHeight", m_groundHeight);
}

void TouchCameraController::Awake() {
    m_target = GetTransform().Position();
    // Without an installed input module no touches arrive, but the easing in LateUpdate still
    // works.
    m_input = InputSystem::Find(GetEngine());
    if (m_input != nullptr) {
        m_input->AddClaimant(*this, TouchRank::CameraController);
    }
}

void TouchCameraController::OnEnable() {
    // Whatever moved the camera while it was off is where it now stays.
    m_target = GetTransform().Position();
}

void TouchCameraController::OnDisable() {
    // A drag cut off here does not resume when the component is enabled again with the finger
    // still down.
    m_gestures.Reset();
}

void TouchCameraController::OnDestroy() {
    if (m_input != nullptr) {
        m_input->RemoveClaimant(*this);
        m_input = nullptr;
    }
}

void TouchCameraController::ResetPosition(glm::vec3 position) {
    GetTransform().SetPosition(position);
    m_target = position;
}

bool TouchCameraController::IsDragging() const {
    return IsActiveAndEnabled() && m_gestures.IsDragging();
}

bool TouchCameraController::IsPinching() const {
    return IsActiveAndEnabled() && m_gestures.IsPinching();
}

void TouchCameraController::RouteTouches(const RoutedTouches& input) {
    // The claimant stays registered from Awake to OnDestroy, so routing also reaches it while it
    // is switched off.
    if (!IsActiveAndEnabled()) {
        m_gestures.Reset();
        return;
    }
    // Runs before the checks below so that IsDragging and IsPinching stay current even when the
    // camera cannot move.
    m_gestures.Update(input.touches, input.timeTicks, input.wheelSteps, input.pointer);
    Camera* camera = GetComponent<Camera>();
    if (camera == nullptr || m_followFactor <= 0.0f) {
        return;
    }
    for (const Gesture& g : m_gestures.Gestures()) {
        switch (g.kind) {
            case GestureKind::DragBegin:
            case GestureKind::DragMove:
            case GestureKind::DragEnd:
                // Position minus delta is where the drag was last reported. For DragBegin that is
                // the touch's start, so the distance covered before the threshold is panned too.
                Pan(*camera, g.position - g.delta, g.position);
                break;
            case GestureKind::Pinch:
                // The ratio is divided by below, so 0 must not get through. Fingers going from 100
                // to 200 px apart give 2 and halve the size.
                if (g.ratio > 0.0f) {
                    Zoom(*camera, 1.0f / g.ratio);
                }
                break;
            case GestureKind::Wheel:
                // Two steps scale by 0.81, and -1 step by about 1.11.
                Zoom(*camera, std::pow(kWheelStepScale, static_cast<float>(g.steps)));
                break;
            case GestureKind::Tap:
            case GestureKind::LongTap:
                break;
        }
    }
}

void TouchCameraController::Pan(const Camera& camera, glm::vec2 from, glm::vec2 to) {
    if (from == to) {
        return;
    }
    // The rays as the camera will cast them once it stands at its target: a move shifts every ray alike.
    const glm::vec3 offset = m_target - GetTransform().Position();
    auto ground = [&](glm::vec2 screen) -> std::optional<glm::vec3> {
        const Ray ray = camera.ScreenPointToRay({screen, 0.0f});
        // A ray almost parallel to the ground has no usable hit, and the division below would blow
        // up.
        if (std::abs(ray.direction.y) < 1e-6f) {
            return std::nullopt;
        }
        // Solves origin.y + distance x direction.y = ground height: from height 10 to ground 0
        // with direction.y = -0.5 the distance is 20.
        const float distance = (m_groundHeight - (ray.origin.y + offset.y)) / ray.direction.y;
        if (!std::isfinite(distance)) {
            return std::nullopt;
        }
        return ray.GetPoint(distance) + offset;
    };
    const std::optional<glm::vec3> a = ground(from);
    const std::optional<glm::vec3> b = ground(to);
    if (!a || !b) {
        return;
    }
    // The camera moves against the finger: if the ground hit goes from x = 3 to x = 5, the target
    // shifts by -2 and x = 3 is under the finger again.
    const glm::vec3 move = *a - *b;
    if (std::isfinite(move.x) && std::isfinite(move.y) && std::isfinite(move.z)) {
        m_target += move;
    }
}

void TouchCameraController::Zoom(Camera& camera, float scale) {
    const float size = camera.OrthographicSize() * scale;
    if (!std::isfinite(size)) {
        return;
    }
    // A maximum below the minimum leaves the minimum.
    camera.SetOrthographicSize(std::max(std::min(size, m_zoomMax), m_zoomMin));
}

void TouchCameraController::LateUpdate() {
    const float dt = Time::TicksToSeconds(GetEngine().GetTimeState().deltaTicks);
    // Factor 15 with a 0.02 s frame covers 0.3 of the remaining way. The clamp stops a long frame
    // from overshooting the target.
    const float t = std::clamp(m_followFactor * dt, 0.0f, 1.0f);
    if (t <= 0.0f) {
        return;
    }
    Transform& transform = GetTransform();
    transform.SetPosition(transform.Position() + (m_target - transform.Position()) * t);
}

}  // namespace fen
