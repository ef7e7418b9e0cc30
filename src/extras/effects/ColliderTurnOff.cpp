/*
 * Collects the object's box colliders at Start and disables them once the configured delay has
 * passed. Start also resets the count, so the delay runs from there.
 */
#include "extras/effects/ColliderTurnOff.h"

#include <nlohmann/json.hpp>

#include "extras/effects/EffectFields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"

void ColliderTurnOff::ReadFields(const nlohmann::json& fields) {
    extras::ReadField(fields, "timer", timer);
}

void ColliderTurnOff::Start() {
    startTime = timer;
    m_elapsed = 0.0;
    coll.clear();
    for (fen::BoxCollider* box : GetGameObject().GetComponents<fen::BoxCollider>()) {
        coll.emplace_back(box);
    }
}

void ColliderTurnOff::Update() {
    // Counted from the start rather than taken off step by step, so float rounding never adds a frame.
    m_elapsed += static_cast<double>(fen::Time::DeltaTime());
    // The time left: with a timer of 6 and 2.5 seconds passed it is 3.5.
    startTime = static_cast<float>(static_cast<double>(timer) - m_elapsed);
    if (startTime > 0.0f) {
        return;
    }
    // Runs on every update after the delay, so a collider switched on again is disabled at the
    // next one. Colliders that no longer exist are skipped.
    for (const fen::Ref<fen::BoxCollider>& box : coll) {
        if (fen::BoxCollider* found = box.Get()) {
            found->SetEnabled(false);
        }
    }
}
