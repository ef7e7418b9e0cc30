#pragma once
// WidgetSystem: the UI toolkit of one engine. Installing it installs render and input, registers the "UICamera",
// "Panel", "Widget", "Label", "Sprite", "TextureQuad", "Anchor", "Typewriter", "BoxCollider2D", "Button",
// "UIEventListener", "ScrollView", "SpringPanel", "DragForwarder", "GridLayout", "TweenPosition",
// "TweenScale", "TweenAlpha" and "TweenColor" components (tweens advance in the frame's tween pass), and the clips'
// widget and panel "alpha" and "color"; it takes the touches that begin over UI colliders (UIDispatch) and fills every
// UI camera's 2D batches in the render phase: per UI camera its panels in order, per panel its widgets by depth (those
// of one depth grouped by texture), one batch per run of widgets on one texture, cut by the panel's clip region. Quads
// are built again only for changed widgets: those that changed are built after the frame's animation passes (headless
// too), so a frame without changes does no widget work until a packet is asked for.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"

namespace fen {

class Font;
class Tweener;
class UIDispatch;
class Panel;
class UICamera;
class Widget;

class WidgetSystem : public EngineModule, public BatchSource {
  public:
    static WidgetSystem& Install(Engine& engine);
    static WidgetSystem* Find(const Engine& engine);

    ~WidgetSystem() override;
    WidgetSystem(const WidgetSystem&) = delete;
    WidgetSystem& operator=(const WidgetSystem&) = delete;

    // The font, opened at its first use from the default file unless another was set.
    Font& GetFont();
    // The font when it was made already, else null.
    Font* MadeFont() const { return m_font.get(); }
    // Uses another font file from now on (tests: a missing one).
    void SetFontFile(std::filesystem::path file);

    // The touch dispatch and hit test.
    UIDispatch& Dispatch() { return *m_dispatch; }
    const UIDispatch& Dispatch() const { return *m_dispatch; }

    // UI cameras awake and not removed, in waking order.
    std::vector<UICamera*> UICameras() const;
    // Among enabled UI cameras flagged main, the one enabled last; null when none.
    UICamera* MainUICamera() const;

    // A panel and the widgets it draws this frame, in drawing order.
    struct PanelDraw {
        Panel* panel = nullptr;
        float alpha = 1.0f;
        std::vector<Widget*> widgets;
    };
    // What the UI camera draws, in drawing order (the hit test uses the same order).
    std::vector<PanelDraw> PanelsOf(const UICamera& camera) const;
    // Whether the panel is among those PanelsOf gives for the camera: found from the panel up, not by walking the
    // camera's whole tree. Drawn panels come in order of their order key, then their creation order.
    bool Draws(const UICamera& camera, const Panel& panel) const;

    // Logs an unknown sprite name once per atlas and name.
    void ReportUnknownSprite(const std::string& atlas, const std::string& name);

    void CollectBatches(const Camera& camera, RenderSystem& system, std::vector<Batch2D>& out) override;

    // Builds the quads of the widgets changed since the last call (the frame does it after its animation passes).
    void BuildChanged();
    // Advances the running tweens by the frame's ticks (the frame's tween pass does it).
    void AdvanceTweens();
    // Widgets built again since the module was installed (for tests and benchmarks of the dirty tracking).
    std::uint64_t GeometryBuilds() const { return m_builds; }

  private:
    friend class UICamera;
    friend class Panel;
    friend class Widget;
    friend class Tweener;
    friend class UIDispatch;

    explicit WidgetSystem(Engine& engine);

    // An object's widgets in waking order. Nearly every object has one, kept in place: a screen's build attaches
    // thousands, and a list of its own for each cost an allocation.
    class WidgetList {
      public:
        Widget* const* begin() const { return m_many.empty() ? &m_one : m_many.data(); }
        Widget* const* end() const { return m_many.empty() ? &m_one + m_count : m_many.data() + m_many.size(); }
        bool empty() const { return m_count == 0 && m_many.empty(); }
        void push_back(Widget* widget) {
            if (empty()) {
                m_one = widget;
                m_count = 1;
            } else if (m_many.empty()) {
                m_many = {m_one, widget};
                m_count = 0;
            } else {
                m_many.push_back(widget);
            }
        }
        // Takes out every entry of widget.
        void erase(Widget* widget) {
            if (!m_many.empty()) {
                std::erase(m_many, widget);
            } else if (m_count == 1 && m_one == widget) {
                m_count = 0;
            }
        }

      private:
        Widget* m_one = nullptr;
        std::size_t m_count = 0;  // 0 or 1: how many m_one holds while m_many is empty
        std::vector<Widget*> m_many;
    };
    // What an object carries of ours, kept from waking to removal so the walk over a UI tree asks no object.
    struct Node {
        Panel* panel = nullptr;
        bool camera = false;
        WidgetList widgets;
    };
    void Attach(GameObject& object, Panel* panel, UICamera* camera, Widget* widget);
    void Detach(GameObject& object, Panel* panel, UICamera* camera, Widget* widget);
    struct PanelAt;
    std::vector<PanelAt> Gather(const UICamera& camera) const;
    void Walk(const Transform& t, const glm::mat4& world, int panel, std::vector<PanelAt>& panels, bool root) const;

    Engine& m_engine;
    RenderSystem& m_render;
    int m_hook = 0;
    std::vector<Ref<Widget>> m_changed;
    // The list the last pass built from, kept empty with its room, so a frame that changes many widgets does not
    // grow a new one from nothing.
    std::vector<Ref<Widget>> m_built;
    std::filesystem::path m_fontFile;
    bool m_fontFileSet = false;
    std::unique_ptr<Font> m_font;
    std::vector<Ref<UICamera>> m_cameras;
    std::unordered_map<const GameObject*, Node> m_nodes;
    std::uint64_t m_sequence = 0;  // waking and enabling order
    std::set<std::pair<std::string, std::string>> m_unknownSprites;
    std::uint64_t m_builds = 0;
    std::unique_ptr<UIDispatch> m_dispatch;
    int m_tweenHook = 0;
    std::vector<Ref<Tweener>> m_tweens;  // in waking order
};

}  // namespace fen
