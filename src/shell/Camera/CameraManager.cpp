/*
 * Moves the main camera between its logo and game set-ups with values from DefineManager, and
 * steers its touch controller each frame. Every entry point looks the camera object up again and
 * leaves quietly when there is none, so no camera pointer is kept between calls. The logo set-up
 * switches the controller off, and either game step switches it back on. The only state held is
 * whether the per-frame rule has already reported a missing controller.
 */
#include "shell/Camera/CameraManager.h"

#include "gamedata/Define/DefineManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/input/TouchCameraController.h"
#include "platform/render/Camera.h"
#include "shell/Services/BattleServices.h"
#include "shell/Services/UIManager.h"

fen::GameObject* CameraManager::MainCameraObject() {
    if (fen::Camera* camera = fen::Camera::Main()) {
        return &camera->GetGameObject();
    }
    // Reached only when no camera component is flagged main, so the object found by name may lack
    // a lens; callers check for one.
    return fen::GameObject::Find(MainCameraName);
}

// The operation name goes into the error line so that the log tells which step was skipped.
fen::TouchCameraController* CameraManager::ControllerFor(fen::GameObject& camera, const char* operation) const {
    fen::TouchCameraController* controller = camera.GetComponent<fen::TouchCameraController>();
    if (controller == nullptr) {
        fen::Log::Error(std::string("ERROR, CameraManager, ") + operation +
                        ", TouchCameraController is null, Camera : " + camera.Name());
    }
    return controller;
}

void CameraManager::InitLogoCam() {
    fen::GameObject* camera = MainCameraObject();
    if (camera == nullptr) {
        return;
    }
    const DefineManager& define = DefineManager::Instance();
    // Switched off before the lens and transform are set. A missing controller is no error here,
    // as the logo view does not need one.
    if (auto* controller = camera->GetComponent<fen::TouchCameraController>()) {
        controller->SetEnabled(false);
    }
    if (auto* lens = camera->GetComponent<fen::Camera>()) {
        lens->SetOrthographicSize(define.CAM_LOGO_ORTHO);
    }
    camera->GetTransform().SetLocalRotation(fen::Math::Euler(define.CAM_LOGO_START_ROT));
    camera->GetTransform().SetLocalPosition(define.CAM_LOGO_START_POS);
}

void CameraManager::InitGameCam_Rotate() {
    fen::GameObject* camera = MainCameraObject();
    if (camera == nullptr) {
        return;
    }
    const DefineManager& define = DefineManager::Instance();
    fen::TouchCameraController* controller = ControllerFor(*camera, "InitGameCam_Rotate()");
    // The lens starts at the same size that becomes the upper zoom limit, so the view begins
    // inside the controller's range.
    if (controller != nullptr) {
        if (auto* lens = camera->GetComponent<fen::Camera>()) {
            lens->SetOrthographicSize(define.CAM_GAME_ZOOM_IN_MAX_ORTHO);
        }
        controller->SetZoomMin(define.CAM_GAME_ZOOM_IN_MIN_ORTHO);
        controller->SetZoomMax(define.CAM_GAME_ZOOM_IN_MAX_ORTHO);
    }
    camera->GetTransform().SetLocalRotation(fen::Math::Euler(define.CAM_GAME_START_ROT));
    // Enabled last, once the size, limits and rotation are all in place.
    if (controller != nullptr) {
        controller->SetEnabled(true);
    }
}

void CameraManager::InitGameCam_Position() {
    fen::GameObject* camera = MainCameraObject();
    if (camera == nullptr) {
        return;
    }
    if (fen::TouchCameraController* controller = ControllerFor(*camera, "InitGameCam_Position()")) {
        // The position goes through the controller rather than the transform, unlike in the logo
        // set-up.
        controller->ResetPosition(DefineManager::Instance().CAM_GAME_START_POS);
        controller->SetEnabled(true);
    }
}

void CameraManager::Update() {
    fen::GameObject* camera = MainCameraObject();
    if (camera == nullptr) {
        return;
    }
    fen::TouchCameraController* controller = camera->GetComponent<fen::TouchCameraController>();
    if (controller == nullptr) {
        if (!m_bMissingReported) {
            // Set before the report, so a controller missing for 100 frames gives one error line,
            // not 100. The call below is made only for that line; its result is not needed.
            m_bMissingReported = true;
            ControllerFor(*camera, "Update()");
        }
    } else {
        m_bMissingReported = false;
        const bool battle = BattleServices::Instance().GetStageState() == STAGE_STATE::STAGE_ING;
        // A factor of 0 stops the camera following drags while the controller itself stays
        // enabled.
        controller->SetFollowFactor(battle || IsDragPossible() ? FollowFactor : 0.0f);
    }
    // Runs with or without a controller; a stage without a map light skips it. The light takes the
    // camera's world rotation.
    if (fen::GameObject* light = BattleServices::Instance().GetMapLight()) {
        light->GetTransform().SetRotation(camera->GetTransform().Rotation());
    }
}

bool CameraManager::IsDragPossible() const {
    if (BattleServices::Instance().GetStageState() == STAGE_STATE::STAGE_ING) {
        return true;
    }
    UIManager& ui = UIManager::Instance();
    // Outside battle, one of the three named popups is enough to allow dragging, even with others
    // open on top of the count: two popups, one of them the arrow, still allow it.
    return ui.GetCurrentPopUpCount() < 1 || ui.IsShow(UI_POPUP::UI_DIVIDE_SOL_CLASS) ||
           ui.IsShow(UI_POPUP::UI_UPGRADE_SOL_CLASS) || ui.IsShow(UI_POPUP::UI_ARROW);
}
