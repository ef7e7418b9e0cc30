// The recorded packet: what each camera draws, in which order, and what the headless back end builds.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "RenderTestSupport.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"

namespace fen::test {
namespace {

// Builds small scenes, steps the engine and reads back the recorded packet to see which items
// reach each camera's lists and in what order. Scene changes come first and Step turns them into a
// packet, so expectations always concern the state at the last Step. Draw items name their
// material by index into the same packet, which is why this helper takes the frame along with the
// items. The texture tests also follow several packets in a row, since what is sent depends on
// what the back end already holds.
std::vector<std::string> MaterialNames(const RenderFrame& frame, const std::vector<DrawItem>& items) {
    std::vector<std::string> out;
    for (const DrawItem& item : items) {
        out.push_back(frame.materials[item.material].name + "/" + std::to_string(item.submesh));
    }
    return out;
}

TEST(FramePacketTest, CamerasInDepthOrderDrawTheirLayersAndSkipWhatIsOff) {
    RenderHarness h;
    Engine& engine = h.StartRender();
    Camera& ui = MakeCamera(engine, "UiCamera", {0, 0, -10});
    // The UI camera is created first but has the higher depth, so drawing in order of creation
    // would fail the checks below.
    ui.SetDepth(5.0f);
    ui.SetClear(ClearMode::Depth);
    ui.SetCullingMask(1u << 5);
    Camera& main = MakeCamera(engine, "Main Camera", {0, 0, -10});
    main.SetDepth(-1.0f);
    main.SetCullingMask(1u << 0);
    Camera& off = MakeCamera(engine, "Off", {0, 0, -10});
    off.SetEnabled(false);

    auto mesh = MakeMesh(2);
    auto a = MakeMaterial("A");
    auto b = MakeMaterial("B");
    MakeMeshRenderer(engine, "World", {}, mesh, {a, b});
    // The mesh has two submeshes but this renderer has one material, so only submesh 0 is drawn
    // and the UI pass holds just "B/0".
    MeshRenderer& onUi = MakeMeshRenderer(engine, "Logo", {}, mesh, {b});
    // Layer 5 matches the UI camera's mask of 1u << 5 and falls outside the main camera's mask,
    // which has bit 0 alone.
    onUi.GetGameObject().SetLayer(5);
    MakeMeshRenderer(engine, "Inactive", {}, mesh, {a}).GetGameObject().SetActive(false);
    MakeMeshRenderer(engine, "Disabled", {}, mesh, {a}).SetEnabled(false);
    h.Step();

    const RenderFrame& frame = h.LastFrame();
    // The disabled camera gets no pass at all, not an empty one.
    ASSERT_EQ(frame.cameras.size(), 2u);
    const CameraPass& first = frame.cameras[0];
    const CameraPass& second = frame.cameras[1];
    EXPECT_EQ(first.clear, ClearMode::Color);
    EXPECT_EQ(second.clear, ClearMode::Depth);
    EXPECT_EQ(first.viewport, glm::ivec4(0, 0, 1280, 720));
    // Submesh i with material i; the UI layer only for the UI camera.
    EXPECT_EQ(MaterialNames(frame, first.opaque), (std::vector<std::string>{"A/0", "B/1"}));
    EXPECT_EQ(MaterialNames(frame, second.opaque), (std::vector<std::string>{"B/0"}));
    // Both drawn renderers share one mesh, and the packet lists it once.
    ASSERT_EQ(frame.meshes.size(), 1u);
    EXPECT_EQ(frame.meshes[0].id, mesh->Id());
    EXPECT_EQ(frame.meshes[0].data, mesh->Data());
}

TEST(FramePacketTest, OpaqueItemsGroupByPairAndTransparentOnesGoBackToFront) {
    RenderHarness h;
    Engine& engine = h.StartRender();
    MakeCamera(engine, "Main Camera", {0, 0, -10});
    auto rock = MakeMesh();
    auto tree = MakeMesh();
    auto stone = MakeMaterial("Stone");
    auto leaf = MakeMaterial("Leaf");
    // Both alpha and additive blending put an item in the transparent list; the other materials
    // here go to the opaque one.
    auto glass = MakeMaterial("Glass", BlendMode::Alpha);
    auto glow = MakeMaterial("Glow", BlendMode::Additive);
    MakeMeshRenderer(engine, "R1", {0, 0, 0}, rock, {stone});
    MakeMeshRenderer(engine, "T1", {1, 0, 0}, tree, {leaf});
    MakeMeshRenderer(engine, "R2", {2, 0, 0}, rock, {stone});
    // Stone is used with a second mesh, so grouping by material alone would give two groups where
    // three are expected.
    MakeMeshRenderer(engine, "T2", {3, 0, 0}, tree, {stone});
    // Seen from z = -10 these three lie at depths 11, 30 and 15. They are made in neither drawing
    // order nor its reverse, so the expected 30, 15, 11 can only come from sorting.
    MakeMeshRenderer(engine, "Near", {0, 0, 1}, rock, {glass});
    MakeMeshRenderer(engine, "Far", {0, 0, 20}, rock, {glow});
    MakeMeshRenderer(engine, "Middle", {0, 0, 5}, tree, {glass});
    h.Step();

    const CameraPass& pass = h.LastFrame().cameras.at(0);
    ASSERT_EQ(pass.opaque.size(), 4u);
    ASSERT_EQ(pass.opaqueGroups.size(), 3u);  // (stone, rock) x2, (leaf, tree), (stone, tree)
    // The group counts must add up to the whole list, 2 + 1 + 1 = 4, so that drawing by groups
    // leaves no item out.
    std::size_t covered = 0;
    for (const DrawGroup& group : pass.opaqueGroups) {
        const DrawItem& head = pass.opaque[group.first];
        for (std::uint32_t i = group.first; i < group.first + group.count; ++i) {
            EXPECT_EQ(pass.opaque[i].mesh, head.mesh);
            EXPECT_EQ(pass.opaque[i].material, head.material);
        }
        covered += group.count;
    }
    EXPECT_EQ(covered, pass.opaque.size());
    EXPECT_EQ(MaterialNames(h.LastFrame(), pass.transparent),
              (std::vector<std::string>{"Glow/0", "Glass/0", "Glass/0"}));
    // The last two names are both "Glass/0", so only the depths show that the middle one comes
    // before the near one.
    EXPECT_GT(pass.transparent[1].depth, pass.transparent[2].depth);
}

TEST(FramePacketTest, MaterialValuesLinesLightAndProjectorsReachThePacket) {
    RenderHarness h;
    Engine& engine = h.StartRender();
    MakeCamera(engine, "Main Camera", {0, 0, -10});
    RenderSystem::Find(engine)->SetAmbientColor({0.1f, 0.2f, 0.3f});
    GameObject& sun = engine.CreateObject("LIGHT");
    // A pitch of 90 degrees turns the forward axis straight down, which gives the light direction
    // its y of -1.
    sun.GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
    sun.AddComponent<Light>().SetIntensity(0.5f);
    LineRenderer& line = engine.CreateObject("Line").AddComponent<LineRenderer>();
    line.SetPoints({{0, 0, 0}, {1, 1, 0}});
    line.SetSharedMaterial(MakeMaterial("MoveLineMaterial"));
    Projector& projector = engine.CreateObject("Range").AddComponent<Projector>();
    projector.SetSharedMaterial(MakeMaterial("Circle", BlendMode::Alpha));
    // GetMaterial gives the projector its own copy, hence "Circle (Instance)" in the packet, and
    // both values must land on that same copy.
    projector.GetMaterial()->SetFloat("_Opacity", 0.5f);
    projector.GetMaterial()->SetFloat("_MoveCirle", 2.0f);
    projector.SetIgnoreLayers(1u << 5);
    h.Step();

    const RenderFrame& frame = h.LastFrame();
    EXPECT_EQ(frame.ambient, glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_TRUE(frame.light.present);
    EXPECT_NEAR(frame.light.direction.y, -1.0f, 1e-5f);
    EXPECT_EQ(frame.light.intensity, 0.5f);
    const CameraPass& pass = frame.cameras.at(0);
    ASSERT_EQ(pass.lines.size(), 1u);
    EXPECT_EQ(pass.lines[0].points.size(), 2u);
    ASSERT_EQ(pass.decals.size(), 1u);
    EXPECT_EQ(pass.decals[0].ignoreLayers, 1u << 5);
    const FrameMaterial& circle = frame.materials[pass.decals[0].material];
    EXPECT_EQ(circle.name, "Circle (Instance)");
    // The values are listed in order of name, not in the order they were set: "_Opacity" was set
    // first but comes second.
    EXPECT_EQ(circle.floats, (std::vector<std::pair<std::string, float>>{{"_MoveCirle", 2.0f}, {"_Opacity", 0.5f}}));
}

TEST(FramePacketTest, RenderersWhollyBesideTheViewAreLeftOut) {
    RenderHarness h;
    Engine& engine = h.StartRender();
    MakeCamera(engine, "Main Camera", {0, 0, -10});  // orthographic, 6.4 x 3.6 half extents at 1280 x 720
    auto mesh = MakeMesh();                          // a unit triangle from its object's position up and right
    auto a = MakeMaterial("A");
    struct Case {
        const char* name;
        glm::vec3 position;
        bool drawn;
    };
    // The triangle reaches one unit right and up from its position, so the limits are not
    // symmetric. At x = 6.5 it starts past the right edge of 6.4, while on the left it must sit at
    // -7.5 to end at -6.5, outside -6.4. Likewise 3.7 is above 3.6, and -4.7 + 1 = -3.7 is below
    // -3.6.
    const Case cases[] = {
        {"Centre", {0, 0, 0}, true},          {"Straddling the right edge", {6.0f, 0, 0}, true},
        {"Right", {6.5f, 0, 0}, false},       {"Left", {-7.5f, 0, 0}, false},
        {"Above", {0, 3.7f, 0}, false},       {"Below", {0, -4.7f, 0}, false},
        {"Far behind it", {0, 0, 500}, true},  // depth is left to the depth test
    };
    for (const Case& c : cases) {
        MakeMeshRenderer(engine, c.name, c.position, mesh, {a});
    }
    h.Step();
    std::vector<glm::vec3> drawn;
    for (const DrawItem& item : h.LastFrame().cameras.at(0).opaque) {
        // Column 3 of the model matrix is the translation. Items are matched to cases by it, so
        // each case needs a position of its own.
        drawn.push_back(glm::vec3(item.model[3]));
    }
    for (const Case& c : cases) {
        const bool found = std::find(drawn.begin(), drawn.end(), c.position) != drawn.end();
        EXPECT_EQ(found, c.drawn) << c.name;
    }
}

TEST(FramePacketTest, ARendererWithoutMeshOrMaterialDrawsNothingAndSaysSoOnce) {
    RenderHarness h;
    Engine& engine = h.StartRender();
    MakeCamera(engine, "Main Camera", {0, 0, -10});
    MakeMeshRenderer(engine, "NoMesh", {}, nullptr, {MakeMaterial("A")});
    MakeMeshRenderer(engine, "NoMaterial", {}, MakeMesh(), {});
    // A slot that holds a null material is reported in the same words as having no slots.
    MakeMeshRenderer(engine, "NullMaterial", {}, MakeMesh(), {nullptr});
    auto sink = std::make_shared<CaptureSink>();
    Log::AddSink(sink);
    // Three frames are stepped so that a message repeated each frame would be counted three times
    // instead of once.
    h.Step(3);
    Log::RemoveSink(sink);
    EXPECT_TRUE(h.LastFrame().cameras.at(0).opaque.empty());
    EXPECT_EQ(sink->Count("NoMesh draws nothing: it has no mesh"), 1u);
    EXPECT_EQ(sink->Count("NoMaterial draws nothing: it has no material"), 1u);
    EXPECT_EQ(sink->Count("NullMaterial draws nothing: it has no material"), 1u);
}

// Notes the name of each camera it is asked about and appends one clipped quad to that camera's
// list, so a test can see both the order of the calls and where the batches end up.
class OneQuad : public BatchSource {
  public:
    void CollectBatches(const Camera& camera, RenderSystem&, std::vector<Batch2D>& out) override {
        seen.push_back(camera.Name());
        Batch2D batch;
        batch.clipped = true;
        batch.clipRect = {0, 0, 10, 10};
        batch.vertices.resize(4);
        out.push_back(batch);
    }
    std::vector<std::string> seen;
};

TEST(FramePacketTest, BatchSourceFillsEachPassInDrawingOrder) {
    RenderHarness h;
    Engine& engine = h.StartRender();
    // The cameras are created against their depth order, so the order seen by the source must come
    // from the depths.
    MakeCamera(engine, "Second", {0, 0, -10}).SetDepth(2.0f);
    MakeCamera(engine, "First", {0, 0, -10}).SetDepth(1.0f);
    OneQuad source;
    RenderSystem::Find(engine)->SetBatchSource(&source);
    h.Step();
    // The system was given a plain pointer to a local. The harness is declared before the source
    // and so outlives it, which is why the pointer is cleared before the test ends.
    RenderSystem::Find(engine)->SetBatchSource(nullptr);
    EXPECT_EQ(source.seen, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(h.LastFrame().cameras.at(1).batches2D.size(), 1u);
    EXPECT_TRUE(h.LastFrame().cameras.at(1).batches2D[0].clipped);
}

TEST(FramePacketTest, HeadlessBuildsNoPacketButKeepsTheState) {
    EngineHarness h;
    Engine& engine = h.Start();
    RenderSystem& system = RenderSystem::Install(engine);
    MakeCamera(engine, "Main Camera", {0, 0, -10});
    // A renderer without a mesh is reported when a packet is built, so the silence checked below
    // shows that headless frames do not even look for things to draw.
    MakeMeshRenderer(engine, "NoMesh", {}, nullptr, {});
    auto sink = std::make_shared<CaptureSink>();
    Log::AddSink(sink);
    h.Step(2);
    Log::RemoveSink(sink);
    EXPECT_TRUE(system.LastFrame().cameras.empty());
    EXPECT_FALSE(sink->Contains("draws nothing"));
}

// A screenshot goes with the next packet only; headless nothing is drawn, so the request is refused and said.
TEST(FramePacketTest, ScreenshotRequestsGoWithOnePacketAndHeadlessOnesAreRefused) {
    RenderHarness recorded;
    RenderSystem& system = RenderSystem::Install(recorded.StartRender());
    EXPECT_TRUE(system.RequestScreenshot("a.png"));
    // Two requests before one step must both travel with that packet, in the order they were made.
    EXPECT_TRUE(system.RequestScreenshot("b.png"));
    recorded.Step();
    EXPECT_EQ(recorded.LastFrame().screenshots, (std::vector<std::string>{"a.png", "b.png"}));
    // The second step shows that the list was emptied once it had been sent; otherwise every later
    // frame would write the files again.
    recorded.Step();
    EXPECT_TRUE(recorded.LastFrame().screenshots.empty());

    EngineHarness headless;
    RenderSystem& quiet = RenderSystem::Install(headless.Start());
    // Capturing starts after the set-up, so the single record expected below can only be the
    // refusal.
    ScopedLogCapture capture;
    EXPECT_FALSE(quiet.RequestScreenshot("c.png"));
    ASSERT_EQ(capture->Records().size(), 1u);
    EXPECT_EQ(capture->Records()[0].level, LogLevel::Warning);
    // With a start position of 0, rfind can match only at the beginning, so this tests for a
    // prefix.
    EXPECT_EQ(capture->Records()[0].text.rfind("PLATFORM, ", 0), 0u);
    EXPECT_NE(capture->Records()[0].text.find("c.png"), std::string::npos);
}

// A recording back end that says it holds the textures it is told to.
class HoldingBackend : public RecordingRenderBackend {
  public:
    // The test fills the set by hand and thereby chooses the frame from which a texture counts as
    // held.
    bool HoldsTexture(std::uint64_t id) const override { return held.contains(id); }
    std::set<std::uint64_t> held;
};

std::shared_ptr<Texture> MakeTexture(int width, int height, bool editable = false) {
    TextureData data;
    data.width = width;
    data.height = height;
    // Four bytes a pixel, all 7, so a 4 by 2 texture has 32 bytes and a later edit to another
    // value can be told apart.
    data.pixels.assign(static_cast<std::size_t>(width * height * 4), 7);
    return std::make_shared<Texture>("T", std::move(data), editable);
}

// A texture drawn is listed whole until the back end holds it, then with its size alone and no pixels kept; one
// uploaded ahead goes one a frame and drops its pixels as soon as it is held; an editable one keeps them.
TEST(FramePacketTest, TexturesTheBackEndHoldsDropTheirPixelsAndAheadOnesGoOneAFrame) {
    EngineHarness h;
    EngineOptions options;
    auto owned = std::make_unique<HoldingBackend>();
    // The reference is taken before ownership moves into the options; the move hands over the
    // pointer, not the object, so it still refers to the back end in use.
    HoldingBackend& backend = *owned;
    options.render = std::move(owned);
    Engine& engine = h.Start(std::move(options));
    RenderSystem& render = RenderSystem::Install(engine);
    MakeCamera(engine, "Main Camera", {0, 0, -10});
    auto drawn = MakeTexture(4, 2);
    auto material = MakeMaterial("Painted");
    material->SetTexture(drawn);
    MeshRenderer& renderer = engine.CreateObject("Box").AddComponent<MeshRenderer>();
    renderer.SetMesh(MakeMesh());
    renderer.SetSharedMaterial(material);
    h.Step();
    // Looks in the newest packet at each call, so the same lookup serves after every Step.
    auto listed = [&](std::uint64_t id) -> const FrameTexture& {
        const auto& textures = backend.Last()->textures;
        const auto it = std::find_if(textures.begin(), textures.end(), [id](const auto& t) { return t.id == id; });
        EXPECT_NE(it, textures.end());
        return *it;
    };
    EXPECT_EQ(listed(drawn->Id()).data->pixels.size(), 32u);
    // The texture becomes held only after a packet has carried its pixels, so it is the next Step
    // that may drop them.
    backend.held.insert(drawn->Id());
    h.Step();
    EXPECT_FALSE(drawn->HasPixels());
    EXPECT_EQ(drawn->Width(), 4);
    EXPECT_EQ(listed(drawn->Id()).data->height, 2);
    EXPECT_TRUE(listed(drawn->Id()).data->pixels.empty());

    auto first = MakeTexture(2, 2);
    auto second = MakeTexture(2, 2);
    auto editable = MakeTexture(2, 2, true);
    // The first texture is queued twice but must be sent once; a duplicate entry would show up in
    // the uploads of a later frame.
    for (const auto& texture : {first, second, editable, first}) {
        render.UploadAhead(texture);
    }
    // The uploads listed, each with whether its pixels came along.
    auto uploads = [&] {
        std::vector<std::pair<std::uint64_t, bool>> ids;
        for (const FrameTexture& t : backend.Last()->uploads) {
            ids.emplace_back(t.id, !t.data->pixels.empty());
        }
        return ids;
    };
    using Uploads = std::vector<std::pair<std::uint64_t, bool>>;
    // Three textures are waiting, yet one goes out per frame. The frames run: first with pixels;
    // first by size and second with pixels; second by size and the editable one with pixels; then
    // nothing.
    h.Step();
    EXPECT_EQ(uploads(), (Uploads{{first->Id(), true}}));
    backend.held.insert(first->Id());
    h.Step();
    // Once held, listed a last time with its size alone, so the back end keeps its copy while the texture lives.
    EXPECT_FALSE(first->HasPixels());
    EXPECT_EQ(uploads(), (Uploads{{first->Id(), false}, {second->Id(), true}}));
    backend.held.insert(second->Id());
    // Holding the editable texture makes no difference to its pixels: they are sent and kept,
    // since later edits need them. It also gets no closing entry with its size alone.
    backend.held.insert(editable->Id());
    h.Step();
    EXPECT_EQ(uploads(), (Uploads{{second->Id(), false}, {editable->Id(), true}}));
    EXPECT_FALSE(second->HasPixels());
    EXPECT_TRUE(editable->HasPixels());
    h.Step();
    EXPECT_TRUE(uploads().empty());
}

// A texture changed in place is listed with its revision and the rows changed since the revision last listed (all
// changes between two packets as one band); a packet still holding the old pixels keeps them unchanged.
TEST(FramePacketTest, ATextureChangedInPlaceListsTheRowsChangedSinceItsLastPacket) {
    RenderHarness h;
    Engine& engine = h.StartRender();
    MakeCamera(engine, "Main Camera", {0, 0, -10});
    auto texture = MakeTexture(4, 16, true);
    auto material = MakeMaterial("Painted");
    material->SetTexture(texture);
    MeshRenderer& renderer = engine.CreateObject("Box").AddComponent<MeshRenderer>();
    renderer.SetMesh(MakeMesh());
    renderer.SetSharedMaterial(material);
    h.Step();
    // A since of 0 means that no earlier revision is assumed and the whole texture goes.
    EXPECT_EQ(h.LastFrame().textures.at(0).revision, 1u);
    EXPECT_EQ(h.LastFrame().textures.at(0).since, 0u);

    // The recorded packet shares the pixels: the change goes to a copy.
    const std::shared_ptr<const TextureData> recorded = h.LastFrame().textures.at(0).data;
    // A row is 4 pixels of 4 bytes, so 4 * 4 * 3 is the first byte of row 3.
    texture->EditPixels().pixels[4 * 4 * 3] = 200;
    texture->RowsChanged(3, 1);
    texture->EditPixels().pixels[4 * 4 * 9] = 201;
    // Marks rows 9 and 10. Joined with row 3, the band runs from 3 to 10, which is 8 rows and
    // takes in the untouched rows between them.
    texture->RowsChanged(9, 2);
    EXPECT_EQ(recorded->pixels[4 * 4 * 3], 7);
    h.Step();
    const FrameTexture& changed = h.LastFrame().textures.at(0);
    // Each RowsChanged call raises the revision by one, so two calls take it from 1 to 3, while
    // since stays at the 1 that was last listed.
    EXPECT_EQ(changed.revision, 3u);
    EXPECT_EQ(changed.since, 1u);
    EXPECT_EQ(changed.firstChangedRow, 3);
    EXPECT_EQ(changed.changedRows, 8);
    EXPECT_EQ(changed.data->pixels[4 * 4 * 9], 201);
    h.Step();
    // With nothing changed, since catches up with the revision and the band is empty, so no rows
    // need to be copied again.
    EXPECT_EQ(h.LastFrame().textures.at(0).since, 3u);
    EXPECT_EQ(h.LastFrame().textures.at(0).changedRows, 0);

    // Older than the changes kept: the rows are not known, so the whole texture goes.
    for (int i = 0; i < 40; ++i) {
        // Reporting rows counts as a change even when no pixel was edited. Forty reports are more
        // than the texture remembers, so revision 3 drops out of its record.
        texture->RowsChanged(i % 16, 1);
    }
    EXPECT_FALSE(texture->ChangedRowsSince(3).has_value());
    h.Step();
    EXPECT_EQ(h.LastFrame().textures.at(0).since, 0u);
}

}  // namespace
}  // namespace fen::test
