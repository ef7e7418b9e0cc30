#pragma once
// Panel: draws the widgets that have it as their nearest panel, in depth order, with its alpha and optional soft
// clipping. Panels draw after one another by their order key (depth, or an explicit order), then waking order; a
// panel below another panel draws on its own by its own key, and clipping does not pass to it.
// Template fields: "depth", "alpha", "renderOrder" ("Depth"|"Explicit"), "explicitOrder", "clipping"
// ("None"|"SoftClip"), "clipRegion" [centre x, centre y, width, height], "clipOffset" [x, y], "clipSoftness" [x, y].

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace fen {

class Transform;

class Panel : public Component {
  public:
    enum class RenderOrder : std::uint8_t { Depth, Explicit };
    enum class Clipping : std::uint8_t { None, SoftClip };

    int Depth() const { return m_depth; }
    void SetDepth(int depth) { m_depth = depth; }
    RenderOrder GetRenderOrder() const { return m_renderOrder; }
    void SetRenderOrder(RenderOrder order) { m_renderOrder = order; }
    int ExplicitOrder() const { return m_explicitOrder; }
    void SetExplicitOrder(int order) { m_explicitOrder = order; }
    // What panels are sorted by: the explicit order when set to, else the depth.
    int OrderKey() const { return m_renderOrder == RenderOrder::Explicit ? m_explicitOrder : m_depth; }
    std::uint64_t CreationOrder() const { return m_creation; }

    // Own alpha, 0..1 (NaN counts as 0). Widgets get it times the alpha of the panel above.
    float Alpha() const { return m_alpha; }
    void SetAlpha(float alpha);
    // The own alpha times that of every panel above it.
    float FinalAlpha() const;

    Clipping GetClipping() const { return m_clipping; }
    void SetClipping(Clipping clipping) { m_clipping = clipping; }
    bool HasClipping() const { return m_clipping != Clipping::None; }
    // Centre x, y and width, height in the panel's own space.
    glm::vec4 BaseClipRegion() const { return m_clipRegion; }
    void SetBaseClipRegion(glm::vec4 region);
    glm::vec2 ClipOffset() const { return m_clipOffset; }
    void SetClipOffset(glm::vec2 offset) { m_clipOffset = offset; }
    glm::vec2 ClipSoftness() const { return m_clipSoftness; }
    void SetClipSoftness(glm::vec2 softness);
    // The region with the clip offset applied.
    glm::vec4 FinalClipRegion() const;
    // The clip region's size; without clipping, the view of the UI camera drawing it (0, 0 without one).
    glm::vec2 ViewSize() const;

    // Whether a world point lies inside the clip region (always, without clipping).
    bool IsVisible(glm::vec3 world) const;
    // How far content spanning min..max (panel space) must move to lie in the clip region: content smaller than
    // the region is kept inside it, larger content is kept covering it. 0 without clipping.
    glm::vec3 CalculateConstrainOffset(glm::vec2 min, glm::vec2 max) const;
    // The bounds, in this panel's space, of the active widgets on target and below it; false when there are none.
    bool RelativeBounds(const Transform& target, glm::vec2& min, glm::vec2& max) const;
    // Moves target at once so its widgets' bounds lie as CalculateConstrainOffset wants. When target is the panel's
    // own object, the clip offset moves the opposite way, so the region stays put on screen while the content moves
    // (scrolling). False when nothing had to move.
    bool ConstrainTargetToBounds(Transform& target);

    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    int m_depth = 0;
    RenderOrder m_renderOrder = RenderOrder::Depth;
    int m_explicitOrder = 0;
    float m_alpha = 1.0f;
    Clipping m_clipping = Clipping::None;
    glm::vec4 m_clipRegion{0.0f, 0.0f, 300.0f, 200.0f};
    glm::vec2 m_clipOffset{0.0f};
    glm::vec2 m_clipSoftness{4.0f, 4.0f};
    std::uint64_t m_creation = 0;
};

}  // namespace fen
