/*
 * Keeps a rectangle's size, pivot and colour and builds its quads lazily. The setters for these
 * clamp their input, compare it with the stored value and call MarkAsChanged only on a real
 * difference; that raises a flag and queues the widget with the module. Geometry then clears the
 * old quads, lets Fill append new ones and raises the version, while an unchanged widget hands
 * back the vector it kept.
 */
#include "platform/widgets/Widget.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/render/JsonFields.h"
#include "platform/render/Texture.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/WidgetFields.h"
#include "platform/widgets/WidgetSystem.h"

namespace fen {
namespace {

// NaN and both infinities become 0, so positive infinity gives 0 and not 1; a stored NaN would
// compare unequal to itself and force a rebuild on every set.
float Unit(float value) {
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

// Indexed by PivotPoint, so the rows must keep the enum's order; y runs upward, which puts TopLeft
// at (0, 1).
constexpr glm::vec2 kPivots[] = {{0.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.5f}, {0.5f, 0.5f},
                                 {1.0f, 0.5f}, {0.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f}};

}  // namespace

void Widget::Awake() {
    m_system = WidgetSystem::Find(GetEngine());
    if (m_system != nullptr) {
        m_creation = ++m_system->m_sequence;
        m_system->Attach(GetGameObject(), nullptr, nullptr, this);
    }
}

void Widget::OnDestroy() {
    if (m_system != nullptr) {
        m_system->Detach(GetGameObject(), nullptr, nullptr, this);
    }
}

void Widget::OnEnable() {
    m_changed = false;
    MarkAsChanged();
}

// The flag alone makes Geometry rebuild, so it is set even without a module; m_queued keeps a
// waiting widget from entering the module's list twice.
void Widget::MarkAsChanged() {
    m_changed = true;
    if (!m_queued && m_system != nullptr) {
        m_queued = true;
        m_system->m_changed.emplace_back(this);
    }
}

void Widget::SetDepth(int depth) {
    m_depth = depth;
}

void Widget::SetWidth(int width) {
    SetDimensions(width, m_height);
}

void Widget::SetHeight(int height) {
    SetDimensions(m_width, height);
}

void Widget::SetDimensions(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width != m_width || height != m_height) {
        m_width = width;
        m_height = height;
        MarkAsChanged();
    }
}

void Widget::SetPivot(glm::vec2 pivot) {
    pivot = {Unit(pivot.x), Unit(pivot.y)};
    if (pivot != m_pivot) {
        m_pivot = pivot;
        MarkAsChanged();
    }
}

void Widget::SetPivot(PivotPoint pivot) {
    SetPivot(kPivots[static_cast<int>(pivot)]);
}

void Widget::SetColor(glm::vec4 color) {
    // The colour it has (already within 0 to 1) is the commonest call: the HUD sets its tints every frame.
    if (color == m_color) {
        return;
    }
    color = {Unit(color.r), Unit(color.g), Unit(color.b), Unit(color.a)};
    // Clamping can land on the present colour: setting alpha 1.5 on an opaque widget gives 1, and
    // nothing is rebuilt.
    if (color != m_color) {
        m_color = color;
        MarkAsChanged();
    }
}

void Widget::SetAlpha(float alpha) {
    SetColor({m_color.r, m_color.g, m_color.b, alpha});
}

Panel* Widget::GetPanel() const {
    return GetComponentInParent<Panel>();
}

// The pivot is the local origin: a 100 by 40 widget with pivot (0.5, 1) spans (-50, -40) to (50,
// 0).
glm::vec2 Widget::RectMin() const {
    return {-m_pivot.x * static_cast<float>(m_width), -m_pivot.y * static_cast<float>(m_height)};
}

glm::vec2 Widget::RectMax() const {
    return RectMin() + glm::vec2(static_cast<float>(m_width), static_cast<float>(m_height));
}

std::array<glm::vec3, 4> Widget::LocalCorners() const {
    const glm::vec2 lo = RectMin();
    const glm::vec2 hi = RectMax();
    return {glm::vec3(lo.x, lo.y, 0.0f), glm::vec3(lo.x, hi.y, 0.0f), glm::vec3(hi.x, hi.y, 0.0f),
            glm::vec3(hi.x, lo.y, 0.0f)};
}

std::array<glm::vec3, 4> Widget::WorldCorners() const {
    const glm::mat4 world = GetTransform().LocalToWorldMatrix();
    std::array<glm::vec3, 4> corners = LocalCorners();
    for (glm::vec3& corner : corners) {
        corner = glm::vec3(world * glm::vec4(corner, 1.0f));
    }
    return corners;
}

const std::vector<Vertex2D>& Widget::Geometry(const WidgetBuild& build) {
    if (m_changed || Stale(build)) {
        m_geometry.clear();
        Fill(m_geometry, build);
        // Cleared only after Fill, so a Fill that throws leaves the widget marked and the next
        // call builds again; a MarkAsChanged made inside Fill loses its flag here.
        m_changed = false;
        ++m_version;
        if (build.system != nullptr) {
            ++build.system->m_builds;
        }
    }
    return m_geometry;
}

std::shared_ptr<const Texture> Widget::DrawTexture(const WidgetBuild& build) const {
    (void)build;
    return nullptr;
}

void Widget::Fill(std::vector<Vertex2D>& out, const WidgetBuild& build) {
    // A plain widget only holds a size (containers, touch areas).
    (void)out;
    (void)build;
}

void Widget::AddQuad(std::vector<Vertex2D>& out, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                     glm::vec4 color) {
    // Room for the whole quad at once: an empty vector grown a vertex at a time is reallocated three times.
    if (out.capacity() - out.size() < 4) {
        // At least doubling keeps many quads cheap: requests go 4, 8, 16, where asking for just
        // size plus 4 could reallocate on every quad.
        out.reserve(std::max<std::size_t>(2 * out.capacity(), out.size() + 4));
    }
    out.push_back({{min.x, min.y}, {uvMin.x, uvMin.y}, color});
    out.push_back({{max.x, min.y}, {uvMax.x, uvMin.y}, color});
    out.push_back({{max.x, max.y}, {uvMax.x, uvMax.y}, color});
    out.push_back({{min.x, max.y}, {uvMin.x, uvMax.y}, color});
}

// Fields are applied in this order, not the entry's: alpha comes after color, so it replaces a
// fourth colour component.
void Widget::ReadBaseFields(FieldReader& reader) {
    namespace rj = renderjson;
    namespace wj = widgetjson;
    reader.Read("depth", [this](const auto& v) { SetDepth(wj::Int(v, "depth")); });
    reader.Read("width", [this](const auto& v) { SetWidth(wj::Int(v, "width")); });
    reader.Read("height", [this](const auto& v) { SetHeight(wj::Int(v, "height")); });
    reader.Read("pivot", [this](const auto& v) {
        if (v.is_array()) {
            SetPivot(rj::Vec2(v, "pivot"));
            return;
        }
        // The index is cast straight to PivotPoint, so these names must follow the enum: "Left"
        // gives 3, the pivot (0, 0.5).
        SetPivot(static_cast<PivotPoint>(wj::Choice(
            v, "pivot",
            {"TopLeft", "Top", "TopRight", "Left", "Center", "Right", "BottomLeft", "Bottom", "BottomRight"})));
    });
    reader.Read("color", [this](const auto& v) { SetColor(rj::Vec4(v, "color", true)); });
    reader.Read("alpha", [this](const auto& v) { SetAlpha(rj::Float(v, "alpha")); });
}

void Widget::ReadFields(const nlohmann::json& fields) {
    FieldReader reader(fields, *this);
    ReadBaseFields(reader);
    reader.Finish();
}

}  // namespace fen
