/*
 * Gives an object a box for pointer hits and ray tests, measured as an axis-aligned rectangle in
 * world space. Box picks the local rectangle, WorldRect carries it through the transform, and both
 * OverlapPoint and Raycast2D test against that result. Colliders are registered with the dispatch
 * of the engine's WidgetSystem in Awake and removed in OnDestroy, and the free functions find them
 * through that list. Where the engine has no WidgetSystem, registration does nothing and the
 * queries find no collider.
 */
#include "platform/widgets/BoxCollider2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/JsonFields.h"
#include "platform/widgets/UIDispatch.h"
#include "platform/widgets/Widget.h"
#include "platform/widgets/WidgetFields.h"
#include "platform/widgets/WidgetSystem.h"

namespace fen {

glm::vec2 BoxCollider2D::Offset() const {
    return Box().first;
}

glm::vec2 BoxCollider2D::Size() const {
    return Box().second;
}

std::pair<glm::vec2, glm::vec2> BoxCollider2D::Box() const {
    // A size of exactly zero means the box follows the object's widget, and m_offset is then
    // ignored. Without a widget the box shrinks to the single point m_offset.
    if (m_size == glm::vec2(0.0f)) {
        if (const Widget* widget = OwnWidget()) {
            // The midpoint of two opposite corners is the widget's centre, wherever its pivot
            // lies.
            const auto corners = widget->LocalCorners();
            return {(glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f,
                    {static_cast<float>(widget->Width()), static_cast<float>(widget->Height())}};
        }
    }
    return {m_offset, m_size};
}

const Widget* BoxCollider2D::OwnWidget() const {
    // Components are only added at the end of an object's list, so the first live widget stays the first while it
    // lives: hover asks every frame.
    if (const Widget* kept = m_widget.Get()) {
        return kept;
    }
    // Finding nothing isn't remembered: the kept reference stays empty, so the next call searches
    // again and picks up a widget added later.
    Widget* found = GetComponent<Widget>();
    m_widget = Ref<Widget>(found);
    return found;
}

// Takes the bounds of the four transformed corners, so a rotated box grows: a 2 by 2 square turned
// by 45 degrees measures about 2.83 each way. The first corner sets both outputs, so their
// incoming values don't matter.
void BoxCollider2D::WorldRect(glm::vec2& min, glm::vec2& max) const {
    const glm::mat4 world = GetTransform().LocalToWorldMatrix();
    const auto [centre, size] = Box();
    const glm::vec2 half = size * 0.5f;
    for (int corner = 0; corner < 4; ++corner) {
        // Bit 0 of the counter picks the x side and bit 1 the y side; corner 2 is low x, high y.
        const glm::vec2 local(centre.x + ((corner & 1) != 0 ? half.x : -half.x),
                              centre.y + ((corner & 2) != 0 ? half.y : -half.y));
        const glm::vec2 at = glm::vec2(world * glm::vec4(local, 0.0f, 1.0f));
        min = corner == 0 ? at : glm::min(min, at);
        max = corner == 0 ? at : glm::max(max, at);
    }
}

glm::vec3 BoxCollider2D::WorldCenter() const {
    return glm::vec3(GetTransform().LocalToWorldMatrix() * glm::vec4(Offset(), 0.0f, 1.0f));
}

bool BoxCollider2D::OverlapPoint(glm::vec2 world) const {
    glm::vec2 min(0.0f);
    glm::vec2 max(0.0f);
    WorldRect(min, max);
    // Points exactly on an edge count as inside.
    return world.x >= min.x && world.x <= max.x && world.y >= min.y && world.y <= max.y;
}

void BoxCollider2D::ReadFields(const nlohmann::json& fields) {
    FieldReader reader(fields, *this);
    reader.Read("offset", [this](const auto& v) { m_offset = renderjson::Vec2(v, "offset"); });
    reader.Read("size", [this](const auto& v) { SetSize(renderjson::Vec2(v, "size")); });
    reader.Finish();
}

void BoxCollider2D::Awake() {
    if (WidgetSystem* system = WidgetSystem::Find(GetEngine())) {
        system->Dispatch().Join(*this);
    }
}

void BoxCollider2D::OnEnable() {
    // Nothing is passed on while m_wakeSerial is still 0; OnDisable keeps the same condition.
    if (WidgetSystem* system = m_wakeSerial != 0 ? WidgetSystem::Find(GetEngine()) : nullptr) {
        system->Dispatch().SetOn(*this, true);
    }
}

void BoxCollider2D::OnDisable() {
    if (WidgetSystem* system = m_wakeSerial != 0 ? WidgetSystem::Find(GetEngine()) : nullptr) {
        system->Dispatch().SetOn(*this, false);
    }
}

void BoxCollider2D::OnDestroy() {
    if (WidgetSystem* system = WidgetSystem::Find(GetEngine())) {
        // The same pass also drops references whose collider is already gone.
        std::erase_if(system->Dispatch().m_colliders,
                      [this](const Ref<BoxCollider2D>& c) { return !c || c.Get() == this; });
    }
}

std::vector<BoxCollider2D*> ActiveColliders2D(const Engine& engine) {
    std::vector<BoxCollider2D*> out;
    if (WidgetSystem* system = WidgetSystem::Find(engine)) {
        for (BoxCollider2D* collider : system->Dispatch().Colliders()) {
            if (collider->IsActiveAndEnabled()) {
                out.push_back(collider);
            }
        }
    }
    return out;
}

// Returns the collider the ray enters first, or null. A direction without length turns the query
// into a point test at the origin, which returns the first match in list order rather than the
// nearest.
BoxCollider2D* Raycast2D(const Engine& engine, glm::vec2 origin, glm::vec2 direction, float distance) {
    const float length = glm::length(direction);
    BoxCollider2D* best = nullptr;
    float bestAt = std::numeric_limits<float>::infinity();
    for (BoxCollider2D* collider : ActiveColliders2D(engine)) {
        // Written as a negation so that a NaN length also takes this branch and never reaches the
        // division.
        if (!(length > 0.0f)) {
            if (collider->OverlapPoint(origin)) {
                return collider;
            }
            continue;
        }
        // Slab test along the normalised direction.
        glm::vec2 min(0.0f);
        glm::vec2 max(0.0f);
        collider->WorldRect(min, max);
        const glm::vec2 dir = direction / length;
        float enter = 0.0f;
        // The direction has length 1, so enter and leave are world distances. A negative distance
        // counts as 0, and one that isn't finite leaves the ray unbounded.
        float leave = std::isfinite(distance) ? std::max(distance, 0.0f) : std::numeric_limits<float>::infinity();
        bool hit = true;
        for (int axis = 0; axis < 2 && hit; ++axis) {
            // A ray parallel to this axis' edges never crosses them, and dividing by zero could
            // give NaN, so the origin itself must lie between them.
            if (dir[axis] == 0.0f) {
                hit = origin[axis] >= min[axis] && origin[axis] <= max[axis];
                continue;
            }
            float a = (min[axis] - origin[axis]) / dir[axis];
            float b = (max[axis] - origin[axis]) / dir[axis];
            // A ray running towards smaller coordinates meets the max edge first.
            if (a > b) {
                std::swap(a, b);
            }
            // From origin (0, 0) along +x, a box spanning x 2 to 4 and y -1 to 1 gives enter 2 and
            // leave 4, a hit; with distance 1, leave is 1 and it misses. Since enter starts at 0,
            // an origin inside a box hits at 0, and a box wholly behind has a negative leave and
            // fails.
            enter = std::max(enter, a);
            leave = std::min(leave, b);
            hit = enter <= leave;
        }
        // The strict comparison keeps the earlier collider in the list when two are entered at the
        // same distance.
        if (hit && enter < bestAt) {
            bestAt = enter;
            best = collider;
        }
    }
    return best;
}

}  // namespace fen
