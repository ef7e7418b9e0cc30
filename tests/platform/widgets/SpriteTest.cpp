// Sprites from a tiny atlas of the tests' own: simple, sliced and filled quads, clamped fill amounts, unknown names;
// anchors; layout fields of the wrong type.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "WidgetTestSupport.h"
#include "platform/core/Log.h"
#include "platform/resources/Template.h"
#include "platform/widgets/Anchor.h"
#include "platform/widgets/Typewriter.h"

namespace fen::test {
namespace {

// The quads as (min x, min y, max x, max y) boxes.
std::vector<glm::vec4> Boxes(const std::vector<Vertex2D>& v) {
    // Reduces each group of four vertices to its bounding box, so the checks do not depend on the
    // order in which a quad's corners were written. The price is that a slanted quad and an
    // upright one can give the same box; where that matters a test looks at the vertices
    // themselves.
    std::vector<glm::vec4> out;
    // Adding 3 on the left rather than subtracting it from the size keeps the unsigned arithmetic
    // from wrapping on an empty list. A trailing group of fewer than four vertices is skipped.
    for (std::size_t i = 0; i + 3 < v.size(); i += 4) {
        glm::vec2 lo = v[i].position;
        glm::vec2 hi = v[i].position;
        for (std::size_t k = 1; k < 4; ++k) {
            lo = glm::min(lo, v[i + k].position);
            hi = glm::max(hi, v[i + k].position);
        }
        out.push_back({lo.x, lo.y, hi.x, hi.y});
    }
    return out;
}

// Compares box by box in the given order, so the expected lists also fix the order in which quads
// are drawn.
void ExpectBoxes(const std::vector<glm::vec4>& got, const std::vector<glm::vec4>& expected) {
    // A failed ASSERT returns from this helper only, and the calling test goes on. It has to come
    // before the loop, which would otherwise index past the end of a shorter expected list.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        // The length is taken over the four-component difference, so the tolerance covers the
        // combined error of all four edges and not each edge alone.
        EXPECT_LT(glm::length(got[i] - expected[i]), 1e-3f) << "quad " << i;
    }
}

// One camera, one panel and one 100 x 40 sprite showing "Box", ready to draw. The sprite pointer
// does not own anything: the component belongs to an object of the harness's engine and is usable
// only while the scene lives.
struct SpriteScene {
    WidgetHarness h;
    Sprite* sprite = nullptr;

