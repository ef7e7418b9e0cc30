/*
 * One button turns the main camera to the configured start rotation and sends it to the start
 * position. Both values are read from DefineManager at the press, not when the button is made.
 */
#include "extras/devtests/TestCam.h"

#include "gamedata/Define/DefineManager.h"
#include "platform/core/Log.h"
#include "platform/input/TouchCameraController.h"
#include "platform/render/Camera.h"

void TestCam::Awake() {
    AddButton({0, 0, 100, 100}, "Test", [] {
        fen::Camera* camera = fen::Camera::Main();
        if (camera == nullptr) {
            fen::Log::Error("ERROR, TestCam : Main Camera Not Exist");
            return;
        }
        const DefineManager& define = DefineManager::Instance();
        camera->GetTransform().SetLocalEulerAngles(define.CAM_GAME_START_ROT);
        // The position goes through the controller, so a camera without one is turned but not
        // moved.
        if (auto* controller = camera->GetComponent<fen::TouchCameraController>()) {
            controller->ResetPosition(define.CAM_GAME_START_POS);
        }
    });
}
