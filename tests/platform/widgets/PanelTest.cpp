// Panels and UI cameras in the recorded packet: drawing order, clipping, alpha, membership, and which camera draws
// what; the main UI camera rule; constrain offsets.

#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "platform/render/Renderer.h"

namespace fen::test {
namespace {

// The red channel of each batch's first vertex names the widget in these tests.
std::vector<float> Reds(const CameraPass& pass) {
    // A quad has four vertices, so stepping by four reads one vertex per widget. Batches are
    // walked in order and their quads in order, so the result is the drawing order of the whole
    // pass even where several widgets share a batch.
    std::vector<float> out;
    for (const Batch2D& batch : pass.batches2D) {
        for (std::size_t i = 0; i < batch.vertices.size(); i += 4) {
            out.push_back(batch.vertices[i].color.r);
        }
    }
    return out;
}

// The tolerance is on the length of the difference, so the three axes share one budget of 0.001.
// The message prints the actual point a, not the expected b.
void ExpectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_LT(glm::length(a - b), 1e-3f) << a.x << "," << a.y << "," << a.z;
}

// Only red varies. Alpha is 1, so an alpha read back from a vertex is the product of the panels'
// alphas and nothing else.
glm::vec4 Red(float r) {
    return {r, 1.0f, 1.0f, 1.0f};
}

// Panels sort by one key and draw whole, one after another; inside a panel its widgets sort by
// their own depth. A widget's depth therefore does not lift it over a widget of a later panel.
TEST(PanelTest, PanelsDrawByOrderKeyThenWakingAndWidgetsByDepth) {
    struct Case {
        const char* what;
        std::function<void(Panel& a, Panel& b, Panel& c)> set;
        std::vector<float> reds;  // a's widgets 0.1 and 0.2, b's 0.3, c's 0.4
    };
    const Case cases[] = {
        {"by depth",
         [](Panel& a, Panel& b, Panel& c) {
             // Depths 2, 1, 3 put b first, then a, then c, which gives 0.3, then a's 0.1 and 0.2,
             // then 0.4.
             a.SetDepth(2);
             b.SetDepth(1);
             c.SetDepth(3);
         },
         {0.3f, 0.1f, 0.2f, 0.4f}},
        {"equal depths by waking", [](Panel&, Panel&, Panel&) {}, {0.1f, 0.2f, 0.3f, 0.4f}},
        {"explicit order against depth",
         [](Panel& a, Panel& b, Panel& c) {
             // The explicit order replaces a's depth as its key but is compared with the others'
             // depths on the same scale. The keys become -5 for a, 0 for b and -1 for c, so a
             // draws first in spite of its depth of 50 and c comes before b.
             a.SetDepth(50);
             a.SetRenderOrder(Panel::RenderOrder::Explicit);
             a.SetExplicitOrder(-5);
             b.SetDepth(0);
             c.SetDepth(-1);
         },
         {0.1f, 0.2f, 0.4f, 0.3f}},
    };
    for (const Case& c : cases) {
        // A new harness for each case keeps the waking order of one case's panels from affecting
        // the next.
        WidgetHarness h;
        h.WriteTestAtlas();
        Engine& engine = h.StartWidgets();
        UICamera& camera = MakeUICamera(engine, "UI Root");
        Panel& a = MakePanel(engine, camera.GetTransform(), "A", 0);
        Panel& b = MakePanel(engine, camera.GetTransform(), "B", 0);
        // C sits below B's object and still draws on its own.
        Panel& pc = MakePanel(engine, b.GetTransform(), "C", 0);
        // The widget of depth 5 is made before the one of depth -5, so the expected 0.1, 0.2 can
        // come only from sorting by depth and not from creation order.
        MakeQuad(engine, a.GetTransform(), "A2", Red(0.2f), 5);
        MakeQuad(engine, a.GetTransform(), "A1", Red(0.1f), -5);
        MakeQuad(engine, b.GetTransform(), "B1", Red(0.3f));
        MakeQuad(engine, pc.GetTransform(), "C1", Red(0.4f));
        // The keys change after the panels and widgets exist, and before the frame is recorded, so
        // the case also shows that a later change of depth or order is picked up.
        c.set(a, b, pc);
        h.Step();
        EXPECT_EQ(Reds(h.LastFrame().cameras.at(0)), c.reds) << c.what;
    }
}

// The three sprites share one object, hence one transform and one panel, and are left at equal
// depth. Waking order is then the one thing that can tell them apart.
TEST(PanelTest, WidgetsSharingAnObjectDrawInWakingOrderAsTheyComeAndGo) {
    // An object's first widget is kept apart from its others: each way of taking some out keeps the rest in order,
    // and one added afterwards comes last.
    struct Case {
        const char* what;
        // Indices into the list taken before anything is removed. The case {2, 0, 1} takes the
        // last, then the first, then the one left, so the object passes through having only a
        // middle widget.
        std::vector<std::size_t> removed;  // of the widgets 0.1, 0.2, 0.3, in this order
        std::vector<float> reds;
    };
    const Case cases[] = {
        {"none gone", {}, {0.1f, 0.2f, 0.3f, 0.4f}},
        {"the first gone", {0}, {0.2f, 0.3f, 0.4f}},
        {"the middle gone", {1}, {0.1f, 0.3f, 0.4f}},
        {"all gone", {2, 0, 1}, {0.4f}},
    };
    for (const Case& c : cases) {
        WidgetHarness h;
        h.WriteTestAtlas();
        Engine& engine = h.StartWidgets();
        UICamera& camera = MakeUICamera(engine, "UI Root");
        Panel& panel = MakePanel(engine, camera.GetTransform(), "P", 0);
        // MakeQuad brings the object with its first sprite on it; the lambda below adds the others
        // to that same object instead of making children.
        GameObject& object = MakeQuad(engine, panel.GetTransform(), "Q", Red(0.1f)).GetGameObject();
        const auto add = [&object](float red) {
            Sprite& sprite = object.AddComponent<Sprite>();
            sprite.SetDimensions(10, 10);
            sprite.SetAtlas(Resources::Load<SpriteAtlas>("UI/TestAtlas"));
            sprite.SetSpriteName("Bar");
            sprite.SetColor(Red(red));
        };
        add(0.2f);
        add(0.3f);
        h.Step();
        // This is a local copy of the pointers, so removing a sprite does not shift the indices
        // still to come. An index may appear once in a case, since its pointer dangles after the
        // removal.
        const std::vector<Sprite*> sprites = object.GetComponents<Sprite>();
        ASSERT_EQ(sprites.size(), 3u);
        for (const std::size_t index : c.removed) {
            // The immediate form takes the sprite out before the next add, so the new widget joins
            // a list that already has the gap. No frame runs between the removals and the add.
            DestroyImmediate(sprites[index]);
        }
        add(0.4f);
        h.Step();
        EXPECT_EQ(Reds(h.LastFrame().cameras.at(0)), c.reds) << c.what;
    }
}

// Widgets of equal depth may be regrouped by texture to save batches, but a widget is not moved
// across a depth. The expected reds fix the order, and the batch count shows that neighbours
// sharing a texture were really merged.
TEST(PanelTest, WidgetsOfOneDepthDrawTogetherByTextureAndDepthsKeepTheirOrder) {
    struct Quad {
        char atlas;  // 'A' or 'B', two textures
        int depth;
        float red;
    };
    struct Case {
        const char* what;
        std::vector<Quad> quads;  // in creation order
        std::vector<float> reds;
        std::size_t batches;
    };
    // In the third case depth 0 draws A then B, so depth 1 begins with its B quad: 0.4 joins 0.2
    // in one batch and 0.3 follows. That makes the batches A, B, A, three instead of the four that
    // A, B, A, B would need. In the second case the two A quads stay apart because the B quad lies
    // between them in depth.
    const Case cases[] = {
        {"alternating at one depth",
         {{'A', 0, 0.1f}, {'B', 0, 0.2f}, {'A', 0, 0.3f}, {'B', 0, 0.4f}},
         {0.1f, 0.3f, 0.2f, 0.4f},
         2},
        {"a higher depth stays on top", {{'A', 0, 0.1f}, {'B', 1, 0.2f}, {'A', 2, 0.3f}}, {0.1f, 0.2f, 0.3f}, 3},
        {"a run starts on the texture the last one ended on",
         {{'A', 0, 0.1f}, {'B', 0, 0.2f}, {'A', 1, 0.3f}, {'B', 1, 0.4f}},
         {0.1f, 0.2f, 0.4f, 0.3f},
         3},
        {"one texture in creation order", {{'A', 0, 0.1f}, {'A', 0, 0.2f}}, {0.1f, 0.2f}, 1},
    };
    for (const Case& c : cases) {
        WidgetHarness h;
        h.WriteTestAtlas();
        TextureData data;
        data.width = 8;
        data.height = 8;
        // Four bytes a pixel, 8 x 8 x 4 = 256 bytes, all 255 for opaque white.
        data.pixels.assign(8 * 8 * 4, 255);
        Texture::WritePng(h.AssetsDir() / "UI/OtherAtlas.png", data);
        // The second atlas names its sprite Bar, as the test atlas does, and covers the whole 8 x
        // 8 image. It points to its own texture, which is what stops its quads from sharing a
        // batch with those of the first.
        h.WriteAsset("UI/OtherAtlas.atlas",
                     R"({"texture": "UI/OtherAtlas", "sprites": [{"name": "Bar", "rect": [0, 0, 8, 8]}]})");
        Engine& engine = h.StartWidgets();
        UICamera& camera = MakeUICamera(engine, "UI Root");
        Panel& panel = MakePanel(engine, camera.GetTransform(), "Panel", 0);
        for (const Quad& q : c.quads) {
            Sprite& sprite = MakeQuad(engine, panel.GetTransform(), "Q", Red(q.red), q.depth);
            if (q.atlas == 'B') {
                sprite.SetAtlas(Resources::Load<SpriteAtlas>("UI/OtherAtlas"));
            }
        }
        h.Step();
        const CameraPass& pass = h.LastFrame().cameras.at(0);
        EXPECT_EQ(Reds(pass), c.reds) << c.what;
        EXPECT_EQ(pass.batches2D.size(), c.batches) << c.what;
    }
}

// The inner panel is a child of the clipped one but has no clipping of its own, so it must come
// out unclipped both in the recorded batches and in IsVisible.
TEST(PanelTest, ClippingCutsOnlyItsOwnPanelAndFollowsTheClipOffset) {
    WidgetHarness h;
    h.WriteTestAtlas();
    Engine& engine = h.StartWidgets();
    UICamera& camera = MakeUICamera(engine, "UI Root");
    Panel& list = MakePanel(engine, camera.GetTransform(), "List", 1);
    list.GetTransform().SetLocalPosition({100, 50, 0});
    list.SetClipping(Panel::Clipping::SoftClip);
    // The region is a centre and a size, not two corners: x -100..100 and y -50..50 around the
    // panel before the offset is added.
    list.SetBaseClipRegion({0, 0, 200, 100});
    list.SetClipSoftness({4, 6});
    list.SetClipOffset({10, -20});
    MakeQuad(engine, list.GetTransform(), "Row", Red(0.1f));
    Panel& inner = MakePanel(engine, list.GetTransform(), "Inner", 2);
    MakeQuad(engine, inner.GetTransform(), "Badge", Red(0.2f));
    h.Step();
    const CameraPass& pass = h.LastFrame().cameras.at(0);
    ASSERT_EQ(pass.batches2D.size(), 2u);
    EXPECT_TRUE(pass.batches2D[0].clipped);
    // The recorded rectangle is min and max corners in world units. The offset moves the region to
    // x -90..110 and y -70..30, and the panel's position of (100, 50) then gives x 10..210 and y
    // -20..80.
    EXPECT_EQ(pass.batches2D[0].clipRect, glm::vec4(10, -20, 210, 80));
    EXPECT_EQ(pass.batches2D[0].clipSoftness, glm::vec2(4, 6));
    EXPECT_FALSE(pass.batches2D[1].clipped);

    struct Probe {
        glm::vec3 world;
        bool visible;
    };
    // The points are the rectangle's centre, one just inside its top right corner, one past the
    // right edge at 210 and one below the bottom edge at -20. The second lies within the softness
    // of 4 and 6 along the edges and still counts as visible.
    for (const Probe& p : {Probe{{110, 30, 0}, true}, Probe{{209, 79, 0}, true}, Probe{{211, 30, 0}, false},
                           Probe{{110, -21, 0}, false}}) {
        EXPECT_EQ(list.IsVisible(p.world), p.visible) << p.world.x << "," << p.world.y;
        EXPECT_TRUE(inner.IsVisible(p.world));
    }
}

// A widget's panel is found from its place in the tree, so both a move of the widget and the loss
// of the panel must lead to a new search upwards. Drawing order and alpha follow the new panel.
TEST(PanelTest, AWidgetJoinsTheNearestPanelWhenReparentedOrWhenItsPanelGoes) {
    WidgetHarness h;
    h.WriteTestAtlas();
    Engine& engine = h.StartWidgets();
    UICamera& camera = MakeUICamera(engine, "UI Root");
    Panel& root = MakePanel(engine, camera.GetTransform(), "Root", 0);
    root.SetAlpha(0.5f);
    Panel& popup = MakePanel(engine, root.GetTransform(), "Popup", 10);
    popup.SetAlpha(0.5f);
    Sprite& item = MakeQuad(engine, popup.GetTransform(), "Item", Red(0.1f));
    MakeQuad(engine, root.GetTransform(), "Back", Red(0.2f));
    h.Step();
    EXPECT_EQ(item.GetPanel(), &popup);
    // The popup's depth of 10 puts its item after the root's own widget, although the item was
    // made first.
    EXPECT_EQ(Reds(h.LastFrame().cameras.at(0)), (std::vector<float>{0.2f, 0.1f}));
    // Alphas multiply down the panels.
    EXPECT_EQ(h.LastFrame().cameras.at(0).batches2D.back().vertices[0].color.a, 0.25f);
    // 0.5 x 0.5 is exact in binary floating point, so the alphas here can be compared for
    // equality.
    EXPECT_EQ(popup.FinalAlpha(), 0.25f);

    item.GetTransform().SetParent(&root.GetTransform(), false);
    // In the root panel the item now competes with Back by widget depth, and -1 puts it
    // underneath. Before the move the panels' depths decided.
    item.SetDepth(-1);
    h.Step();
    EXPECT_EQ(item.GetPanel(), &root);
    EXPECT_EQ(Reds(h.LastFrame().cameras.at(0)), (std::vector<float>{0.1f, 0.2f}));

    // A panel that goes hands its widgets to the next panel above.
    Sprite& moved = MakeQuad(engine, popup.GetTransform(), "Moved", Red(0.3f), 5);
    h.Step();
    EXPECT_EQ(moved.GetPanel(), &popup);
    // This destroys the Panel component, not its object. The object stays as the widget's parent,
    // so the search goes on through it up to the root.
    Destroy(&popup);
    h.Step(2);
    EXPECT_EQ(moved.GetPanel(), &root);
    EXPECT_EQ(Reds(h.LastFrame().cameras.at(0)), (std::vector<float>{0.1f, 0.2f, 0.3f}));
    // With the popup's factor gone, only the root's 0.5 is left.
    EXPECT_EQ(h.LastFrame().cameras.at(0).batches2D.back().vertices[0].color.a, 0.5f);
}

TEST(PanelTest, AUICameraDrawsOnlyItsPanelsAndNoRenderersAndA3DCameraNoPanels) {
    WidgetHarness h;
    h.WriteTestAtlas();
    Engine& engine = h.StartWidgets();
    GameObject& world = engine.CreateObject("Main Camera");
    Camera& main = world.AddComponent<Camera>();
    main.SetMain(true);
    // The passes come out in order of camera depth: -1 main, 1 HUD, 3 nested, 5 overlay. The
    // indices into the frame's cameras below rely on this, not on the order of creation.
    main.SetDepth(-1);
    UICamera& hud = MakeUICamera(engine, "HUD");
    hud.GetCamera().SetDepth(1);
    UICamera& overlay = MakeUICamera(engine, "Overlay", false);
    overlay.GetCamera().SetDepth(5);
    // Moving the overlay away from the origin shows that its conversions between viewport and
    // world follow the camera's position.
    overlay.GetTransform().SetPosition({0, 1000, 0});
    MakeQuad(engine, MakePanel(engine, hud.GetTransform(), "HudPanel", 0).GetTransform(), "H", Red(0.1f));
    MakeQuad(engine, MakePanel(engine, overlay.GetTransform(), "OverlayPanel", 0).GetTransform(), "O", Red(0.2f));
    // A UI camera's tree below another UI camera is that one's own.
    UICamera& nested = MakeUICamera(engine, "Nested", false);
    // The nested camera's panel is now also a descendant of the HUD. The HUD's pass must still
    // hold 0.1 alone, and 0.3 must appear in the nested camera's pass.
    nested.GetTransform().SetParent(&hud.GetTransform(), false);
    nested.GetCamera().SetDepth(3);
    MakeQuad(engine, MakePanel(engine, nested.GetTransform(), "NestedPanel", 0).GetTransform(), "N", Red(0.3f));
    MeshRenderer& rock = engine.CreateObject("Rock").AddComponent<MeshRenderer>();
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh->SetTriangles({0, 1, 2});
    rock.SetMesh(mesh);
    rock.SetSharedMaterial(std::make_shared<Material>("Stone"));
    h.Step();
    const RenderFrame& frame = h.LastFrame();
    ASSERT_EQ(frame.cameras.size(), 4u);
    EXPECT_EQ(frame.cameras[0].opaque.size(), 1u);
    EXPECT_TRUE(frame.cameras[0].batches2D.empty());
    EXPECT_EQ(Reds(frame.cameras[1]), std::vector<float>{0.1f});
    EXPECT_EQ(Reds(frame.cameras[2]), std::vector<float>{0.3f});
    EXPECT_EQ(Reds(frame.cameras[3]), std::vector<float>{0.2f});
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_TRUE(frame.cameras[i].opaque.empty());
        EXPECT_TRUE(frame.cameras[i].orthographic);
    }
    // The HUD is flagged as the main UI camera, which is kept apart from the main camera of the 3D
    // world.
    EXPECT_EQ(Camera::Main(), &main);
    // The UI camera's set-up: one unit a pixel at 1280 x 720.
    EXPECT_EQ(hud.GetCamera().OrthographicSize(), 360.0f);
    EXPECT_EQ(hud.GetCamera().NearClipPlane(), -10.0f);
    EXPECT_EQ(hud.GetCamera().FarClipPlane(), 10.0f);
    // The screen's origin is its bottom left corner and the camera looks at its centre, (640,
    // 360). So (100, -50) lands at 640 + 100 = 740 and 360 - 50 = 310.
    ExpectNear(hud.WorldToScreenPoint({100, -50, 0}), {740, 310, 0});
    ExpectNear(hud.ScreenToWorldPoint({740, 310, 0}), {100, -50, 0});
    // The top right of the viewport is half a screen from the camera: x 0 + 640 and y 1000 + 360 =
    // 1360.
    ExpectNear(overlay.ViewportToWorldPoint({1, 1, 0}), {640, 1360, 0});
    ExpectNear(overlay.WorldToViewportPoint({0, 1000, 0}), {0.5f, 0.5f, 0});
    ExpectNear(glm::vec3(hud.ViewSize(), 0), {1280, 720, 0});

