/*
 * Keeps a panel's drawing settings and does the geometry of its clip region. The region is stored
 * as a centre and a size in the panel's own space, and the clip offset is added only when
 * FinalClipRegion is read. To pull content back into view, ConstrainTargetToBounds gathers widget
 * corners through RelativeBounds, gets the shift from CalculateConstrainOffset and applies it in
 * world space. Awake and OnDestroy attach the panel to the widget system and detach it, and both
 * do nothing without one.
 */
#include "platform/widgets/Panel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/render/JsonFields.h"
#include "platform/widgets/UICamera.h"
#include "platform/widgets/Widget.h"
#include "platform/widgets/WidgetFields.h"
#include "platform/widgets/WidgetSystem.h"

namespace fen {
namespace {

// Content smaller than the region stays inside it; larger content keeps covering it.
float AxisOffset(float contentMin, float contentMax, float regionMin, float regionMax) {
    // Larger content may stick out on both sides but must leave no gap. For a region 0..100,
    // content 10..200 moves by -10, and content -150..50 moves by 50.
    if (contentMax - contentMin > regionMax - regionMin) {
        if (contentMin > regionMin) {
            return regionMin - contentMin;
        }
        if (contentMax < regionMax) {
            return regionMax - contentMax;
        }
        return 0.0f;
    }
    // Content that fits can cross only one edge, so one correction is enough: -20..30 in a region
    // 0..100 moves by 20.
    if (contentMin < regionMin) {
        return regionMin - contentMin;
    }
    if (contentMax > regionMax) {
        return regionMax - contentMax;
    }
    return 0.0f;
}

float Finite(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

}  // namespace

void Panel::Awake() {
    if (WidgetSystem* system = WidgetSystem::Find(GetEngine())) {
        // Panels that wake later get a higher number, which settles the order between equal order
        // keys.
        m_creation = ++system->m_sequence;
        system->Attach(GetGameObject(), this, nullptr, nullptr);
    }
}

void Panel::OnDestroy() {
    if (WidgetSystem* system = WidgetSystem::Find(GetEngine())) {
        system->Detach(GetGameObject(), this, nullptr, nullptr);
    }
}

void Panel::SetAlpha(float alpha) {
    // Infinity fails the finite test too, so it gives 0 and not 1.
    m_alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 0.0f;
}

float Panel::FinalAlpha() const {
    float alpha = m_alpha;
    // Stops at the nearest panel above, which multiplies in the ones above itself. A panel at 0.5
    // below one at 0.5 below one at 0.8 ends at 0.2.
    for (const Transform* t = GetTransform().Parent(); t != nullptr; t = t->Parent()) {
        if (const Panel* above = t->GetGameObject().GetComponent<Panel>()) {
            return alpha * above->FinalAlpha();
        }
    }
    return alpha;
}

void Panel::SetBaseClipRegion(glm::vec4 region) {
    // Finite has to run inside std::max, because std::max(NaN, 0) returns the NaN. A negative size
    // becomes 0.
    m_clipRegion = {Finite(region.x), Finite(region.y), std::max(Finite(region.z), 0.0f),
                    std::max(Finite(region.w), 0.0f)};
}

void Panel::SetClipSoftness(glm::vec2 softness) {
    m_clipSoftness = {std::max(Finite(softness.x), 0.0f), std::max(Finite(softness.y), 0.0f)};
}

glm::vec4 Panel::FinalClipRegion() const {
    return {m_clipRegion.x + m_clipOffset.x, m_clipRegion.y + m_clipOffset.y, m_clipRegion.z, m_clipRegion.w};
}

glm::vec2 Panel::ViewSize() const {
    if (HasClipping()) {
        return {m_clipRegion.z, m_clipRegion.w};
    }
    if (const UICamera* camera = GetComponentInParent<UICamera>()) {
        return camera->ViewSize();
    }
    return {0.0f, 0.0f};
}

bool Panel::IsVisible(glm::vec3 world) const {
    if (!HasClipping()) {
        return true;
    }
    const glm::vec3 local = glm::vec3(glm::inverse(GetTransform().LocalToWorldMatrix()) * glm::vec4(world, 1.0f));
    const glm::vec4 region = FinalClipRegion();
    // Compares the distance from the centre with half the size, edges included: a centre of 10 and
    // a width of 300 accept -140..160. Softness plays no part.
    return std::fabs(local.x - region.x) <= region.z * 0.5f && std::fabs(local.y - region.y) <= region.w * 0.5f;
}

glm::vec3 Panel::CalculateConstrainOffset(glm::vec2 min, glm::vec2 max) const {
    if (!HasClipping()) {
        return glm::vec3(0.0f);
    }
    const glm::vec4 region = FinalClipRegion();
    const glm::vec2 half(region.z * 0.5f, region.w * 0.5f);
    return {AxisOffset(min.x, max.x, region.x - half.x, region.x + half.x),
            AxisOffset(min.y, max.y, region.y - half.y, region.y + half.y), 0.0f};
}

// The first corner replaces whatever the caller passed in, and later ones widen the box. When
// false is returned, min and max are left as they were. Going through the corners gives a box that
// also encloses rotated widgets.
bool Panel::RelativeBounds(const Transform& target, glm::vec2& min, glm::vec2& max) const {
    const glm::mat4 toPanel = glm::inverse(GetTransform().LocalToWorldMatrix());
    bool any = false;
    for (const Widget* widget : target.GetGameObject().GetComponentsInChildren<Widget>()) {
        if (!widget->IsActiveAndEnabled()) {
            continue;
        }
        for (const glm::vec3& corner : widget->WorldCorners()) {
            const glm::vec2 p = glm::vec2(toPanel * glm::vec4(corner, 1.0f));
            min = any ? glm::min(min, p) : p;
            max = any ? glm::max(max, p) : p;
            any = true;
        }
    }
    return any;
}

bool Panel::ConstrainTargetToBounds(Transform& target) {
    glm::vec2 min(0.0f);
    glm::vec2 max(0.0f);
    if (!RelativeBounds(target, min, max)) {
        return false;
    }
    const glm::vec3 offset = CalculateConstrainOffset(min, max);
    // This is a squared length, so shifts shorter than 0.0001 units count as no move.
    if (glm::dot(offset, offset) < 1e-8f) {
        return false;
    }
    // The w of 0 turns the offset by the panel's rotation and scale without adding its position.
    const glm::vec3 world = glm::vec3(GetTransform().LocalToWorldMatrix() * glm::vec4(offset, 0.0f));
    target.SetPosition(target.Position() + world);
    // The clip region travels with its panel. If the panel moves up by 30, the clip offset drops
    // by 30 and the region stays where it was.
    if (&target == &GetTransform()) {
        m_clipOffset -= glm::vec2(offset);
    }
    return true;
}

void Panel::ReadFields(const nlohmann::json& fields) {
    namespace rj = renderjson;
    namespace wj = widgetjson;
    FieldReader reader(fields, *this);
    reader.Read("depth", [this](const auto& v) { m_depth = wj::Int(v, "depth"); });
    reader.Read("alpha", [this](const auto& v) { SetAlpha(rj::Float(v, "alpha")); });
    reader.Read("renderOrder", [this](const auto& v) {
        m_renderOrder = static_cast<RenderOrder>(wj::Choice(v, "renderOrder", {"Depth", "Explicit"}));
    });
    reader.Read("explicitOrder", [this](const auto& v) { m_explicitOrder = wj::Int(v, "explicitOrder"); });
    reader.Read("clipping", [this](const auto& v) {
        m_clipping = static_cast<Clipping>(wj::Choice(v, "clipping", {"None", "SoftClip"}));
    });
    // Goes through the setter, so template values get the same clean-up as those set from code.
    reader.Read("clipRegion", [this](const auto& v) { SetBaseClipRegion(rj::Vec4(v, "clipRegion")); });
    reader.Read("clipOffset", [this](const auto& v) { m_clipOffset = rj::Vec2(v, "clipOffset"); });
    reader.Read("clipSoftness", [this](const auto& v) { SetClipSoftness(rj::Vec2(v, "clipSoftness")); });
    reader.Finish();
}

}  // namespace fen