    SpriteScene() {
        // The atlas files have to be on disk before Resources::Load asks for them further down.
        h.WriteTestAtlas();
        Engine& engine = h.StartWidgets();
        UICamera& camera = MakeUICamera(engine, "UI Root");
        Panel& panel = MakePanel(engine, camera.GetTransform(), "Panel", 0);
        sprite = &MakeWidget<Sprite>(engine, panel.GetTransform(), "Gauge", 100, 40);
        // With the pivot at the bottom left the sprite spans (0, 0) to (width, height), so
        // expected boxes can be written as plain distances from that corner.
        sprite->SetPivot(Widget::PivotPoint::BottomLeft);
        sprite->SetAtlas(Resources::Load<SpriteAtlas>("UI/TestAtlas"));
        sprite->SetSpriteName("Box");
    }
    // Runs one frame and returns a copy of what it drew, so each call also moves the engine on.
    // Only the first batch of the first camera is read, which is enough for a scene with a single
    // sprite. No batch at all comes back as an empty list, so a sprite that draws nothing can be
    // checked like the others.
    std::vector<Vertex2D> Drawn() {
        h.Step();
        const CameraPass& pass = h.LastFrame().cameras.at(0);
        return pass.batches2D.empty() ? std::vector<Vertex2D>{} : pass.batches2D[0].vertices;
    }
};

TEST(SpriteTest, FillAmountsAreClampedAndFillEachDirection) {
    // NaN compares unequal to everything, itself included, so the equality check on the kept
    // amount could not pass if the value went through unchanged.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Sprite::FillDirection direction;
        float amount;
        // What FillAmount() reports after the setter: amounts above 1 become 1, while negative
        // ones and NaN become 0.
        float kept;
        std::vector<glm::vec4> boxes;
    };
    // For the 100 x 40 sprite a horizontal 0.25 covers 100 * 0.25 = 25 units and a vertical 0.5
    // covers 40 * 0.5 = 20. Radial quads meet at the centre (50, 20). The last case is a sixteenth
    // of a turn, 22.5 degrees: the angle is taken as on a square and then stretched to the sprite,
    // so the edge is met at 50 + 50 * tan(22.5) = 70.7107. Measured in the real rectangle it would
    // be at 50 + 20 * 0.4142 = 58.28.
    const Case cases[] = {
        {Sprite::FillDirection::Horizontal, 0.25f, 0.25f, {{0, 0, 25, 40}}},
        {Sprite::FillDirection::Horizontal, 1.5f, 1.0f, {{0, 0, 100, 40}}},
        {Sprite::FillDirection::Horizontal, -2.0f, 0.0f, {}},
        {Sprite::FillDirection::Horizontal, nan, 0.0f, {}},
        {Sprite::FillDirection::Vertical, 0.5f, 0.5f, {{0, 0, 100, 20}}},
        // Radial: clockwise from the top, one quad a quarter.
        {Sprite::FillDirection::Radial360, 0.25f, 0.25f, {{50, 20, 100, 40}}},
        {Sprite::FillDirection::Radial360, 0.5f, 0.5f, {{50, 20, 100, 40}, {50, 0, 100, 20}}},
        {Sprite::FillDirection::Radial360,
         1.0f,
         1.0f,
         {{50, 20, 100, 40}, {50, 0, 100, 20}, {0, 0, 50, 20}, {0, 20, 50, 40}}},
        {Sprite::FillDirection::Radial360, 0.0625f, 0.0625f, {{50, 20, 70.7107f, 40}}},
    };
    for (const Case& c : cases) {
        // A new scene for each case, so neither the fill settings nor the drawn frame of one case
        // can reach the next.
        SpriteScene scene;
        scene.sprite->SetType(Sprite::Type::Filled);
        scene.sprite->SetFillDirection(c.direction);
        scene.sprite->SetFillAmount(c.amount);
        // Exact equality is intended: the valid amounts in the table must be kept as given, and
        // the others must become exactly 0 or 1.
        EXPECT_EQ(scene.sprite->FillAmount(), c.kept) << c.amount;
        ExpectBoxes(Boxes(scene.Drawn()), c.boxes);
    }
    // An eighth of the way round stops on the top edge at the corner.
    SpriteScene eighth;
    eighth.sprite->SetType(Sprite::Type::Filled);
    eighth.sprite->SetFillDirection(Sprite::FillDirection::Radial360);
    eighth.sprite->SetFillAmount(0.125f);
    // The raw vertices are needed here. The box around an eighth is (50, 20) to (100, 40), the
    // same as around a full quarter, so Boxes could not tell the two apart.
    const std::vector<Vertex2D> v = eighth.Drawn();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_LT(glm::length(v[1].position - glm::vec2(100, 40)), 1e-3f);
    // Texture coordinates follow the positions across the sprite's rectangle (0..0.5 of the texture).
    EXPECT_LT(glm::length(v[1].uv - glm::vec2(0.5f, 0.5f)), 1e-4f);
    // The first vertex is the pivot of the sweep, the centre of the sprite, and half of the 0..0.5
    // span is 0.25 on both axes.
    EXPECT_EQ(v[0].uv, glm::vec2(0.25f, 0.25f));
}