    // Without its UI camera, the camera draws renderers and no panel.
    Camera& hudCamera = hud.GetCamera();
    Destroy(&hud);
    h.Step(2);
    EXPECT_TRUE(hudCamera.DrawsRenderers());
    // The camera keeps its depth of 1, so it is still the second pass, and the rock now turns up
    // there.
    EXPECT_EQ(h.LastFrame().cameras.at(1).opaque.size(), 1u);
    EXPECT_TRUE(h.LastFrame().cameras.at(1).batches2D.empty());
}

// Three things count: the flag, being enabled on an active object, and how recently that enabling
// happened. With no candidate left the answer is null.
TEST(PanelTest, TheMainUICameraIsTheFlaggedOneEnabledLast) {
    WidgetHarness h;
    Engine& engine = h.StartWidgets(false);
    UICamera& title = MakeUICamera(engine, "Title");
    UICamera& hud = MakeUICamera(engine, "HUD");
    UICamera& overlay = MakeUICamera(engine, "Overlay", false);
    struct Step {
        const char* what;
        std::function<void()> act;
        UICamera* main;
    };
    // The steps run in order on the same three cameras, and each starts from the state the one
    // before it left. They can't be reordered or dropped singly: hud going inactive yields null
    // because title was disabled one step earlier.
    const Step steps[] = {
        {"the last flagged one", [] {}, &hud},
        {"an unflagged one never",
         [&] {
             overlay.SetEnabled(false);
             overlay.SetEnabled(true);
         },
         &hud},
        {"enabled again comes last",
         [&] {
             title.SetEnabled(false);
             title.SetEnabled(true);
         },
         &title},
        {"the one before when it goes", [&] { title.SetEnabled(false); }, &hud},
        {"an inactive object is not enabled", [&] { hud.GetGameObject().SetActive(false); }, nullptr},
        {"active again", [&] { hud.GetGameObject().SetActive(true); }, &hud},
        {"the flag taken off", [&] { hud.SetMain(false); }, nullptr},
        {"flagged while enabled keeps its enabling time",
         [&] {
             hud.SetMain(true);
             title.SetEnabled(true);
         },
         &title},
    };
    for (const Step& step : steps) {
        step.act();
        // No frame runs between the change and the check, so Main has to be right as soon as the
        // setter returns.
        EXPECT_EQ(UICamera::Main(), step.main) << step.what;
    }
    // Destroying the object, unlike the steps above, is given a frame before the check. Title was
    // enabled last and so was main; hud, still flagged and enabled, takes over.
    Destroy(&title.GetGameObject());
    h.Step();
    EXPECT_EQ(UICamera::Main(), &hud);
}

