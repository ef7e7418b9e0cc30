/*
 * Turns the object each frame by speed times frame time about the enabled axes, in the order X, Y,
 * Z. The direction is settled once in Start, so positiveRotation has to be read before it.
 */
#include "extras/effects/Rotation.h"

#include <nlohmann/json.hpp>

#include "extras/effects/EffectFields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void Rotation::ReadFields(const nlohmann::json& fields) {
    extras::ReadField(fields, "m_Speed", m_Speed);
    extras::ReadField(fields, "isRotateX", isRotateX);
    extras::ReadField(fields, "isRotateY", isRotateY);
    extras::ReadField(fields, "isRotateZ", isRotateZ);
    extras::ReadField(fields, "positiveRotation", positiveRotation);
}

void Rotation::Start() {
    if (!positiveRotation) {
        posOrNeg = -1;
    }
}

void Rotation::Update() {
    // With m_Speed 100 and a frame of 0.02 s this is 2 degrees, or -2 when posOrNeg is -1.
    const float degrees = m_Speed * fen::Time::DeltaTime() * static_cast<float>(posOrNeg);
    fen::Transform& transform = GetTransform();
    if (isRotateX) {
        transform.Rotate(glm::vec3(1.0f, 0.0f, 0.0f), degrees);
    }
    if (isRotateY) {
        transform.Rotate(glm::vec3(0.0f, 1.0f, 0.0f), degrees);
    }
    if (isRotateZ) {
        transform.Rotate(glm::vec3(0.0f, 0.0f, 1.0f), degrees);
    }
}
