/*
 * Sets up a Camera for drawing UI and converts between pixels and design units. Awake finds or
 * adds the Camera, configures it and registers with the widget system, OnEnable takes a number
 * from the system's shared counter, and OnDestroy detaches again. The conversions pass through to
 * the Camera held in m_camera and fall back to fixed values when there is none.
 */
#include "platform/widgets/UICamera.h"

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/JsonFields.h"
#include "platform/widgets/WidgetFields.h"
#include "platform/widgets/WidgetSystem.h"

namespace fen {

UICamera* UICamera::Main() {
    Engine* engine = Engine::Current();
    WidgetSystem* system = engine != nullptr ? WidgetSystem::Find(*engine) : nullptr;
    return system != nullptr ? system->MainUICamera() : nullptr;
}

void UICamera::Awake() {
    Camera* camera = GetComponent<Camera>();
    if (camera == nullptr) {
        camera = &GetGameObject().AddComponent<Camera>();
    }
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(kHalfHeight);
    camera->SetNearClipPlane(kNear);
    camera->SetFarClipPlane(kFar);
    // It draws its panels only, and is never the 3D main camera.
    camera->SetDrawsRenderers(false);
    camera->SetMain(false);
    m_camera = Ref<Camera>(camera);
    if (WidgetSystem* system = WidgetSystem::Find(GetEngine())) {
        system->m_cameras.emplace_back(this);
        system->Attach(GetGameObject(), nullptr, this, nullptr);
    }
}

void UICamera::OnDestroy() {
    // A camera that stays behind draws the scene again.
    if (m_camera) {
        m_camera->SetDrawsRenderers(true);
    }
    if (WidgetSystem* system = WidgetSystem::Find(GetEngine())) {
        system->Detach(GetGameObject(), nullptr, this, nullptr);
    }
}

void UICamera::OnEnable() {
    if (WidgetSystem* system = WidgetSystem::Find(GetEngine())) {
        // Enabling later gives a higher number, so switching a camera off and on again puts it
        // ahead of others of equal depth.
        m_enableOrder = ++system->m_sequence;
    }
}

Camera& UICamera::GetCamera() const {
    // Needs Awake to have run and the Camera to be alive; the methods below test for that, this
    // one does not.
    return *m_camera;
}

float UICamera::PixelsPerUnit() const {
    // A view 1080 pixels high gives 1080 / 720 = 1.5.
    return m_camera ? m_camera->PixelRect().w / (2.0f * kHalfHeight) : 1.0f;
}

glm::vec2 UICamera::ViewSize() const {
    // The height is fixed and the width follows the aspect: 16:9 gives 1280 by 720 units.
    const float aspect = m_camera ? m_camera->Aspect() : 16.0f / 9.0f;
    return {2.0f * kHalfHeight * aspect, 2.0f * kHalfHeight};
}

glm::vec3 UICamera::WorldToScreenPoint(glm::vec3 world) const {
    return m_camera ? m_camera->WorldToScreenPoint(world) : glm::vec3(0.0f);
}

glm::vec3 UICamera::ScreenToWorldPoint(glm::vec3 screen) const {
    return m_camera ? m_camera->ScreenToWorldPoint(screen) : glm::vec3(0.0f);
}

glm::vec3 UICamera::WorldToViewportPoint(glm::vec3 world) const {
    return m_camera ? m_camera->WorldToViewportPoint(world) : glm::vec3(0.0f);
}

glm::vec3 UICamera::ViewportToWorldPoint(glm::vec3 viewport) const {
    return m_camera ? m_camera->ViewportToWorldPoint(viewport) : glm::vec3(0.0f);
}

void UICamera::ReadFields(const nlohmann::json& fields) {
    FieldReader reader(fields, *this);
    reader.Read("main", [this](const auto& v) { m_main = renderjson::Bool(v, "main"); });
    reader.Finish();
}

}  // namespace fen