TEST(PanelTest, ConstrainOffsetsKeepSmallContentInsideAndLargeContentCovering) {
    WidgetHarness h;
    Engine& engine = h.StartWidgets(false);
    UICamera& camera = MakeUICamera(engine, "UI Root");
    Panel& panel = MakePanel(engine, camera.GetTransform(), "View", 0);
    panel.SetClipping(Panel::Clipping::SoftClip);
    panel.SetBaseClipRegion({0, 0, 200, 100});  // x -100..100, y -50..50
    struct Case {
        glm::vec2 min;
        glm::vec2 max;
        glm::vec3 offset;
    };
    // On an axis where the content fits, it is pushed in by what sticks out: a left edge at -120
    // gives 20, and a right edge at 110 with a top at 70 gives -10 and -20. Where the content is
    // larger, the gap is closed instead: a top at 0 rises 50 to meet 50, and a bottom at -10 drops
    // 40 to meet -50.
    const Case cases[] = {
        {{-50, -20}, {50, 20}, {0, 0, 0}},      {{-120, -20}, {-20, 20}, {20, 0, 0}},
        {{10, 30}, {110, 70}, {-10, -20, 0}},   {{-100, -250}, {100, 50}, {0, 0, 0}},  // taller, covering
        {{-100, -300}, {100, 0}, {0, 50, 0}},    // taller, top below the view's top
        {{-100, -10}, {100, 290}, {0, -40, 0}},  // taller, bottom above the view's bottom
    };
    for (const Case& c : cases) {
        EXPECT_EQ(panel.CalculateConstrainOffset(c.min, c.max), c.offset) << c.min.x << "," << c.min.y;
    }

    // The immediate constrain: a child moves; the panel itself moves against its clip offset.
    Widget& content = MakeWidget<Widget>(engine, panel.GetTransform(), "Content", 100, 40);
    content.GetTransform().SetLocalPosition({-80, 0, 0});  // spans -130..-30
    EXPECT_TRUE(panel.ConstrainTargetToBounds(content.GetTransform()));
    // The left edge at -130 is 30 outside, so -80 becomes -50 and the content spans -100..0.
    EXPECT_EQ(content.GetTransform().LocalPosition(), glm::vec3(-50, 0, 0));
    // Nothing is left to correct, so the result is false: it tells whether a move was made.
    EXPECT_FALSE(panel.ConstrainTargetToBounds(content.GetTransform()));
    content.GetTransform().SetLocalPosition({0, 70, 0});  // spans 50..90 in y
    EXPECT_TRUE(panel.ConstrainTargetToBounds(panel.GetTransform()));
    // The content's top at 90 is 40 above the view's 50, so the panel goes down by 40. The clip
    // offset goes up by the same 40, which keeps the window in place on screen while the content
    // slides under it.
    EXPECT_EQ(panel.GetTransform().LocalPosition(), glm::vec3(0, -40, 0));
    EXPECT_EQ(panel.ClipOffset(), glm::vec2(0, 40));
    EXPECT_EQ(panel.ViewSize(), glm::vec2(200, 100));
    panel.SetClipping(Panel::Clipping::None);
    // Without clipping the base region no longer counts and the view is the whole 1280 x 720
    // screen.
    ExpectNear(glm::vec3(panel.ViewSize(), 0), {1280, 720, 0});
}

}  // namespace
}  // namespace fen::test
