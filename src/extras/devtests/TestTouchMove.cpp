/*
 * Turns a touch or click into a scene point with a ray from the main camera, then moves the object
 * toward it over the following frames. The flag marks a move under way; a new hit replaces the end
 * point, and a miss leaves the current move as it is.
 */
#include "extras/devtests/TestTouchMove.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Format.h"

namespace {

// One decimal for each part: 1, 0.5 and -2 give "(1.0, 0.5, -2.0)".
std::string VectorText(glm::vec3 v) {
    return "(" + fen::FormatValue(v.x, "F1") + ", " + fen::FormatValue(v.y, "F1") + ", " + fen::FormatValue(v.z, "F1") +
           ")";
}

}  // namespace

void TestTouchMove::ReadFields(const nlohmann::json& fields) {
    duration = fields.value("duration", duration);
}

void TestTouchMove::Start() {
    // End points take this height instead of the hit's, so a click on a raised surface does not
    // lift the object.
    yAxis = GetTransform().Position().y;
}

void TestTouchMove::Update() {
    const bool touchBegan = fen::Input::TouchCount() > 0 && fen::Input::GetTouch(0).phase == fen::TouchPhase::Began;
    if (touchBegan || fen::Input::GetMouseButtonDown(0)) {
        // Without a touch the mouse gives the point.
        const glm::vec2 screen =
            fen::Input::TouchCount() > 0 ? fen::Input::GetTouch(0).position : fen::Input::MousePosition();
        if (const fen::Camera* camera = fen::Camera::Main()) {
            if (const auto hit = fen::Physics::Raycast(camera->ScreenPointToRay({screen, 0.0f}))) {
                flag = true;
                endPoint = glm::vec3(hit->point.x, yAxis, hit->point.z);
                fen::Log::Information(VectorText(endPoint));
            }
        }
    }
    if (!flag) {
        return;
    }
    fen::Transform& transform = GetTransform();
    const glm::vec3 position = transform.Position();
    if (!fen::Math::Approximately(glm::length(position), glm::length(endPoint))) {
        const float distance = glm::distance(position, endPoint);
        // The share of the remaining way covered in one frame. With duration 50 and distance 2 it
        // is 0.01, a move of 0.02 units; a larger duration therefore means a slower move. Nearer
        // than 0.02 the share would pass 1, and the clamp lands on the end point. A product of
        // zero or less gives 1, which avoids dividing by zero.
        const float step = duration * distance > 0.0f ? 1.0f / (duration * distance) : 1.0f;
        transform.SetPosition(fen::Math::Lerp(position, endPoint, std::clamp(step, 0.0f, 1.0f)));
    } else {
        flag = false;
        fen::Log::Information("I am here");
    }
}
