#pragma once
// Puts the main camera into its logo or game set-up.

#include <string>

#include "framework/Singleton.h"

class CameraManager : public Singleton<CameraManager> {
    friend class Singleton<CameraManager>;
    CameraManager() = default;

  public:
    // The main scene's camera object.
    static constexpr const char* MainCameraName = "Main Camera";

    // Logo set-up: the camera at its logo position and rotation.
    void InitLogoCam();
};
