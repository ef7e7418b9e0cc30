#pragma once
// Puts the main camera into its logo or game set-up and, each frame of the game stage, decides whether the camera
// follows drags and turns the map's light with the camera. The game set-ups and the per-frame rule need the touch
// camera controller on the main camera: without it they skip its steps with an error line naming the camera (the
// rotation is still set).

#include <string>

#include "framework/Singleton.h"

namespace fen {
class GameObject;
class TouchCameraController;
}  // namespace fen

class CameraManager : public Singleton<CameraManager> {
    friend class Singleton<CameraManager>;
    CameraManager() = default;

  public:
    // The main scene's camera object, used while no camera component is flagged main.
    static constexpr const char* MainCameraName = "Main Camera";
    // How quickly the camera follows a drag while it may.
    static constexpr float FollowFactor = 15.0f;

    // Logo set-up: controller off, logo size, rotation and position.
    void InitLogoCam();
    // Game set-up, first step: fully zoomed out with the game's zoom limits, the game rotation, controller on.
    void InitGameCam_Rotate();
    // Game set-up, second step: the controller's position reset to the game's start, controller on.
    void InitGameCam_Position();
    // The per-frame rule: follow factor 15 in battle, else 15 or 0 by IsDragPossible(); the map light turned with
    // the camera.
    void Update();

    // The engine's main camera object, else the object named MainCameraName; null when neither exists.
    static fen::GameObject* MainCameraObject();

  private:
    bool IsDragPossible() const;
    // The controller on the camera, or null with the error line for the operation.
    fen::TouchCameraController* ControllerFor(fen::GameObject& camera, const char* operation) const;

    // The per-frame rule reports a missing controller once until one is found again.
    bool m_bMissingReported = false;
};
