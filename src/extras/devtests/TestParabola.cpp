/*
 * Moves its object along a parabola between two points captured at the button press. The target is
 * first requested as an object reference while the fields are read; if none has arrived by Start,
 * it is searched for by name. After a press, each fixed step adds to the time, places the object
 * and turns it toward its motion.
 */
#include "extras/devtests/TestParabola.h"

#include <nlohmann/json.hpp>

#include "battle/combat/MathParabola.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/render/DebugRays.h"
#include "platform/resources/Template.h"

void TestParabola::ReadFields(const nlohmann::json& fields) {
    fTotalTime = fields.value("fTotalTime", fTotalTime);
    fHeight = fields.value("fHeight", fHeight);
    if (const std::string path = fields.value("target", std::string()); !path.empty()) {
        m_targetName = path;
        // The callback goes through a Ref, so an answer that comes after this component is gone
        // touches nothing. A null answer leaves the target unset for the search in Start.
        fen::Ref<TestParabola> self(this);
        fen::RequestObjectReference(path, [self](fen::GameObject* found) {
            if (TestParabola* owner = self.Get(); owner != nullptr && found != nullptr) {
                owner->target = fen::Ref<fen::GameObject>(found);
            }
        });
    }
}

void TestParabola::Awake() {
    AddButton({0, 0, 100, 100}, "Fire", [this] {
        fen::GameObject* goal = target.Get();
        if (goal == nullptr) {
            fen::Log::Error("ERROR, TestParabola : Target Not Exist");
            return;
        }
        // Both ends are copied here, so a target that moves later does not change the path.
        v3StartPos = GetTransform().Position();
        v3TargetPos = goal->GetTransform().Position();
        bFire = true;
    });
}

void TestParabola::Start() {
    // A target outside this object's tree is found by name in the scene.
    if (!target && !m_targetName.empty()) {
        target = fen::Ref<fen::GameObject>(fen::GameObject::Find(m_targetName));
    }
}

void TestParabola::FixedUpdate() {
    if (!bFire) {
        return;
    }
    // With fTotalTime at 2 and 0.5 seconds gathered, t below is 0.25.
    fAccumTime += fen::Time::FixedDeltaTime();
    // The flight time is a scene value: none means the flight is over at once.
    const float t = fTotalTime > 0.0f ? fAccumTime / fTotalTime : 1.0f;
    fen::Transform& transform = GetTransform();
    const glm::vec3 position = MathParabola::Parabola(v3StartPos, v3TargetPos, fHeight, t);
    transform.SetPosition(position);
    const glm::vec3 direction = fen::Math::Normalized(position - m_v3PrevPos);
    const glm::vec3 forward = fen::Math::RotateTowards(transform.Forward(), direction, 1.0f, 0.0f);
    fen::DebugRays::Draw(position, forward, {1.0f, 0.0f, 0.0f, 1.0f});
    transform.SetLocalRotation(fen::Math::LookRotation(forward));
    // Saved last, because the direction above is measured from the previous step's position.
    m_v3PrevPos = position;
}