TEST(SpriteTest, SlicedKeepsTheBordersAndSimpleStretches) {
    struct Case {
        Sprite::Type type;
        int width;
        int height;
        std::vector<glm::vec4> boxes;
    };
    // "Box" has a border of 2 on each side, so at 100 x 40 the middle column runs from 2 to 98 and
    // the middle row from 2 to 38. The nine quads come row by row from the bottom, left to right.
    // At width 2 the two borders would need 4 units, so each is halved to 1; the zero-width middle
    // column is left out, which leaves 3 rows of 2 quads, while the rows keep their full 2-unit
    // borders.
    const Case cases[] = {
        {Sprite::Type::Simple, 100, 40, {{0, 0, 100, 40}}},
        {Sprite::Type::Sliced,
         100,
         40,
         {{0, 0, 2, 2},
          {2, 0, 98, 2},
          {98, 0, 100, 2},
          {0, 2, 2, 38},
          {2, 2, 98, 38},
          {98, 2, 100, 38},
          {0, 38, 2, 40},
          {2, 38, 98, 40},
          {98, 38, 100, 40}}},
        // Narrower than both borders: they shrink and the middle column goes.
        {Sprite::Type::Sliced,
         2,
         40,
         {{0, 0, 1, 2}, {1, 0, 2, 2}, {0, 2, 1, 38}, {1, 2, 2, 38}, {0, 38, 1, 40}, {1, 38, 2, 40}}},
    };
    for (const Case& c : cases) {
        SpriteScene scene;
        scene.sprite->SetType(c.type);
        // Overrides the 100 x 40 the scene was built with, and has to come before Drawn(), which
        // runs the frame that is checked.
        scene.sprite->SetDimensions(c.width, c.height);
        const std::vector<Vertex2D> v = scene.Drawn();
        ExpectBoxes(Boxes(v), c.boxes);
        // Only the wide case is checked, where the corner quad is 2 x 2 units for 2 x 2 texels.
        // Vertices 0 and 2 are opposite corners of that first quad, so the pair gives its whole
        // texture rectangle.
        if (c.type == Sprite::Type::Sliced && c.width == 100) {
            // The corner keeps its 2 texels of the 16-texel texture.
            EXPECT_EQ(v[0].uv, glm::vec2(0, 0));
            EXPECT_EQ(v[2].uv, glm::vec2(2 / 16.0f, 2 / 16.0f));
        }
    }
}

TEST(SpriteTest, AnUnknownNameIsLoggedOncePerAtlasAndNameAndDrawsNothing) {
    SpriteScene scene;
    // The sink is added after the scene is built, so it records only what the name changes and the
    // frames below log.
    auto sink = std::make_shared<CaptureSink>();
    Log::AddSink(sink);
    scene.sprite->SetSpriteName("Missing");
    const std::vector<Vertex2D> drawn = scene.Drawn();
    // A second sprite on the same object with the same atlas and the same bad name: the message
    // must not be repeated for it, so the record of what was logged cannot be kept per sprite.
    // "Gone" then shows that a new name in the same atlas still gets its own message.
    Sprite& other = scene.sprite->GetGameObject().AddComponent<Sprite>();
    other.SetAtlas(scene.sprite->Atlas());
    other.SetSpriteName("Missing");
    other.SetSpriteName("Gone");
    // Further frames give both sprites the chance to look up their names again, and the counts
    // must still be 1 afterwards.
    scene.h.Step(2);
    Log::RemoveSink(sink);
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(sink->Count("Sprite \"Missing\" is not in atlas UI/TestAtlas"), 1u);
    EXPECT_EQ(sink->Count("Sprite \"Gone\" is not in atlas UI/TestAtlas"), 1u);
    EXPECT_TRUE(scene.h.LastFrame().cameras.at(0).batches2D.empty());
}

