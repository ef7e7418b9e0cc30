#include "shell/Camera/CameraManager.h"

#include "gamedata/Define/DefineManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

void CameraManager::InitLogoCam() {
    fen::GameObject* camera = fen::GameObject::Find(MainCameraName);
    if (camera == nullptr) {
        return;
    }
    const DefineManager& define = DefineManager::Instance();
    camera->GetTransform().SetLocalRotation(fen::Math::Euler(define.CAM_LOGO_START_ROT));
    camera->GetTransform().SetLocalPosition(define.CAM_LOGO_START_POS);
}
