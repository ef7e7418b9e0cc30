/*
 * Keeps an index of which objects carry panels, UI cameras and widgets, and turns it into sorted
 * 2D batches. Attach and Detach maintain the index; Walk flattens one camera's tree into panels
 * with their widgets, and Gather sorts the result. PanelsOf and CollectBatches both start from
 * Gather, so they share one drawing order. Two engine hooks drive the per-frame work: tweens
 * advance first, then queued widgets rebuild their quads, and the quads are transformed and merged
 * when batches are collected.
 */
#include "platform/widgets/WidgetSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/animation/ClipProperties.h"
#include "platform/core/Backends.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/Texture.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Resources.h"
#include "platform/widgets/Anchor.h"
#include "platform/widgets/BoxCollider2D.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/ProgressBar.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Sprite.h"
#include "platform/widgets/Tween.h"
#include "platform/widgets/Typewriter.h"
#include "platform/widgets/UICamera.h"
#include "platform/widgets/UIDispatch.h"
#include "platform/widgets/UIEventListener.h"
#include "platform/widgets/Widget.h"

namespace fen {
namespace {

// The world matrix is the one computed on the way down the tree, so drawing need not climb the
// parents again. The widget is borrowed, and an entry is meant to last only as long as the list
// Gather returned.
struct WidgetAt {
    Widget* widget;
    glm::mat4 world;
};

// The vertices pointer leads into the widget's own drawn cache, so it has to be used before that
// cache is filled again. A texture of 0 means the widget has none.
struct DrawnQuads {
    int depth;
    std::uint64_t texture;
    const std::vector<Vertex2D>* vertices;
};

// Widgets of one depth have no order among themselves, so within each run of one depth those on one texture are
// drawn together: labels and sprites side by side then cost a batch per texture, not one per widget. Where depths
// differ the order stays. A run starts with the texture the run before it ended on, so the two batches join.
void GroupEqualDepthsByTexture(std::vector<DrawnQuads>& quads) {
    // Take depths 0,0,0,1,1 with textures A,B,A,B,A, which would make five batches. The first run
    // becomes A,A,B and ends on B, so the second run ranks B first and becomes B,A. The result
    // A,A,B,B,A needs three batches.
    std::vector<std::uint64_t> order;
    std::uint64_t last = 0;
    bool hasLast = false;
    for (std::size_t begin = 0; begin < quads.size();) {
        std::size_t end = begin + 1;
        while (end < quads.size() && quads[end].depth == quads[begin].depth) {
            ++end;
        }
        order.clear();
        // The previous texture gets rank 0 even if no quad of this run uses it; the rank then
        // simply stays unused.
        if (hasLast) {
            order.push_back(last);
        }
        for (std::size_t i = begin; i < end; ++i) {
            if (std::find(order.begin(), order.end(), quads[i].texture) == order.end()) {
                order.push_back(quads[i].texture);
            }
        }
        const auto rank = [&order](std::uint64_t texture) {
            return std::find(order.begin(), order.end(), texture) - order.begin();
        };
        // The sort must be stable: quads with equal depth and texture keep the order in which the
        // tree was walked.
        std::stable_sort(
            quads.begin() + static_cast<std::ptrdiff_t>(begin), quads.begin() + static_cast<std::ptrdiff_t>(end),
            [&rank](const DrawnQuads& a, const DrawnQuads& b) { return rank(a.texture) < rank(b.texture); });
        last = quads[end - 1].texture;
        hasLast = true;
        begin = end;
    }
}

// Gives translation times rotation times scale without multiplying three matrices: scaling the
// rotation's columns applies the scale first, and the last column is replaced by the position.
glm::mat4 LocalMatrix(const Transform& t) {
    glm::mat4 m = glm::mat4_cast(t.LocalRotation());
    const glm::vec3 scale = t.LocalScale();
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = glm::vec4(t.LocalPosition(), 1.0f);
    return m;
}

// A clip's "alpha" and "color" reach the widget on the curve's object, else its panel (alpha only).
void RegisterClipProperties() {
    ClipProperties::Register("alpha", ClipValueKind::Float, [](GameObject& target, std::span<const float> value) {
        // An object with both a widget and a panel has only its widget changed; the panel is a
        // fallback.
        if (Widget* widget = target.GetComponent<Widget>()) {
            widget->SetAlpha(value[0]);
        } else if (Panel* panel = target.GetComponent<Panel>()) {
            panel->SetAlpha(value[0]);
        }
    });
    ClipProperties::Register("color", ClipValueKind::Color, [](GameObject& target, std::span<const float> value) {
        if (Widget* widget = target.GetComponent<Widget>()) {
            widget->SetColor({value[0], value[1], value[2], value[3]});
        } else if (Panel* panel = target.GetComponent<Panel>()) {
            panel->SetAlpha(value[3]);
        }
    });
}

}  // namespace

// One panel met by the walk. Its alpha is already multiplied by those of the panels above it, so a
// panel at 0.5 inside one at 0.8 holds 0.4. A disabled panel is recorded too, because panels below
// it still inherit its alpha.
struct WidgetSystem::PanelAt {
    Panel* panel;
    float alpha;
    bool drawing;  // enabled: a disabled panel hides its own widgets
    glm::mat4 world;
    std::vector<WidgetAt> widgets;
};

// Depth first from the camera's object: each widget joins the nearest panel above it; another UI camera's tree is
// its own.
void WidgetSystem::Walk(const Transform& t, const glm::mat4& world, int panel, std::vector<PanelAt>& panels,
                        bool root) const {
    // The root is exempt from both tests below, since it holds the camera itself and would end the
    // walk at once. Elsewhere the object's own active flag is enough, because an inactive parent
    // has already cut off its subtree.
    const GameObject& object = t.GetGameObject();
    auto found = m_nodes.find(&object);
    const Node* node = found != m_nodes.end() ? &found->second : nullptr;
    if (!root && (!object.ActiveSelf() || (node != nullptr && node->camera))) {
        return;
    }
    if (node != nullptr && node->panel != nullptr) {
        // Panels are referred to by index, not by pointer, because push_back may move the whole
        // vector. The alpha above is copied out before the push for the same reason.
        const float above = panel >= 0 ? panels[static_cast<std::size_t>(panel)].alpha : 1.0f;
        panels.push_back({node->panel, node->panel->Alpha() * above, node->panel->Enabled(), world, {}});
        panel = static_cast<int>(panels.size()) - 1;
    }
    // Widgets with no panel above them (index -1) are not collected, nor are those whose nearest
    // panel is disabled. An enabled panel nested in a disabled one still collects its own.
    if (node != nullptr && panel >= 0 && panels[static_cast<std::size_t>(panel)].drawing) {
        for (Widget* widget : node->widgets) {
            if (widget->Enabled()) {
                panels[static_cast<std::size_t>(panel)].widgets.push_back({widget, world});
            }
        }
    }
    // The panel index is passed by value, so a panel found in one child's subtree does not capture
    // the widgets of the next sibling.
    for (std::size_t i = 0; i < t.ChildCount(); ++i) {
        const Transform* child = t.GetChild(i);
        Walk(*child, world * LocalMatrix(*child), panel, panels, false);
    }
}

std::vector<WidgetSystem::PanelAt> WidgetSystem::Gather(const UICamera& camera) const {
    std::vector<PanelAt> panels;
    if (!camera.IsActiveAndEnabled()) {
        return panels;
    }
    // The start matrix covers everything above the camera's object; from there on Walk multiplies
    // in one local matrix per level.
    const Transform& root = camera.GetTransform();
    Walk(root, root.LocalToWorldMatrix(), -1, panels, true);
    // Disabled panels may go only now: erasing during the walk would shift the indexes it relies
    // on.
    std::erase_if(panels, [](const PanelAt& p) { return !p.drawing; });
    // Creation order breaks ties between equal order keys, so the order does not depend on where
    // the panels stand in the tree.
    std::stable_sort(panels.begin(), panels.end(), [](const PanelAt& a, const PanelAt& b) {
        if (a.panel->OrderKey() != b.panel->OrderKey()) {
            return a.panel->OrderKey() < b.panel->OrderKey();
        }
        return a.panel->CreationOrder() < b.panel->CreationOrder();
    });
    for (PanelAt& p : panels) {
        // Stability keeps walk order among equal depths, so a parent's widget comes before its
        // children's.
        std::stable_sort(p.widgets.begin(), p.widgets.end(),
                         [](const WidgetAt& a, const WidgetAt& b) { return a.widget->Depth() < b.widget->Depth(); });
    }
    return panels;
}

void WidgetSystem::Attach(GameObject& object, Panel* panel, UICamera* camera, Widget* widget) {
    Node& node = m_nodes[&object];
    // The first panel attached keeps the object; a later one is ignored here and found again by
    // Detach when the first goes.
    if (panel != nullptr && node.panel == nullptr) {
        node.panel = panel;
    }
    node.camera = node.camera || camera != nullptr;
    if (widget != nullptr) {
        node.widgets.push_back(widget);
    }
}

void WidgetSystem::Detach(GameObject& object, Panel* panel, UICamera* camera, Widget* widget) {
    auto it = m_nodes.find(&object);
    if (it == m_nodes.end()) {
        return;
    }
    Node& node = it->second;
    if (panel != nullptr && node.panel == panel) {
        // A second panel on the object, if any, takes over.
        node.panel = nullptr;
        // The component list may still name the panel being removed, so it is passed over
        // explicitly. If the detached panel was not the registered one, nothing is searched.
        for (Panel* other : object.GetComponents<Panel>()) {
            if (other != panel) {
                node.panel = other;
                break;
            }
        }
    }
    if (camera != nullptr) {
        node.camera = false;
    }
    node.widgets.erase(widget);
    // Nodes are keyed by the object's address, so one that holds nothing more is dropped instead
    // of staying behind under that key.
    if (node.panel == nullptr && !node.camera && node.widgets.empty()) {
        m_nodes.erase(it);
    }
}

// Calling this again returns the existing module before anything is registered, so components,
// batch source and touch claimant are set up once per engine.
WidgetSystem& WidgetSystem::Install(Engine& engine) {
    if (WidgetSystem* existing = Find(engine)) {
        return *existing;
    }
    // Render has to come before the module is created: the constructor dereferences the render
    // system without a null check.
    RenderSystem& render = RenderSystem::Install(engine);
    // A template read ahead reads its images ahead too.
    Resources& resources = Resources::Install(engine);
    resources.NameInTemplates<SpriteAtlas>("Sprite", "atlas");
    resources.NameInTemplates<Texture>("TextureQuad", "texture");
    ComponentRegistry::Register<UICamera>("UICamera");
    ComponentRegistry::Register<Panel>("Panel");
    ComponentRegistry::Register<Widget>("Widget");
    ComponentRegistry::Register<Label>("Label");
    ComponentRegistry::Register<Sprite>("Sprite");
    ComponentRegistry::Register<TextureQuad>("TextureQuad");
    ComponentRegistry::Register<Anchor>("Anchor");
    ComponentRegistry::Register<Typewriter>("Typewriter");
    ComponentRegistry::Register<BoxCollider2D>("BoxCollider2D");
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<UIEventListener>("UIEventListener");
    ComponentRegistry::Register<ProgressBar>("ProgressBar");
    ComponentRegistry::Register<Slider>("Slider");
    ComponentRegistry::Register<ScrollView>("ScrollView");
    ComponentRegistry::Register<SpringPanel>("SpringPanel");
    ComponentRegistry::Register<DragForwarder>("DragForwarder");
    ComponentRegistry::Register<GridLayout>("GridLayout");
    ComponentRegistry::Register<TweenPosition>("TweenPosition");
    ComponentRegistry::Register<TweenScale>("TweenScale");
    ComponentRegistry::Register<TweenAlpha>("TweenAlpha");
    ComponentRegistry::Register<TweenColor>("TweenColor");
    RegisterClipProperties();
    InputSystem& input = InputSystem::Install(engine);
    // The constructor is private, so std::make_unique cannot be used here. The engine takes
    // ownership, and only then are render and input given pointers into the module.
    WidgetSystem& system = engine.AddModule(std::unique_ptr<WidgetSystem>(new WidgetSystem(engine)));
    render.SetBatchSource(&system);
    input.AddClaimant(*system.m_dispatch, TouchRank::UiDispatch);
    return system;
}

WidgetSystem* WidgetSystem::Find(const Engine& engine) {
    return engine.FindModule<WidgetSystem>();
}

WidgetSystem::WidgetSystem(Engine& engine)
    : m_engine(engine), m_render(*RenderSystem::Find(engine)), m_dispatch(std::make_unique<UIDispatch>(*this)) {
    // After the tweens, which change colours and alphas; the particles of the same point are no concern of ours.
    m_hook = m_engine.AddHook(HookPoint::Particles, [this] { BuildChanged(); });
    m_tweenHook = m_engine.AddHook(HookPoint::Tweens, [this] { AdvanceTweens(); });
}

// The hooks capture this, and render and input hold pointers into the module, so each link is cut
// before the members are destroyed. Input is looked up afresh because it may already be gone.
WidgetSystem::~WidgetSystem() {
    m_engine.RemoveHook(m_hook);
    m_engine.RemoveHook(m_tweenHook);
    if (InputSystem* input = InputSystem::Find(m_engine)) {
        input->RemoveClaimant(*m_dispatch);
    }
    // Render is installed first, so it is still there.
    m_render.SetBatchSource(nullptr);
}

// The choice of file rests on the flag, not on whether the path is empty, so a path that was set
// explicitly is used whatever it holds.
Font& WidgetSystem::GetFont() {
    if (!m_font) {
        // A back end that draws nothing needs the glyphs' places, not their pixels.
        m_font = std::make_unique<Font>(m_fontFileSet ? m_fontFile : FindDefaultFontFile(),
                                        m_engine.GetRender().WantsFrame());
    }
    return *m_font;
}

void WidgetSystem::SetFontFile(std::filesystem::path file) {
    m_fontFile = std::move(file);
    m_fontFileSet = true;
    // The next GetFont opens the new file. References handed out by earlier GetFont calls dangle
    // from here on.
    m_font.reset();
}

// This method is const and only skips cameras that are gone; CollectBatches is where their
// references are erased.
std::vector<UICamera*> WidgetSystem::UICameras() const {
    std::vector<UICamera*> out;
    for (const Ref<UICamera>& camera : m_cameras) {
        if (UICamera* c = camera.Get()) {
            out.push_back(c);
        }
    }
    return out;
}

UICamera* WidgetSystem::MainUICamera() const {
    UICamera* best = nullptr;
    for (UICamera* camera : UICameras()) {
        // The strict comparison on enable order makes the most recently enabled main camera win,
        // wherever it stands in the list.
        if (camera->IsMain() && camera->IsActiveAndEnabled() &&
            (best == nullptr || camera->EnableOrder() > best->EnableOrder())) {
            best = camera;
        }
    }
    return best;
}

// Unlike CollectBatches, this keeps panels whose alpha is zero or that have no widgets, so a
// caller sees fully transparent panels too.
std::vector<WidgetSystem::PanelDraw> WidgetSystem::PanelsOf(const UICamera& camera) const {
    std::vector<PanelDraw> out;
    for (PanelAt& p : Gather(camera)) {
        PanelDraw draw{p.panel, p.alpha, {}};
        for (const WidgetAt& w : p.widgets) {
            if (w.widget->GetGameObject().ActiveInHierarchy()) {
                draw.widgets.push_back(w.widget);
            }
        }
        out.push_back(std::move(draw));
    }
    return out;
}

// Has to give the same answer as searching PanelsOf, so a change to the stopping rules in Walk
// must be repeated here. It costs one step per ancestor instead of a visit to the whole tree.
bool WidgetSystem::Draws(const UICamera& camera, const Panel& panel) const {
    if (!camera.IsActiveAndEnabled() || !panel.Enabled()) {
        return false;
    }
    // The walk takes an object's first panel, and stops at an object switched off or holding another camera.
    const auto own = m_nodes.find(&panel.GetGameObject());
    if (own == m_nodes.end() || own->second.panel != &panel) {
        return false;
    }
    const Transform* root = &camera.GetTransform();
    for (const Transform* t = &panel.GetTransform(); t != nullptr; t = t->Parent()) {
        // The comparison with the root comes before the active and camera tests, just as Walk
        // exempts its root. In the other order the camera's own flag would make the result false
        // for every panel.
        if (t == root) {
            return true;
        }
        const GameObject& object = t->GetGameObject();
        if (!object.ActiveSelf()) {
            return false;
        }
        const auto found = m_nodes.find(&object);
        if (found != m_nodes.end() && found->second.camera) {
            return false;
        }
    }
    return false;
}

void WidgetSystem::BuildChanged() {
    // A widget changed while this runs waits for the next pass.
    std::vector<Ref<Widget>> changed = std::move(m_built);
    // Two buffers take turns: the empty one from the last pass becomes m_changed and collects
    // widgets queued from now on, while this loop reads the other undisturbed.
    changed.swap(m_changed);
    for (const Ref<Widget>& ref : changed) {
        Widget* widget = ref.Get();
        if (widget == nullptr) {
            continue;
        }
        // Cleared before the build, so a mark set again while Geometry runs is not wiped
        // afterwards.
        widget->m_queued = false;
        // An inactive widget is queued again when it is enabled.
        if (!widget->IsActiveAndEnabled()) {
            continue;
        }
        // The scale comes from the UI camera above the widget, or is 1 when there is none.
        // CollectBatches passes the scale of the camera it draws for.
        const UICamera* camera = widget->GetComponentInParent<UICamera>();
        widget->Geometry({this, camera != nullptr ? camera->PixelsPerUnit() : 1.0f});
    }
    // What was expected and is not drawn yet belongs to widgets not shown: it waits until they are.
    if (m_font) {
        m_font->DropExpected();
    }
    // Clearing destroys the references but keeps the capacity, which then goes back to m_built for
    // the next pass.
    changed.clear();
    m_built = std::move(changed);
}

void WidgetSystem::AdvanceTweens() {
    std::erase_if(m_tweens, [](const Ref<Tweener>& t) { return !t; });
    // Read once, so every tween in this pass advances by the same step.
    const std::int64_t ticks = m_engine.GetTimeState().deltaTicks;
    // A tween may start or stop others while it runs: walk a copy.
    const std::vector<Ref<Tweener>> tweens = m_tweens;
    for (const Ref<Tweener>& ref : tweens) {
        // Checked again for each entry, because a tween that ran earlier in this loop may have
        // removed or disabled this one. Tweens started during the pass are not in the copy and
        // wait for the next one.
        Tweener* tween = ref.Get();
        if (tween != nullptr && tween->IsActiveAndEnabled()) {
            tween->Advance(ticks);
        }
    }
}

void WidgetSystem::ReportUnknownSprite(const std::string& atlas, const std::string& name) {
    // The insertion succeeds only for a pair not seen before, which keeps a sprite asked for every
    // frame from filling the log.
    if (m_unknownSprites.emplace(atlas, name).second) {
        Log::Platform(LogLevel::Error, "Sprite \"" + name + "\" is not in atlas " + atlas + "; nothing is drawn");
    }
}

void WidgetSystem::CollectBatches(const Camera& camera, RenderSystem& system, std::vector<Batch2D>& out) {
    // A camera whose object has no UICamera adds no batches.
    UICamera* ui = camera.GetGameObject().GetComponent<UICamera>();
    if (ui == nullptr) {
        return;
    }
    std::erase_if(m_cameras, [](const Ref<UICamera>& c) { return !c; });
    const WidgetBuild build{this, ui->PixelsPerUnit()};
    const glm::mat4 view = camera.ViewMatrix();
    std::vector<PanelAt> panels = Gather(*ui);

    // Every changed widget first, so a texture that grows while they build (the glyphs) is listed once.
    for (PanelAt& p : panels) {
        for (const WidgetAt& w : p.widgets) {
            w.widget->Geometry(build);
        }
    }
    for (PanelAt& p : panels) {
        // Skipped only after the geometry pass above, so widgets on a fully transparent panel have
        // had their quads brought up to date all the same.
        if (p.alpha <= 0.0f || p.widgets.empty()) {
            continue;
        }
        Batch2D clip;
        if (p.panel->HasClipping()) {
            const glm::vec4 region = p.panel->FinalClipRegion();
            const glm::mat4 toView = view * p.world;
            // These zeros are placeholders that corner 0 overwrites; folding them into the minimum
            // and maximum would stretch the box to the view's origin.
            glm::vec2 lo(0.0f);
            glm::vec2 hi(0.0f);
            for (int corner = 0; corner < 4; ++corner) {
                // The region holds a centre and a size, and the two low bits of the corner number
                // pick the sides. A region of (10, 0, 100, 40) gives x from -40 to 60 and y from
                // -20 to 20. If the panel is rotated, the clip is the upright box around its
                // corners in view space.
                const glm::vec2 local(region.x + region.z * ((corner & 1) != 0 ? 0.5f : -0.5f),
                                      region.y + region.w * ((corner & 2) != 0 ? 0.5f : -0.5f));
                const glm::vec2 v = glm::vec2(toView * glm::vec4(local, 0.0f, 1.0f));
                lo = corner == 0 ? v : glm::min(lo, v);
                hi = corner == 0 ? v : glm::max(hi, v);
            }
            // The lengths of the first two columns are the scale along the panel's axes, which
            // turns the softness from panel units into view units.
            const glm::vec2 scale(glm::length(glm::vec3(toView[0])), glm::length(glm::vec3(toView[1])));
            clip.clipped = true;
            clip.clipRect = {lo.x, lo.y, hi.x, hi.y};
            clip.clipSoftness = p.panel->ClipSoftness() * scale;
        }
        // The widgets' quads as drawn, then one batch per run of one texture, each sized once.
        std::vector<DrawnQuads> drawnQuads;
        drawnQuads.reserve(p.widgets.size());
        for (const WidgetAt& w : p.widgets) {
            Widget& widget = *w.widget;
            const std::vector<Vertex2D>& geometry = widget.Geometry(build);
            if (geometry.empty()) {
                continue;
            }
            const std::shared_ptr<const Texture> texture = widget.DrawTexture(build);
            const std::uint64_t id = texture ? system.UseTexture(*texture) : 0;
            // The cache lives in the widget and keeps its vertices already in view space, so a
            // widget that did not change costs no transforms.
            Widget::DrawnCache& drawn = widget.Drawn();
            glm::mat4 matrix = view * w.world;
            // Only the translation is adjusted, so the widget keeps its size. With scale 2, a view
            // 101 wide and a corner at x 0.3, the sum 0.3 + 50.5 is 101.6 pixels, rounds to 102
            // and comes back as 0.5, a shift of 0.2. A scale of zero is excluded because it is a
            // divisor.
            if (widget.SnapsToPixels() && build.scale > 0.0f) {
                const glm::vec2 corner = glm::vec2(matrix * glm::vec4(widget.RectMin().x, widget.RectMax().y, 0, 1));
                // Screen pixels start at the view's bottom left edge.
                const glm::vec2 edge = ui->ViewSize() * 0.5f;
                const glm::vec2 snapped = glm::round((corner + edge) * build.scale) / build.scale - edge;
                matrix[3] += glm::vec4(snapped - corner, 0.0f, 0.0f);
            }
            // The matrix includes the view, so moving the camera refreshes the vertices just as
            // moving the widget does. The comparison is exact: the smallest difference counts as a
            // change.
            if (drawn.version != widget.GeometryVersion() || drawn.alpha != p.alpha || drawn.matrix != matrix) {
                drawn.vertices.resize(geometry.size());
                for (std::size_t i = 0; i < geometry.size(); ++i) {
                    const Vertex2D& v = geometry[i];
                    const glm::vec4 at = matrix * glm::vec4(v.position, 0.0f, 1.0f);
                    // The panel's alpha is applied here and not in the widget's geometry, so
                    // fading a panel rebuilds no quads.
                    drawn.vertices[i] = {{at.x, at.y}, v.uv, {v.color.r, v.color.g, v.color.b, v.color.a * p.alpha}};
                }
                drawn.version = widget.GeometryVersion();
                drawn.alpha = p.alpha;
                drawn.matrix = matrix;
            }
            drawnQuads.push_back({widget.Depth(), id, &drawn.vertices});
        }
        GroupEqualDepthsByTexture(drawnQuads);
        // The inner loop matches at least the entry it starts from, so every round moves forward.
        // Textures 7,7,9 with 6, 12 and 6 vertices give one batch of 18 and one of 6.
        for (std::size_t i = 0; i < drawnQuads.size();) {
            std::size_t end = i;
            std::size_t count = 0;
            while (end < drawnQuads.size() && drawnQuads[end].texture == drawnQuads[i].texture) {
                count += drawnQuads[end++].vertices->size();
            }
            // Each batch starts as a copy of the panel's clip settings. Batches are not joined
            // across panels, since the next panel may be cut differently.
            out.push_back(clip);
            Batch2D& batch = out.back();
            batch.texture = drawnQuads[i].texture;
            batch.vertices.reserve(count);
            // This loop is what advances the outer index, leaving it at the first quad of the next
            // texture.
            for (; i < end; ++i) {
                batch.vertices.insert(batch.vertices.end(), drawnQuads[i].vertices->begin(),
                                      drawnQuads[i].vertices->end());
            }
        }
    }
}

}  // namespace fen
