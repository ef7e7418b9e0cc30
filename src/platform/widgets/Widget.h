#pragma once
// Widget: a rectangle of the UI with a depth, a size, a pivot and a colour. It is drawn by the nearest panel above it
// (on its object or a parent), found anew every frame, so a reparented widget joins its new panel and the widgets of
// a panel that goes pass to the next one above. Its quads are built in its own space only when something that
// shapes them changed (MarkAsChanged); moving it only moves the built quads.
// Template fields: "depth", "width", "height", "pivot" (a name such as "TopLeft" or [x, y] in 0..1), "color"
// [r, g, b] or [r, g, b, a], "alpha".

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/render/RenderFrame.h"

namespace fen {

class Panel;
class Texture;
class WidgetSystem;

// What a widget needs to build its quads.
struct WidgetBuild {
    WidgetSystem* system = nullptr;  // null when no widget module is installed
    float scale = 1.0f;              // screen pixels per design unit
};

class Widget : public Component {
  public:
    enum class PivotPoint : std::uint8_t {
        TopLeft,
        Top,
        TopRight,
        Left,
        Center,
        Right,
        BottomLeft,
        Bottom,
        BottomRight
    };

    int Depth() const { return m_depth; }
    void SetDepth(int depth);
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Sizes below 0 count as 0.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetDimensions(int width, int height);
    // 0..1 across the rectangle from its bottom left; the object's position sits there.
    glm::vec2 Pivot() const { return m_pivot; }
    void SetPivot(glm::vec2 pivot);
    void SetPivot(PivotPoint pivot);
    glm::vec4 Color() const { return m_color; }
    void SetColor(glm::vec4 color);
    float Alpha() const { return m_color.a; }
    void SetAlpha(float alpha);

    // Asks for the quads to be built again (at the end of this frame's animation, or when next drawn).
    void MarkAsChanged();
    bool HasChanged() const { return m_changed; }
    // The nearest panel on this object or above it; null when none.
    Panel* GetPanel() const;
    // Its rectangle in the object's own space: bottom left, top left, top right, bottom right.
    std::array<glm::vec3, 4> LocalCorners() const;
    // The same in world space.
    std::array<glm::vec3, 4> WorldCorners() const;
    // Order of waking, for equal depths.
    std::uint64_t CreationOrder() const { return m_creation; }

    void ReadFields(const nlohmann::json& fields) override;

    // For the widget module: the quads in the widget's own space, rebuilt when changed.
    const std::vector<Vertex2D>& Geometry(const WidgetBuild& build);
    // The texture the quads sample; null samples white.
    virtual std::shared_ptr<const Texture> DrawTexture(const WidgetBuild& build) const;
    // True when its quads are drawn with their top left corner on a screen pixel (text, so glyphs stay sharp).
    virtual bool SnapsToPixels() const { return false; }
    // The rectangle's bottom left and top right in the widget's space.
    glm::vec2 RectMin() const;
    glm::vec2 RectMax() const;

    // The module's cache of the quads as last drawn (camera space, panel alpha applied).
    struct DrawnCache {
        std::vector<Vertex2D> vertices;
        glm::mat4 matrix{0.0f};
        float alpha = -1.0f;
        std::uint64_t version = 0;
    };
    DrawnCache& Drawn() { return m_drawn; }
    std::uint64_t GeometryVersion() const { return m_version; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    // Appends the quads (four vertices each: bottom left, bottom right, top right, top left) in the widget's space.
    virtual void Fill(std::vector<Vertex2D>& out, const WidgetBuild& build);
    // True when the quads built at build.scale no longer hold (a new glyph atlas, another scale).
    virtual bool Stale(const WidgetBuild& build) const {
        (void)build;
        return false;
    }
    // Reads the base fields into reader; subclasses call it from their ReadFields.
    void ReadBaseFields(class FieldReader& reader);
    static void AddQuad(std::vector<Vertex2D>& out, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                        glm::vec4 color);

  private:
    friend class WidgetSystem;

    int m_depth = 0;
    int m_width = 100;
    int m_height = 100;
    glm::vec2 m_pivot{0.5f, 0.5f};
    glm::vec4 m_color{1.0f};
    bool m_changed = true;
    bool m_queued = false;
    WidgetSystem* m_system = nullptr;  // the module outlives every component
    std::uint64_t m_creation = 0;
    std::uint64_t m_version = 0;
    std::vector<Vertex2D> m_geometry;
    DrawnCache m_drawn;
};

}  // namespace fen
