/*
 * Works out a point on the edge, corner or centre of a UI camera's view from the configured side,
 * adds the offset, and moves the object there in world space.
 */
#include "platform/widgets/Anchor.h"

#include "platform/core/Transform.h"
#include "platform/render/JsonFields.h"
#include "platform/widgets/UICamera.h"
#include "platform/widgets/WidgetFields.h"

namespace fen {

bool Anchor::Place() {
    UICamera* camera = GetComponentInParent<UICamera>();
    if (camera == nullptr) {
        camera = UICamera::Main();
    }
    if (camera == nullptr) {
        return false;
    }
    const int side = static_cast<int>(m_side);
    // Side counts row by row from the top left, three to a row, so its order matters here. Right
    // is 5: 5 % 3 = 2 gives x 1.0, and 5 / 3 = 1 gives y 0.5.
    const glm::vec2 viewport(static_cast<float>(side % 3) * 0.5f, 1.0f - static_cast<float>(side / 3) * 0.5f);
    Transform& t = GetTransform();
    const Transform& view = camera->GetTransform();
    // The offset runs along the camera's own axes, in design units.
    const glm::vec3 corner = camera->ViewportToWorldPoint({viewport.x, viewport.y, 0.0f}) +
                             view.Rotation() * (glm::vec3(m_offset, 0.0f) * view.LossyScale());
    const glm::vec3 now = t.Position();
    // Only x and y follow the camera; the object keeps its own depth.
    t.SetPosition({corner.x, corner.y, now.z});
    return true;
}

void Anchor::ReadFields(const nlohmann::json& fields) {
    FieldReader reader(fields, *this);
    reader.Read("side", [this](const auto& v) {
        // The result is cast straight to Side, so these names must stay in the enum's order.
        m_side = static_cast<Side>(widgetjson::Choice(
            v, "side",
            {"TopLeft", "Top", "TopRight", "Left", "Center", "Right", "BottomLeft", "Bottom", "BottomRight"}));
    });
    reader.Read("offset", [this](const auto& v) { m_offset = renderjson::Vec2(v, "offset"); });
    reader.Finish();
}

}  // namespace fen
