/*
 * Glides the camera in two halves: Update drops the glide when the player gestures, and LateUpdate
 * takes the next step while the move flag is set. A new target given midway simply replaces the
 * old one.
 */
#include "shell/Camera/CameraMoveTarget.h"

#include "platform/core/Transform.h"
#include "platform/input/TouchCameraController.h"

void CameraMoveTarget::OnMoveTarget(glm::vec3 v3TargetPos) {
    if (GetComponent<fen::TouchCameraController>() == nullptr) {
        return;
    }
    m_v3TargetPos = v3TargetPos;
    m_bMove = true;
}

void CameraMoveTarget::Update() {
    const fen::TouchCameraController* controller = GetComponent<fen::TouchCameraController>();
    if (controller != nullptr &&
        (controller->IsDragging() || controller->IsPinching() || controller->IsRotating() || controller->IsTilting())) {
        m_bMove = false;
    }
}

void CameraMoveTarget::LateUpdate() {
    if (!m_bMove) {
        return;
    }
    fen::TouchCameraController* controller = GetComponent<fen::TouchCameraController>();
    if (controller == nullptr) {
        m_bMove = false;
        return;
    }
    // The step shrinks with the distance: from 8 units away it covers 1, then 0.875. It would
    // never quite arrive, so the check below ends it, after 33 steps in this case.
    const glm::vec3 position = glm::mix(GetTransform().Position(), m_v3TargetPos, MoveFactor);
    controller->ResetPosition(position);
    if (glm::distance(position, m_v3TargetPos) < ArriveDistance) {
        m_bMove = false;
    }
}
