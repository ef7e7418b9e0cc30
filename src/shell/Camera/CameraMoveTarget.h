#pragma once
// CameraMoveTarget: glides the camera it sits on to a point, one eighth of the remaining distance per frame, through
// the touch camera controller's position reset. The player's own drag, pinch, rotation or tilt cancels the glide.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

class CameraMoveTarget : public fen::Component {
  public:
    static constexpr float MoveFactor = 0.125f;
    // The glide ends once the camera is nearer than this to its target.
    static constexpr float ArriveDistance = 0.1f;

    // Starts a glide to the point; ignored when the object has no touch camera controller.
    void OnMoveTarget(glm::vec3 v3TargetPos);

    bool m_bMove = false;
    glm::vec3 m_v3TargetPos{0.0f};

  protected:
    void Update() override;
    void LateUpdate() override;
};