// Each case makes a new child of the camera, lets a frame pass and reads where the anchor put it.
TEST(SpriteTest, AnchorsHoldTheCornersOfTheCameraView) {
    WidgetHarness h;
    // No recording back end is needed because only transforms are read. LastFrame() must not be
    // called in this test, as there is no back end for it to ask.
    Engine& engine = h.StartWidgets(false);
    UICamera& camera = MakeUICamera(engine, "HUD");
    // Moves the view off the origin, so an anchor that placed its object around the world's origin
    // would miss by 1000.
    camera.GetTransform().SetPosition({0, 1000, 0});
    struct Case {
        Anchor::Side side;
        glm::vec2 offset;
        glm::vec2 at;  // relative to the camera
    };
    // The view is 1280 x 720 units, so its edges lie 640 and 360 from the centre. Top left with
    // (10, -10) gives -640 + 10 = -630 and 360 - 10 = 350; bottom right with (-20, 5) gives 620
    // and -355. Offsets are added with their signs and are not mirrored toward the inside.
    const Case cases[] = {
        {Anchor::Side::TopLeft, {10, -10}, {-630, 350}},
        {Anchor::Side::Top, {0, 0}, {0, 360}},
        {Anchor::Side::BottomRight, {-20, 5}, {620, -355}},
        {Anchor::Side::Center, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        GameObject& corner = engine.CreateObject("Corner");
        corner.GetTransform().SetParent(&camera.GetTransform(), false);
        Anchor& anchor = corner.AddComponent<Anchor>();
        anchor.SetSide(c.side);
        anchor.SetOffset(c.offset);
        h.Step();
        const glm::vec3 at = corner.GetTransform().Position() - glm::vec3(0, 1000, 0);
        EXPECT_LT(glm::length(glm::vec2(at) - c.at), 1e-2f) << static_cast<int>(c.side);
    }
    // A wider window moves the side groups out with it.
    engine.GetApp().SetResolution(1600, 720, false);
    GameObject& right = engine.CreateObject("Right");
    right.GetTransform().SetParent(&camera.GetTransform(), false);
    right.AddComponent<Anchor>().SetSide(Anchor::Side::Right);
    h.Step();
    // The height stays at 720, so the scale is unchanged and the right edge is at 1600 / 2 = 800
    // instead of 640. The local position is relative to the camera, which takes the camera's
    // height of 1000 out of the sum.
    EXPECT_NEAR(right.GetTransform().LocalPosition().x, 800.0f, 1e-2f);
}

TEST(SpriteTest, AFieldOfTheWrongTypeIsLoggedWithLayoutPathAndFieldAndKeepsItsDefault) {
    WidgetHarness h;
    h.WriteTestAtlas();
    // Holds five bad values in four components: a word for depth, fontSize and fillAmount, an
    // alignment name that is not known, and a typing speed of 0. Good fields stand next to them,
    // so the test can show that one bad field does not stop its neighbours from being read.
    h.WriteAsset("UI/Prefab/UITest.json", R"({"name": "UITest", "components": [{"type": "UICamera", "main": true},
        {"type": "Panel", "depth": "high", "alpha": 0.5}],
        "children": [{"name": "ROOT", "children": [{"name": "LBTitle", "components": [
            {"type": "Label", "text": "Title", "fontSize": "big", "width": 300, "alignment": "Middle"},
            {"type": "Typewriter", "charsPerSecond": 0}]},
          {"name": "SPBack", "components": [{"type": "Sprite", "atlas": "UI/TestAtlas", "sprite": "Box",
            "spriteType": "Sliced", "fillAmount": "full", "color": [1, 0, 0]}]},
          {"name": "TEX", "components": [{"type": "TextureQuad", "texture": "UI/TestAtlas", "uvRect": [0, 0, 0.5, 1]},
            {"type": "Anchor", "side": "TopLeft", "offset": [10, -10]}]},
          {"name": "COLL", "components": [{"type": "Widget", "width": 30, "height": 20, "pivot": [0, 1]}]}]}]})");
    // Forty extra numeric fields, each starting with a comma so that the string can be appended
    // straight after the last real field of the second layout.
    std::string notes;
    for (int i = 0; i < 40; ++i) {
        notes += ", \"note" + std::to_string(i) + "\": " + std::to_string(i);
    }
    h.WriteAsset("UI/Prefab/UIWide.json", R"({"name": "UIWide", "components": [{"type": "Widget", "width": 40,
        "height": "tall", "pivot": "Center")" +
                                              notes + "}]}");
    Engine& engine = h.StartWidgets();
    auto sink = std::make_shared<CaptureSink>();
    Log::AddSink(sink);
    // Both loading and instantiating happen while the sink is attached, so a message from either
    // step is captured.
    GameObject* root = Instantiate(Resources::Load<Template>("UI/Prefab/UITest"));
    Log::RemoveSink(sink);
    (void)engine;
    ASSERT_NE(root, nullptr);
    const std::vector<std::string> lines = sink->Texts();
    // Four lines for five bad values, because the label's two are joined in one line: messages are
    // collected per component.
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_TRUE(sink->Contains("UI/Prefab/UITest"));
    EXPECT_TRUE(sink->Contains("at UITest: field \"depth\""));
    EXPECT_TRUE(
        sink->Contains("at UITest/ROOT/LBTitle: field \"fontSize\": \"fontSize\" is not a number, "
                       "default kept; field \"alignment\""));
    EXPECT_TRUE(sink->Contains("field \"charsPerSecond\""));
    EXPECT_TRUE(sink->Contains("at UITest/ROOT/SPBack: field \"fillAmount\""));

    Panel* panel = root->GetComponent<Panel>();
    EXPECT_EQ(panel->Depth(), 0);
    EXPECT_EQ(panel->Alpha(), 0.5f);
    Label* title = root->GetTransform().Find("ROOT/LBTitle")->GetGameObject().GetComponent<Label>();
    EXPECT_EQ(title->Text(), "Title");
    // The default is read from Label itself, so changing it there does not break this check.
    EXPECT_EQ(title->FontSize(), Label::kDefaultFontSize);
    EXPECT_EQ(title->Width(), 300);
    EXPECT_EQ(title->Alignment(), TextAlignment::Left);
    Sprite* back = root->GetTransform().Find("ROOT/SPBack")->GetGameObject().GetComponent<Sprite>();
    EXPECT_EQ(back->GetType(), Sprite::Type::Sliced);
    EXPECT_EQ(back->FillAmount(), 1.0f);
    // The layout gives three numbers for the colour; the missing alpha becomes 1.
    EXPECT_EQ(back->Color(), glm::vec4(1, 0, 0, 1));
    // A non-null Info means the name "Box" was found in the atlas, so both fields arrived and were
    // resolved together.
    EXPECT_NE(back->Info(), nullptr);
    EXPECT_EQ(UICamera::Main(), root->GetComponent<UICamera>());
    // Every other type reads its fields from a layout too.
    GameObject& tex = root->GetTransform().Find("ROOT/TEX")->GetGameObject();
    EXPECT_NE(tex.GetComponent<TextureQuad>()->GetTexture(), nullptr);
    EXPECT_EQ(tex.GetComponent<TextureQuad>()->UvRect(), glm::vec4(0, 0, 0.5f, 1));
    EXPECT_EQ(tex.GetComponent<Anchor>()->GetSide(), Anchor::Side::TopLeft);
    const Widget* coll = root->GetTransform().Find("ROOT/COLL")->GetGameObject().GetComponent<Widget>();
    EXPECT_EQ(coll->Width(), 30);
    EXPECT_EQ(coll->Pivot(), glm::vec2(0, 1));
    // The title's typewriter shows nothing yet; finished, its glyphs come first, then the sprite and the texture
    // quad share the atlas's texture in one batch.
    h.Step();
    EXPECT_EQ(h.LastFrame().cameras.at(0).batches2D.size(), 1u);
    title->GetGameObject().GetComponent<Typewriter>()->Finish();
    h.Step();
    const CameraPass& pass = h.LastFrame().cameras.at(0);
    ASSERT_EQ(pass.batches2D.size(), 2u);
    // The sliced sprite gives 9 quads and the texture quad 1, so the shared batch holds 9 * 4 + 4
    // = 40 vertices.
    EXPECT_EQ(pass.batches2D[1].vertices.size(), 9u * 4 + 4);
    EXPECT_LT(glm::length(tex.GetTransform().Position() - glm::vec3(-630, 350, 0)), 1e-2f);

    // An entry with far more fields than a component reads gives the same outcome.
    Log::AddSink(sink);
    GameObject* wide = Instantiate(Resources::Load<Template>("UI/Prefab/UIWide"));
    Log::RemoveSink(sink);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->GetComponent<Widget>()->Width(), 40);
    EXPECT_EQ(wide->GetComponent<Widget>()->Pivot(), glm::vec2(0.5f, 0.5f));
    EXPECT_TRUE(sink->Contains("at UIWide: field \"height\": \"height\" is not a number, default kept"));
}

}  // namespace
}  // namespace fen::test
