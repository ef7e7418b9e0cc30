// Draws two known scenes in a 1280 x 720 window and writes them as PNG files for the screenshot test, with the
// screen points the test looks at. Run under a display (the test runs it on an Xvfb server of its own).
//   fen_screenshot_scene OUT_DIR            writes OUT_DIR/ortho.png, OUT_DIR/perspective.png, OUT_DIR/points.txt
//   fen_screenshot_scene --broken-shader    exits 0 when a shader that cannot compile is refused with its log
//   fen_screenshot_scene --uploads OUT_DIR  writes packets drawn straight: OUT_DIR/rows.png (a texture changed in
//     place, its changed rows uploaded), whole.png (the same pixels under a new id), kept.png (whole.png's frame
//     drawn twice more, the last from its kept picture) and changed.png (then one vertex changed)
//   fen_screenshot_scene --layers OUT_DIR   writes a lit square over a translucent one partly behind it:
//     drawn.png (drawn once), kept.png (the same frame a third time, its opaque layer from the kept copy),
//     moved.png (the opaque square moved), tinted.png (then its material's colour changed), and alone.png and
//     alone_kept.png (the opaque square alone, drawn once and kept)
//   fen_screenshot_scene --runs OUT_DIR     writes a lit ground over the whole screen with a square moving over it
//     and a tilted sheet, remade each frame, showing through the ground on its right: drawn.png (drawn first) and
//     kept.png (the same frame after two others, its ground from the kept copy)
//   fen_screenshot_scene --discs OUT_DIR    writes the runs' scene under a projector whose disc grows past its
//     footprint and back: drawn.png (drawn first) and kept.png (the same frame after three others)
//   fen_screenshot_scene --overlays OUT_DIR writes that scene under a pass of 2D quads, one moving, one of a
//     texture changed in place and back, and an opaque panel over the sheet: drawn.png (drawn first) and kept.png
//     (the same frame after three others)
//   fen_screenshot_scene --one-colour OUT_DIR writes large quads over texels of one colour: runs.png (the texture's
//     runs of one colour known) and sampled.png (the same pixels without them), then tall quads over a gradient of
//     rows, bands.png and bands_sampled.png alike, and draws.txt (the draw calls of each)
//   fen_screenshot_scene --gradient-cover OUT_DIR writes the runs' scene under a new cover over a gradient of rows
//     with quads over the gradient on it, painted into the cover's picture: rows.png (the texture's runs known),
//     rows_sampled.png (the same pixels without them) and draws.txt (the draw calls of each)
// Exit codes: 0 done, 1 a step failed (said on standard error), 2 no window.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SdlWindow.h"
#include "platform/render/Texture.h"
#include "support/EngineHarness.h"

namespace {

using namespace fen;

// A w x h quad in the xy plane facing -z (towards a camera behind it).
std::shared_ptr<Mesh> MakeQuad(float w, float h) {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{-w / 2, -h / 2, 0}, {-w / 2, h / 2, 0}, {w / 2, h / 2, 0}, {w / 2, -h / 2, 0}});
    mesh->SetUvs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    mesh->RecalculateNormals();
    return mesh;
}

// A flat w x d plane at y 0 facing up.
std::shared_ptr<Mesh> MakeGround(float w, float d) {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{-w / 2, 0, -d / 2}, {-w / 2, 0, d / 2}, {w / 2, 0, d / 2}, {w / 2, 0, -d / 2}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    mesh->RecalculateNormals();
    return mesh;
}

// A cube of side s about the origin, four vertices per face so each face keeps its own normal.
std::shared_ptr<Mesh> MakeCube(float s) {
    const float h = s / 2;
    std::vector<glm::vec3> positions;
    std::vector<std::uint32_t> indices;
    // Each face: its normal and two axes along it, chosen so (b - a) x (c - a) points outward.
    const glm::vec3 faces[6][3] = {{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                                   {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                   {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    for (const auto& face : faces) {
        const glm::vec3 n = face[0] * h;
        const glm::vec3 u = face[1] * h;
        const glm::vec3 v = face[2] * h;
        const auto base = static_cast<std::uint32_t>(positions.size());
        positions.insert(positions.end(), {n - u - v, n + u - v, n + u + v, n - u + v});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(positions));
    mesh->SetTriangles(std::move(indices));
    mesh->RecalculateNormals();
    return mesh;
}

std::shared_ptr<Material> MakeMaterial(ShaderKind shader, glm::vec4 color, BlendMode blend = BlendMode::Opaque) {
    auto material = std::make_shared<Material>("Test");
    material->SetShader(shader);
    material->SetColor(color);
    material->SetBlend(blend);
    return material;
}

GameObject& MakeObject(Engine& engine, const std::string& name, GameObject& parent, glm::vec3 position) {
    GameObject& object = engine.CreateObject(name);
    object.GetTransform().SetParent(&parent.GetTransform());
    object.GetTransform().SetPosition(position);
    return object;
}

MeshRenderer& AddMesh(Engine& engine, const std::string& name, GameObject& parent, glm::vec3 position,
                      std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    GameObject& object = MakeObject(engine, name, parent, position);
    MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
    renderer.SetMesh(std::move(mesh));
    renderer.SetSharedMaterial(std::move(material));
    return renderer;
}

// The UI camera's one batch: a cyan quad half cut away by its clip rectangle.
class ClippedBatch : public BatchSource {
  public:
    explicit ClippedBatch(const Camera* camera) : m_camera(camera) {}
    void CollectBatches(const Camera& camera, RenderSystem&, std::vector<Batch2D>& out) override {
        if (&camera != m_camera) {
            return;
        }
        Batch2D batch;
        const glm::vec4 cyan(0, 1, 1, 1);
        batch.vertices = {{{-600, -340}, {0, 0}, cyan},
                          {{-400, -340}, {1, 0}, cyan},
                          {{-400, -240}, {1, 1}, cyan},
                          {{-600, -240}, {0, 1}, cyan}};
        batch.clipped = true;
        batch.clipRect = {-600, -340, -500, -240};
        out.push_back(std::move(batch));
    }

  private:
    const Camera* m_camera;
};

int Fail(const std::string& what) {
    std::fprintf(stderr, "screenshot scene: %s\n", what.c_str());
    return 1;
}

int BrokenShader() {
    auto window = SdlWindow::Open("FenBulwark", 1280, 720);
    if (!window) {
        return 2;
    }
    ScopedLogCapture capture;
    std::vector<GlShaderSource> shaders = GlRenderer::BuiltInShaders();
    shaders[0].fragment = "#version 330 core\nout vec4 fragColor;\nvoid main() { fragColor = undefinedName; }\n";
    if (GlRenderer::Create(shaders) != nullptr) {
        return Fail("a shader that cannot compile was accepted");
    }
    for (const LogRecord& record : capture->Records()) {
        if (record.level == LogLevel::Error && record.text.rfind("PLATFORM, ", 0) == 0 &&
            record.text.find("\"mesh\"") != std::string::npos &&
            record.text.find("undefinedName") != std::string::npos) {
            return 0;
        }
    }
    return Fail("no error line with the shader's name and its info log");
}

int DrawScenes(const std::string& outDir) {
    auto window = SdlWindow::Open("FenBulwark", 1280, 720);
    if (!window) {
        return 2;
    }
    test::EngineHarness harness;
    EngineOptions options;
    options.render = window->MakeRenderBackend();
    Engine& engine = harness.Start(std::move(options));
    RenderSystem& render = RenderSystem::Install(engine);
    render.SetAmbientColor(glm::vec3(0.2f));
    std::ofstream points(outDir + "/points.txt");

    // Orthographic: unlit quads under a camera of size 3.6, 100 px a world unit.
    GameObject& ortho = engine.CreateObject("Ortho");
    {
        Camera& camera = MakeObject(engine, "Camera", ortho, {0, 0, -10}).AddComponent<Camera>();
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(3.6f);
        camera.SetBackgroundColor({0.2f, 0.2f, 0.2f, 1});
        AddMesh(engine, "Red", ortho, {-3, 0, 0}, MakeQuad(2, 1), MakeMaterial(ShaderKind::Unlit, {1, 0, 0, 1}));
        AddMesh(engine, "Green", ortho, {3, 2, 0}, MakeQuad(1, 1), MakeMaterial(ShaderKind::Unlit, {0, 1, 0, 1}));
        AddMesh(engine, "Blue", ortho, {0, -2, 0}, MakeQuad(2, 1), MakeMaterial(ShaderKind::Unlit, {0, 0, 1, 1}));
        AddMesh(engine, "Glass", ortho, {0, -2, -1}, MakeQuad(1, 0.5f),
                MakeMaterial(ShaderKind::Unlit, {1, 1, 1, 0.5f}, BlendMode::Alpha));
        // Four texels, bottom row first: uv (0, 0) is the image's bottom left.
        TextureData texels{2, 2, {255, 0, 255, 255, 0, 255, 255, 255, 255, 255, 0, 255, 255, 255, 255, 255}, {}};
        auto textured = MakeMaterial(ShaderKind::Unlit, {1, 1, 1, 1});
        textured->SetTexture(std::make_shared<Texture>("Texels", std::move(texels)));
        AddMesh(engine, "Texels", ortho, {-3, -2.5f, 0}, MakeQuad(2, 2), textured);
        auto point = [&](const char* name, glm::vec3 world) {
            const glm::vec3 screen = camera.WorldToScreenPoint(world);
            points << "ortho " << name << ' ' << screen.x << ' ' << screen.y << '\n';
        };
        point("green", {3, 2, 0});
        point("glass", {0, -2, 0});
        point("blue", {0.8f, -2, 0});
        point("texel-bottom-left", {-3.5f, -3, 0});
        point("texel-bottom-right", {-2.5f, -3, 0});
        point("texel-top-left", {-3.5f, -2, 0});
        point("texel-top-right", {-2.5f, -2, 0});
    }

    // Perspective: a lit scene from above and behind, and a UI camera on top.
    GameObject& persp = engine.CreateObject("Perspective");
    persp.SetActive(false);
    {
        GameObject& cameraObject = MakeObject(engine, "Camera", persp, {0, 4, -8});
        cameraObject.GetTransform().SetEulerAngles({25, 0, 0});
        Camera& camera = cameraObject.AddComponent<Camera>();
        camera.SetFieldOfView(60);
        camera.SetBackgroundColor({0.2f, 0.2f, 0.2f, 1});
        camera.SetCullingMask(1u);  // the default layer
        GameObject& sun = MakeObject(engine, "Light", persp, {0, 10, 0});
        sun.GetTransform().SetEulerAngles({60, 0, 0});
        sun.AddComponent<Light>();

        AddMesh(engine, "Ground", persp, {0, 0, 0}, MakeGround(20, 20),
                MakeMaterial(ShaderKind::Lit, {0.6f, 0.6f, 0.6f, 1}));
        AddMesh(engine, "Cube", persp, {-2, 0.75f, 2}, MakeCube(1.5f), MakeMaterial(ShaderKind::Lit, {1, 1, 1, 1}));
        // Made first, so its group draws first: only the depth test keeps it in front of the far box.
        AddMesh(engine, "Near", persp, {2, 1, 0}, MakeCube(1), MakeMaterial(ShaderKind::Unlit, {1, 0, 0, 1}));
        AddMesh(engine, "Far", persp, {2.3f, 1, 3}, MakeCube(2), MakeMaterial(ShaderKind::Unlit, {0, 0, 1, 1}));

        LineRenderer& line = MakeObject(engine, "Line", persp, {0, 0, 0}).AddComponent<LineRenderer>();
        line.SetPoints({{-1, 3, 0}, {1, 3, 0}});
        line.SetWidth(0.2f);
        line.SetColor({1, 1, 0, 1});
        line.SetSharedMaterial(MakeMaterial(ShaderKind::Line, {1, 1, 1, 1}));

        ParticleSystem& burst = MakeObject(engine, "Burst", persp, {-1, 3.5f, 0}).AddComponent<ParticleSystem>();
        burst.SetSpeed(0);
        burst.SetLifetime(5);
        burst.SetDuration(1);
        burst.SetSize(0.6f, 0.6f);
        burst.SetColor({1, 0, 1, 1}, {1, 0, 1, 1});
        burst.SetBursts({{0.0f, 5}});
        burst.SetSharedMaterial(MakeMaterial(ShaderKind::Particle, {1, 1, 1, 1}, BlendMode::Additive));

        GameObject& projectorObject = MakeObject(engine, "Projector", persp, {-2.5f, 5, -3});
        projectorObject.GetTransform().SetEulerAngles({90, 0, 0});
        Projector& projector = projectorObject.AddComponent<Projector>();
        projector.SetOrthographic(true);
        projector.SetOrthographicSize(1);
        projector.SetClipPlanes(0.1f, 10);
        projector.SetSharedMaterial(MakeMaterial(ShaderKind::Projector, {0, 1, 0, 0.8f}, BlendMode::Alpha));

        GameObject& uiObject = MakeObject(engine, "UICamera", persp, {0, 0, 0});
        Camera& ui = uiObject.AddComponent<Camera>();
        ui.SetOrthographic(true);
        ui.SetOrthographicSize(360);
        ui.SetNearClipPlane(-10);
        ui.SetFarClipPlane(10);
        ui.SetDepth(1);
        ui.SetClear(ClearMode::Depth);
        ui.SetCullingMask(0);
        static ClippedBatch batches(&ui);
        render.SetBatchSource(&batches);

        auto point = [&](const char* name, glm::vec3 world) {
            const glm::vec3 screen = camera.WorldToScreenPoint(world);
            points << "perspective " << name << ' ' << screen.x << ' ' << screen.y << '\n';
        };
        point("cube-top", {-2, 1.5f, 2});
        point("cube-side", {-1.25f, 0.75f, 1.8f});
        point("near", {2, 1, -0.5f});
        point("far", {3.2f, 1.8f, 2});
        point("line", {0, 3, 0});
        point("burst", {-1, 3.5f, 0});
        point("decal-in", {-2.5f, 0, -3});
        point("decal-out", {0.5f, 0, -3});
        points << "perspective clip-in 90 70\n";
        points << "perspective clip-out 190 70\n";
    }
    if (!points) {
        return Fail("cannot write " + outDir + "/points.txt");
    }
    points.close();

    render.RequestScreenshot(outDir + "/ortho.png");
    engine.Frame();
    ortho.SetActive(false);
    persp.SetActive(true);
    engine.Frame();
    render.RequestScreenshot(outDir + "/perspective.png");
    engine.Frame();
    render.SetBatchSource(nullptr);
    return 0;
}

// A frame of one screen-filling quad of the texture, drawn by a UI camera that clears to grey.
// A grey checker of side x side texels in squares of 8.
std::shared_ptr<TextureData> Checker(int side) {
    auto checker = std::make_shared<TextureData>();
    checker->width = side;
    checker->height = side;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const std::uint8_t v = ((x / 8 + y / 8) % 2) != 0 ? 230 : 40;
            checker->pixels.insert(checker->pixels.end(), {v, v, v, 255});
        }
    }
    return checker;
}

RenderFrame QuadFrame(const FrameTexture& texture, glm::vec4 color) {
    RenderFrame frame;
    frame.screenWidth = 1280;
    frame.screenHeight = 720;
    frame.textures.push_back(texture);
    CameraPass pass;
    pass.orthographic = true;
    pass.projection = glm::ortho(-640.0f, 640.0f, -360.0f, 360.0f, -1.0f, 1.0f);
    pass.viewport = {0, 0, 1280, 720};
    pass.clearColor = {0.2f, 0.2f, 0.2f, 1.0f};
    Batch2D batch;
    batch.texture = texture.id;
    batch.vertices = {{{-600, -340}, {0, 0}, color},
                      {{600, -340}, {1, 0}, color},
                      {{600, 340}, {1, 1}, color},
                      {{-600, 340}, {0, 1}, color}};
    pass.batches2D.push_back(std::move(batch));
    frame.cameras.push_back(std::move(pass));
    return frame;
}

int DrawUploads(const std::string& outDir) {
    auto window = SdlWindow::Open("FenBulwark", 1280, 720);
    if (!window) {
        return 2;
    }
    // A 64 x 64 checker; rows 20 to 27 then turn red. The pixels listed with that change are blue everywhere else,
    // so only an upload of those rows alone shows the checker around them.
    constexpr int kSide = 64;
    auto checker = Checker(kSide);
    auto changed = std::make_shared<TextureData>(*checker);
    auto listed = std::make_shared<TextureData>(*checker);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(x)) * 4;
            const bool red = y >= 20 && y < 28;
            const std::uint8_t pixel[4] = {static_cast<std::uint8_t>(red ? 255 : 0), 0,
                                           static_cast<std::uint8_t>(red ? 0 : 255), 255};
            std::copy(pixel, pixel + 4, listed->pixels.begin() + static_cast<std::ptrdiff_t>(at));
            if (red) {
                std::copy(pixel, pixel + 4, changed->pixels.begin() + static_cast<std::ptrdiff_t>(at));
            }
        }
    }
    const glm::vec4 white(1.0f);
    const RenderFrame first = QuadFrame({1001, checker, 1}, white);
    window->Draw(&first);
    RenderFrame rows = QuadFrame({1001, listed, 2, 1, 20, 8}, white);
    rows.screenshots.push_back(outDir + "/rows.png");
    window->Draw(&rows);
    RenderFrame whole = QuadFrame({1002, changed, 1}, white);
    whole.screenshots.push_back(outDir + "/whole.png");
    window->Draw(&whole);
    whole.screenshots.clear();
    window->Draw(&whole);
    whole.screenshots.push_back(outDir + "/kept.png");
    window->Draw(&whole);
    RenderFrame faded = QuadFrame({1002, changed, 1}, {1.0f, 1.0f, 1.0f, 0.5f});
    faded.screenshots.push_back(outDir + "/changed.png");
    window->Draw(&faded);
    return 0;
}

// Quads over a checker in one batch, clipped to x -400..400, y -300..300 with soft edges 30 wide, and the same
// unclipped: one well inside, one inside the soft edge, one across the right edge, one wholly outside.
RenderFrame ClipFrame(const FrameTexture& texture, bool clipped) {
    RenderFrame frame = QuadFrame(texture, glm::vec4(1.0f));
    Batch2D& batch = frame.cameras.front().batches2D.front();
    batch.vertices.clear();
    const glm::vec4 white(1.0f);
    for (const glm::vec4 box : {glm::vec4(-300, -200, -100, 0), glm::vec4(-395, 100, -380, 200),
                                glm::vec4(300, -100, 500, 100), glm::vec4(450, 200, 600, 330)}) {
        batch.vertices.insert(batch.vertices.end(), {{{box.x, box.y}, {0, 0}, white},
                                                     {{box.z, box.y}, {1, 0}, white},
                                                     {{box.z, box.w}, {1, 1}, white},
                                                     {{box.x, box.w}, {0, 1}, white}});
    }
    batch.clipped = clipped;
    batch.clipRect = {-400, -300, 400, 300};
    batch.clipSoftness = {30, 30};
    return frame;
}

int DrawClips(const std::string& outDir) {
    auto window = SdlWindow::Open("FenBulwark", 1280, 720);
    if (!window) {
        return 2;
    }
    const auto checker = Checker(64);
    for (const bool clipped : {true, false}) {
        RenderFrame frame = ClipFrame({1003, checker, 1}, clipped);
        frame.screenshots.push_back(outDir + (clipped ? "/clipped.png" : "/unclipped.png"));
        window->Draw(&frame);
    }
    return 0;
}

// A popup over a screen: a cleared first pass, then a widget pass of a checker over the whole window, a white
// opaque cover of 1000 x 500 px, and after it a checker square inside the cover, one across its right edge at x, one
// outside it, and last an opaque red one on the cover.
RenderFrame CoverFrame(const FrameTexture& texture, float x) {
    RenderFrame frame = QuadFrame(texture, glm::vec4(1.0f));
    CameraPass screen = frame.cameras.front();
    screen.batches2D.clear();
    CameraPass& widgets = frame.cameras.front();
    widgets.clear = ClearMode::Depth;
    const glm::vec4 white(1.0f);
    const auto square = [&](Batch2D& batch, glm::vec4 box) {
        batch.vertices.insert(batch.vertices.end(), {{{box.x, box.y}, {0, 0}, white},
                                                     {{box.z, box.y}, {1, 0}, white},
                                                     {{box.z, box.w}, {1, 1}, white},
                                                     {{box.x, box.w}, {0, 1}, white}});
    };
    Batch2D cover;
    square(cover, {-500, -250, 500, 250});
    Batch2D after;
    after.texture = texture.id;
    for (const glm::vec4 box :
         {glm::vec4(-300, -100, -100, 100), glm::vec4(x, 0, x + 200, 200), glm::vec4(-600, 280, -500, 340)}) {
        square(after, box);
    }
    Batch2D red;
    square(red, {-450, 50, -250, 240});
    for (Vertex2D& v : red.vertices) {
        v.color = {1, 0, 0, 1};
    }
    widgets.batches2D.push_back(std::move(cover));
    widgets.batches2D.push_back(std::move(after));
    widgets.batches2D.push_back(std::move(red));
    frame.cameras.insert(frame.cameras.begin(), std::move(screen));
    return frame;
}

int DrawCover(const std::string& outDir) {
    auto window = SdlWindow::Open("FenBulwark", 1280, 720);
    if (!window) {
        return 2;
    }
    const FrameTexture checker{1004, Checker(64), 1};
    // The picture under the cover is kept once it has been drawn the same twice running, and comes back after.
    const std::pair<float, const char*> shots[] = {{400, "first"}, {400, ""},     {400, "again"}, {420, "moved"},
                                                   {420, ""},      {420, "kept"}, {400, "back"}};
    for (const auto& [x, name] : shots) {
        RenderFrame frame = CoverFrame(checker, x);
        if (*name != '\0') {
            frame.screenshots.push_back(outDir + "/" + name + ".png");
        }
        window->Draw(&frame);
    }
    // The red square framed as a panel is: beside it with its rows, an opaque blue piece on its right and a
    // translucent green one on its left.
    RenderFrame framed = CoverFrame(checker, 400);
    Batch2D& red = framed.cameras.back().batches2D.back();
    for (const auto& [x0, x1, color] : {std::tuple(-250.0f, -230.0f, glm::vec4(0, 0, 1, 1)),
                                        std::tuple(-470.0f, -450.0f, glm::vec4(0, 1, 0, 0.5f))}) {
        red.vertices.insert(red.vertices.end(), {{{x0, 50}, {0, 0}, color},
                                                 {{x1, 50}, {1, 0}, color},
                                                 {{x1, 240}, {1, 1}, color},
                                                 {{x0, 240}, {0, 1}, color}});
    }
    framed.screenshots.push_back(outDir + "/framed.png");
    window->Draw(&framed);
    return 0;
}

// A lit square of 200 px at the centre, nearer than a translucent one of 300 px whose corner it hides, under an
// orthographic camera (z from -10 to 10, larger z nearer) that clears to grey.
RenderFrame LayerFrame(glm::vec2 opaqueAt, glm::vec4 opaqueColor) {
    static const auto square = [] {
        auto data = std::make_shared<MeshData>();
        data->positions = {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}};
        data->normals.assign(4, glm::vec3(0.0f, 0.0f, 1.0f));
        data->submeshes.push_back({{0, 3, 2, 0, 2, 1}});  // clockwise on screen
        return data;
    }();
    RenderFrame frame;
    frame.screenWidth = 1280;
    frame.screenHeight = 720;
    frame.light.present = true;
    frame.light.direction = glm::normalize(glm::vec3(0.3f, -0.4f, -1.0f));
    frame.meshes.push_back({2001, 1, square});
    frame.materials.push_back({"Opaque", ShaderKind::Lit, BlendMode::Opaque, opaqueColor, 0, {}});
    frame.materials.push_back({"Glass", ShaderKind::Lit, BlendMode::Alpha, {0.2f, 0.4f, 1.0f, 0.5f}, 0, {}});
    CameraPass pass;
    pass.orthographic = true;
    pass.projection = glm::ortho(-640.0f, 640.0f, -360.0f, 360.0f, -10.0f, 10.0f);
    pass.viewport = {0, 0, 1280, 720};
    pass.clearColor = {0.2f, 0.2f, 0.2f, 1.0f};
    DrawItem opaque;
    opaque.mesh = 2001;
    opaque.model = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(opaqueAt, 1.0f)), glm::vec3(200.0f));
    pass.opaque.push_back(opaque);
    pass.opaqueGroups.push_back({0, 1});
    DrawItem glass = opaque;
    glass.material = 1;
    glass.model = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(150.0f, 150.0f, -5.0f)), glm::vec3(300.0f));
    pass.transparent.push_back(glass);
    frame.cameras.push_back(std::move(pass));
    return frame;
}

int DrawLayers(const std::string& outDir) {
    auto window = SdlWindow::Open("FenBulwark", 1280, 720);
    if (!window) {
        return 2;
    }
    const glm::vec4 orange(1.0f, 0.6f, 0.1f, 1.0f);
    RenderFrame frame = LayerFrame({0.0f, 0.0f}, orange);
    frame.screenshots.push_back(outDir + "/drawn.png");
    window->Draw(&frame);
    frame.screenshots.clear();
    window->Draw(&frame);
    frame.screenshots.push_back(outDir + "/kept.png");
    window->Draw(&frame);
    RenderFrame moved = LayerFrame({-40.0f, 0.0f}, orange);
    moved.screenshots.push_back(outDir + "/moved.png");
    window->Draw(&moved);
    moved.screenshots.clear();
    window->Draw(&moved);
    RenderFrame tinted = LayerFrame({-40.0f, 0.0f}, {0.1f, 0.9f, 0.2f, 1.0f});
    tinted.screenshots.push_back(outDir + "/tinted.png");
    window->Draw(&tinted);
    // Without the translucent square nothing after the layer tests depth.
    RenderFrame alone = LayerFrame({0.0f, 0.0f}, orange);
    alone.cameras[0].transparent.clear();
    alone.screenshots.push_back(outDir + "/alone.png");
    window->Draw(&alone);
    alone.screenshots.clear();
    window->Draw(&alone);
    alone.screenshots.push_back(outDir + "/alone_kept.png");
    window->Draw(&alone);
    return 0;
}

// A sheet across the screen in 16 columns of `rows` rows, its left edge at depth -9 and its right one at rightZ; the
// triangles of its first `drawn` columns alone.
std::shared_ptr<MeshData> Sheet(float rightZ, int drawn = 16, int rows = 1) {
    auto data = std::make_shared<MeshData>();
    constexpr int kColumns = 16;
    const auto across = static_cast<std::uint32_t>(rows + 1);
    data->submeshes.emplace_back();
    for (int i = 0; i <= kColumns; ++i) {
        const float t = static_cast<float>(i) / kColumns;
        const float x = -640.0f + 1280.0f * t;
        const float z = -9.0f + (rightZ + 9.0f) * t;
        for (int r = 0; r <= rows; ++r) {
            data->positions.push_back({x, -360.0f + 720.0f * static_cast<float>(r) / static_cast<float>(rows), z});
        }
        for (int r = 0; r < rows && i < drawn; ++r) {
            const auto bottom = static_cast<std::uint32_t>(i) * across + static_cast<std::uint32_t>(r);
            data->submeshes[0].indices.insert(
                data->submeshes[0].indices.end(),
                {bottom, bottom + 1, bottom + across + 1, bottom, bottom + across + 1, bottom + across});
        }
    }
    data->normals.assign(data->positions.size(), glm::vec3(0.0f, 0.0f, 1.0f));
    return data;
}

// A lit ground over the whole screen, far off, and nearer the square of LayerFrame at squareAt, each a run of its
// own; then the sheet, through the ground right of where it crosses it, remade as this frame's version (with the
// triangles of its first sheetColumns columns, in sheetRows rows).
RenderFrame RunsFrame(glm::vec2 squareAt, float sheetRightZ, std::uint64_t sheetVersion, int sheetColumns = 16,
                      int sheetRows = 1) {
    RenderFrame frame = LayerFrame(squareAt, {1.0f, 0.6f, 0.1f, 1.0f});
    frame.materials.push_back({"Ground", ShaderKind::Lit, BlendMode::Opaque, {0.3f, 0.7f, 0.2f, 1.0f}, 0, {}});
    frame.materials.push_back({"Sea", ShaderKind::Lit, BlendMode::Opaque, {0.1f, 0.3f, 0.9f, 1.0f}, 0, {}});
    frame.meshes.push_back({2003, sheetVersion, Sheet(sheetRightZ, sheetColumns, sheetRows)});
    CameraPass& pass = frame.cameras[0];
    pass.transparent.clear();
    DrawItem ground = pass.opaque[0];
    ground.material = 2;
    ground.model =
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -8.0f)), glm::vec3(1280.0f, 720.0f, 1.0f));
    pass.opaque.insert(pass.opaque.begin(), ground);
    DrawItem sheet;
    sheet.mesh = 2003;
    sheet.material = 3;
    pass.opaque.push_back(sheet);
    pass.opaqueGroups = {{0, 1}, {1, 1}, {2, 1}};
    return frame;
}

int DrawRuns(const std::string& outDir) {
    auto window = SdlWindow::Open("FenBulwark", 1280, 720);
    if (!window) {
        return 2;
    }
    RenderFrame first = RunsFrame({40.0f, 0.0f}, -7.5f, 1);
    first.screenshots.push_back(outDir + "/drawn.png");
    window->Draw(&first);
    // The sheet's vertices as in the first frame, its triangles of the left half alone; all of them after.
    RenderFrame halved = RunsFrame({40.0f, 0.0f}, -7.5f, 2, 8);
    halved.screenshots.push_back(outDir + "/halved.png");
    window->Draw(&halved);
    const RenderFrame moved[] = {RunsFrame({-200.0f, 0.0f}, -7.0f, 3), RunsFrame({-80.0f, 0.0f}, -8.5f, 4)};
    for (const RenderFrame& frame : moved) {
        window->Draw(&frame);
    }
    RenderFrame last = RunsFrame({40.0f, 0.0f}, -7.5f, 5);
    last.screenshots.push_back(outDir + "/kept.png");
    window->Draw(&last);
    return 0;
}

// RunsFrame with a projector over the middle of the screen (600 x 400 px) whose material keeps a disc of the given
// radius; the square at squareAt.
RenderFrame DiscFrame(glm::vec2 squareAt, float disc) {
    RenderFrame frame = RunsFrame(squareAt, -7.5f, 1);
    frame.materials.push_back(
        {"Ring", ShaderKind::Projector, BlendMode::Alpha, {0.9f, 0.9f, 0.2f, 0.7f}, 0, {{"_MoveCirle", disc}}});
    Decal ring;
    ring.projection = glm::ortho(-300.0f, 300.0f, -200.0f, 200.0f, -10.0f, 10.0f);
    ring.material = static_cast<std::uint32_t>(frame.materials.size() - 1);
    frame.cameras[0].decals.push_back(ring);
    return frame;
}

int DrawDiscs(const std::string& outDir) {
    auto window = SdlWindow::Open("FenBulwark", 1280, 720);
    if (!window) {
        return 2;
    }
    // Past the footprint's corners (sqrt 2) a disc keeps all of it: from 2.5 to 3.5 nothing changes, back to 1.3
    // the corners do.
    RenderFrame first = DiscFrame({40.0f, 0.0f}, 1.3f);
    first.screenshots.push_back(outDir + "/drawn.png");
    window->Draw(&first);
    const RenderFrame between[] = {DiscFrame({-200.0f, 0.0f}, 1.3f), DiscFrame({-80.0f, 0.0f}, 2.5f),
                                   DiscFrame({-200.0f, 0.0f}, 3.5f)};
    for (const RenderFrame& frame : between) {
        window->Draw(&frame);
    }
    RenderFrame last = DiscFrame({40.0f, 0.0f}, 1.3f);
    last.screenshots.push_back(outDir + "/kept.png");
    window->Draw(&last);
    return 0;
}

// A 64 x 64 texture opaque but for its 8 px corners, the same pixels for every frame.
const std::shared_ptr<const TextureData>& RoundedTexels() {
    static const std::shared_ptr<const TextureData> rounded = [] {
        auto data = std::make_shared<TextureData>();
        data->width = 64;
        data->height = 64;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const bool corner = (x < 8 || x >= 56) && (y < 8 || y >= 56);
                data->pixels.insert(data->pixels.end(), {200, 120, 40, static_cast<std::uint8_t>(corner ? 0 : 255)});
            }
        }
        Texture::MapOpaque(*data);
        return data;
    }();
    return rounded;
}

// DiscFrame's scene under a pass of 2D quads alone: a half-transparent quad at uiAt over the square's way, a quad
// of a 4 x 4 texture at the top left, whose pixels are the grey level given at that revision, an opaque panel of two
// quads over the sheet at the right (each too low to hide what is drawn before it in the pass) with a
// half-transparent one on it (the sheet remade as sheetVersion), and over the square's way a panel of a texture with
// clear corners, opaque inside them, with a half-transparent quad on it.
RenderFrame OverlaidFrame(glm::vec2 squareAt, glm::vec2 uiAt, std::uint8_t level, std::uint64_t revision,
                          std::uint64_t sheetVersion) {
    RenderFrame frame = DiscFrame(squareAt, 0.8f);
    frame.meshes.back() = {2003, sheetVersion, Sheet(sheetVersion % 2 == 0 ? -7.0f : -7.5f)};
    auto texels = std::make_shared<TextureData>();
    texels->width = 4;
    texels->height = 4;
    for (int i = 0; i < 16; ++i) {
        texels->pixels.insert(texels->pixels.end(), {level, level, static_cast<std::uint8_t>(255 - level), 200});
    }
    frame.textures.push_back({3001, texels, revision});
    CameraPass ui;
    ui.orthographic = true;
    ui.projection = glm::ortho(-640.0f, 640.0f, -360.0f, 360.0f, -1.0f, 1.0f);
    ui.viewport = {0, 0, 1280, 720};
    ui.clear = ClearMode::Depth;
    const auto quad = [](glm::vec2 low, glm::vec2 high, glm::vec4 color) {
        return std::vector<Vertex2D>{{low, {0, 0}, color},
                                     {{high.x, low.y}, {1, 0}, color},
                                     {high, {1, 1}, color},
                                     {{low.x, high.y}, {0, 1}, color}};
    };
    Batch2D plain;
    plain.vertices = quad(uiAt, uiAt + glm::vec2(160.0f, 120.0f), {1.0f, 0.2f, 0.6f, 0.5f});
    ui.batches2D.push_back(std::move(plain));
    Batch2D textured;
    textured.texture = 3001;
    textured.vertices = quad({-600.0f, 250.0f}, {-500.0f, 330.0f}, glm::vec4(1.0f));
    ui.batches2D.push_back(std::move(textured));
    Batch2D panel;
    panel.vertices = quad({300.0f, -45.0f}, {500.0f, 0.0f}, {0.8f, 0.8f, 0.8f, 1.0f});
    const std::vector<Vertex2D> top = quad({300.0f, 0.0f}, {500.0f, 45.0f}, {0.8f, 0.8f, 0.8f, 1.0f});
    const std::vector<Vertex2D> mark = quad({340.0f, -20.0f}, {460.0f, 20.0f}, {0.1f, 0.2f, 0.8f, 0.5f});
    panel.vertices.insert(panel.vertices.end(), top.begin(), top.end());
    panel.vertices.insert(panel.vertices.end(), mark.begin(), mark.end());
    ui.batches2D.push_back(std::move(panel));
    frame.textures.push_back({3002, RoundedTexels(), 1});
    Batch2D framed;
    framed.texture = 3002;
    framed.vertices = quad({-50.0f, -95.0f}, {130.0f, -45.0f}, glm::vec4(1.0f));
    ui.batches2D.push_back(std::move(framed));
    Batch2D onFramed;
    onFramed.vertices = quad({0.0f, -85.0f}, {80.0f, -55.0f}, {0.1f, 0.8f, 0.3f, 0.5f});
    ui.batches2D.push_back(std::move(onFramed));
    frame.cameras.push_back(std::move(ui));
    return frame;
}

int DrawOverlays(const std::string& outDir) {
    auto window = SdlWindow::Open("FenBulwark", 1280, 720);
    if (!window) {
        return 2;
    }
    // The quads move, and the texture changes and comes back, while the square moves under them and the sheet
    // changes under the panel.
    {
        RenderFrame first = OverlaidFrame({40.0f, 0.0f}, {-60.0f, -40.0f}, 40, 1, 1);
        first.screenshots.push_back(outDir + "/drawn.png");
        window->Draw(&first);
        const RenderFrame between[] = {OverlaidFrame({-200.0f, 0.0f}, {-60.0f, -40.0f}, 40, 1, 2),
                                       OverlaidFrame({-80.0f, 0.0f}, {-300.0f, 60.0f}, 220, 2, 3),
                                       OverlaidFrame({-200.0f, 0.0f}, {-300.0f, 60.0f}, 220, 2, 4)};
        for (const RenderFrame& frame : between) {
            window->Draw(&frame);
        }
        RenderFrame last = OverlaidFrame({40.0f, 0.0f}, {-60.0f, -40.0f}, 40, 3, 5);
        last.screenshots.push_back(outDir + "/kept.png");
        window->Draw(&last);
    }
    // Pixels the renderer still shared once the frames are gone would make the glyph atlas copy all of its own at
    // the next glyph it adds.
    if (RoundedTexels().use_count() != 1) {
        std::fprintf(stderr, "the renderer holds a texture's pixels past the frames that listed them\n");
        return 3;
    }
    return 0;
}

// RunsFrame with the square at squareAt and a sheet of many triangles (which the strips take one by one), under a
// pass of one opaque white quad over all but the 60 px (80 px at the sides) round the screen's edge, when covered.
RenderFrame CoveredFrame(glm::vec2 squareAt, float sheetRightZ, std::uint64_t sheetVersion, bool covered) {
    RenderFrame frame = RunsFrame(squareAt, sheetRightZ, sheetVersion, 16, 25);
    if (!covered) {
        return frame;
    }
    CameraPass ui;
    ui.orthographic = true;
    ui.projection = glm::ortho(-640.0f, 640.0f, -360.0f, 360.0f, -1.0f, 1.0f);
    ui.viewport = {0, 0, 1280, 720};
    ui.clear = ClearMode::Depth;
    const glm::vec4 white(1.0f);
    Batch2D cover;
    cover.vertices = {{{-560, -300}, {0, 0}, white},
                      {{560, -300}, {1, 0}, white},
                      {{560, 300}, {1, 1}, white},
                      {{-560, 300}, {0, 1}, white}};
    ui.batches2D.push_back(std::move(cover));
    frame.cameras.push_back(std::move(ui));
    return frame;
}

int DrawCovered(const std::string& outDir) {
    auto window = SdlWindow::Open("FenBulwark", 1280, 720);
    if (!window) {
        return 2;
    }
    // Drawn straight, covered and not; then frames uncovered keep the ground and the square while the sheet changes,
    // and the covered frame after takes them back in the strips round the cover, as does the uncovered one after it.
    const glm::vec2 corner(-560.0f, -300.0f);
    const std::tuple<float, bool, const char*> shots[] = {
        {-7.5f, false, "plain"}, {-7.5f, true, "drawn"}, {-7.0f, false, ""}, {-8.5f, false, ""},
        {-7.0f, false, ""},      {-7.5f, true, "kept"},  {-7.0f, true, ""},  {-7.5f, false, "back"}};
    std::uint64_t version = 0;
    for (const auto& [z, covered, name] : shots) {
        RenderFrame frame = CoveredFrame(corner, z, ++version, covered);
        if (*name != '\0') {
            frame.screenshots.push_back(outDir + "/" + name + ".png");
        }
        window->Draw(&frame);
    }
    return 0;
}

// Large quads over texels of one colour, drawn with the texture's runs of one colour known (first) and the same
// pixels under another id without them (second): over a checker, an opaque colour under white vertices, white
// texels under tinted ones, a translucent colour blended, a quad with no texture half transparent, and one across
// two colours.
RenderFrame OneColourFrame(const FrameTexture& checker, const FrameTexture& texels) {
    RenderFrame frame = QuadFrame(checker, glm::vec4(1.0f));
    frame.textures.push_back(texels);
    CameraPass& pass = frame.cameras.front();
    const auto quad = [](glm::vec2 low, glm::vec2 high, float u0, float u1, glm::vec4 color) {
        return std::vector<Vertex2D>{{low, {u0, 0.1f}, color},
                                     {{high.x, low.y}, {u1, 0.1f}, color},
                                     {high, {u1, 0.9f}, color},
                                     {{low.x, high.y}, {u0, 0.9f}, color}};
    };
    Batch2D batch;
    batch.texture = texels.id;
    for (const std::vector<Vertex2D>& q : {quad({-600, -300}, {-350, 300}, 0.05f, 0.3f, glm::vec4(1.0f)),
                                           quad({-330, -300}, {-80, 300}, 0.42f, 0.58f, {0.3f, 0.6f, 0.9f, 1.0f}),
                                           quad({-60, -300}, {190, 300}, 0.7f, 0.95f, glm::vec4(1.0f)),
                                           quad({210, -300}, {400, 300}, 0.2f, 0.5f, glm::vec4(1.0f))}) {
        batch.vertices.insert(batch.vertices.end(), q.begin(), q.end());
    }
    pass.batches2D.push_back(std::move(batch));
    Batch2D plain;
    plain.vertices = quad({420, -300}, {620, 300}, 0.0f, 1.0f, {0.9f, 0.35f, 0.1f, 0.5f});
    pass.batches2D.push_back(std::move(plain));
    return frame;
}

// Tall opaque quads over a gradient of rows under white vertices, over a checker: one over the whole texture, one
// over part of it upside down and off the texel edges, and one across the row of two colours alone.
RenderFrame BandsFrame(const FrameTexture& checker, const FrameTexture& texels) {
    RenderFrame frame = QuadFrame(checker, glm::vec4(1.0f));
    frame.textures.push_back(texels);
    CameraPass& pass = frame.cameras.front();
    const auto quad = [](glm::vec2 low, glm::vec2 high, glm::vec2 uvLow, glm::vec2 uvHigh) {
        return std::vector<Vertex2D>{{low, uvLow, glm::vec4(1.0f)},
                                     {{high.x, low.y}, {uvHigh.x, uvLow.y}, glm::vec4(1.0f)},
                                     {high, uvHigh, glm::vec4(1.0f)},
                                     {{low.x, high.y}, {uvLow.x, uvHigh.y}, glm::vec4(1.0f)}};
    };
    Batch2D batch;
    batch.texture = texels.id;
    for (const std::vector<Vertex2D>& q : {quad({-600, -330}, {-200, 330}, {0.0f, 0.0f}, {1.0f, 1.0f}),
                                           quad({-150.5f, -300.25f}, {250.5f, 310.75f}, {0.1f, 0.93f}, {0.8f, 0.07f}),
                                           quad({300, -320}, {600, 320}, {0.2f, 0.3f}, {0.9f, 0.5f})}) {
        batch.vertices.insert(batch.vertices.end(), q.begin(), q.end());
    }
    pass.batches2D.push_back(std::move(batch));
    return frame;
}

int DrawOneColour(const std::string& outDir) {
    auto window = SdlWindow::Open("FenBulwark", 1280, 720);
    if (!window) {
        return 2;
    }
    // Columns 0 to 23 an opaque orange, 24 to 39 white, 40 to 63 a translucent blue.
    constexpr int kSide = 64;
    TextureData texels;
    texels.width = kSide;
    texels.height = kSide;
    const std::uint8_t colours[3][4] = {{200, 120, 40, 255}, {255, 255, 255, 255}, {90, 180, 220, 128}};
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const std::uint8_t* texel = colours[x < 24 ? 0 : x < 40 ? 1 : 2];
            texels.pixels.insert(texels.pixels.end(), texel, texel + 4);
        }
    }
    auto mapped = std::make_shared<TextureData>(texels);
    Texture::MapRuns(*mapped);
    const FrameTexture checker{1005, Checker(64), 1};
    const std::pair<FrameTexture, const char*> shots[] = {
        {{1006, mapped, 1}, "/runs.png"}, {{1007, std::make_shared<TextureData>(texels), 1}, "/sampled.png"}};
    std::ofstream draws(outDir + "/draws.txt");
    for (const auto& [texture, name] : shots) {
        RenderFrame frame = OneColourFrame(checker, texture);
        frame.screenshots.push_back(outDir + name);
        window->Draw(&frame);
        draws << window->DrawCalls() << "\n";
    }
    // A gradient of rows, most in runs of one colour, one row split in two colours, stretched over tall quads.
    TextureData gradient;
    gradient.width = 16;
    gradient.height = 32;
    for (int y = 0; y < gradient.height; ++y) {
        const auto level = static_cast<std::uint8_t>(y < 7 ? 40 : y < 8 ? 90 : y < 16 ? 140 : y < 22 ? 150 + y : 230);
        for (int x = 0; x < gradient.width; ++x) {
            const std::uint8_t texel[4] = {level, static_cast<std::uint8_t>(y == 12 && x > 9 ? 0 : 255 - level), 60,
                                           255};
            gradient.pixels.insert(gradient.pixels.end(), texel, texel + 4);
        }
    }
    // Both opaque in the map, so both drawn without blending: only the runs differ.
    Texture::MapOpaque(gradient);
    auto banded = std::make_shared<TextureData>(gradient);
    Texture::MapRuns(*banded);
    const std::pair<FrameTexture, const char*> bandShots[] = {
        {{1008, banded, 1}, "/bands.png"}, {{1009, std::make_shared<TextureData>(gradient), 1}, "/bands_sampled.png"}};
    for (const auto& [texture, name] : bandShots) {
        RenderFrame frame = BandsFrame(checker, texture);
        frame.screenshots.push_back(outDir + name);
        window->Draw(&frame);
        draws << window->DrawCalls() << "\n";
    }
    return 0;
}

// The runs' scene under a cover of the gradient's texture over all but the 60 px (80 px at the sides) round the
// screen's edge, and on it quads over parts of the gradient: one too small to be read row by row, one tinted with
// sides between pixels that can be drawn before it, one upside down over part of it that cannot, and a translucent
// one.
RenderFrame GradientCoveredFrame(const FrameTexture& gradient) {
    RenderFrame frame = RunsFrame({-560.0f, -300.0f}, -7.5f, 1);
    frame.textures.push_back(gradient);
    CameraPass ui;
    ui.orthographic = true;
    ui.projection = glm::ortho(-640.0f, 640.0f, -360.0f, 360.0f, -1.0f, 1.0f);
    ui.viewport = {0, 0, 1280, 720};
    ui.clear = ClearMode::Depth;
    const auto quad = [](glm::vec2 low, glm::vec2 high, glm::vec2 uvLow, glm::vec2 uvHigh, glm::vec4 color) {
        return std::vector<Vertex2D>{{low, uvLow, color},
                                     {{high.x, low.y}, {uvHigh.x, uvLow.y}, color},
                                     {high, uvHigh, color},
                                     {{low.x, high.y}, {uvLow.x, uvHigh.y}, color}};
    };
    Batch2D batch;
    batch.texture = gradient.id;
    const glm::vec4 white(1.0f);
    for (const std::vector<Vertex2D>& q :
         {quad({-560, -300}, {560, 300}, {0.0f, 0.0f}, {1.0f, 1.0f}, white),
          quad({280, -100}, {310, -70}, {0.0f, 0.3f}, {1.0f, 0.6f}, white),
          quad({-400.5f, -250.25f}, {-100.5f, 180.75f}, {0.2f, 0.1f}, {0.6f, 0.7f}, {0.3f, 0.9f, 0.6f, 1.0f}),
          quad({0, -200}, {300, 250}, {0.1f, 0.95f}, {0.9f, 0.05f}, white),
          quad({400, -250}, {520, 250}, {0.3f, 0.2f}, {0.7f, 0.8f}, {1.0f, 1.0f, 1.0f, 0.5f})}) {
        batch.vertices.insert(batch.vertices.end(), q.begin(), q.end());
    }
    ui.batches2D.push_back(std::move(batch));
    frame.cameras.push_back(std::move(ui));
    return frame;
}

int DrawGradientCover(const std::string& outDir) {
    auto window = SdlWindow::Open("FenBulwark", 1280, 720);
    if (!window) {
        return 2;
    }
    // Each row of one colour, the rows all different, opaque.
    TextureData gradient;
    gradient.width = 32;
    gradient.height = 48;
    for (int y = 0; y < gradient.height; ++y) {
        const std::uint8_t texel[4] = {static_cast<std::uint8_t>(20 + 4 * y), static_cast<std::uint8_t>(230 - 3 * y),
                                       static_cast<std::uint8_t>((97 * y) % 256), 255};
        for (int x = 0; x < gradient.width; ++x) {
            gradient.pixels.insert(gradient.pixels.end(), texel, texel + 4);
        }
    }
    Texture::MapOpaque(gradient);
    auto rows = std::make_shared<TextureData>(gradient);
    Texture::MapRuns(*rows);
    const std::pair<FrameTexture, const char*> shots[] = {
        {{1010, rows, 1}, "/rows.png"}, {{1011, std::make_shared<TextureData>(gradient), 1}, "/rows_sampled.png"}};
    std::ofstream draws(outDir + "/draws.txt");
    for (const auto& [texture, name] : shots) {
        // A frame without the cover first, so the cover is new in the window.
        RenderFrame bare = RunsFrame({-560.0f, -300.0f}, -7.5f, 1);
        window->Draw(&bare);
        RenderFrame frame = GradientCoveredFrame(texture);
        frame.screenshots.push_back(outDir + name);
        window->Draw(&frame);
        draws << window->DrawCalls() << "\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--uploads") {
        return DrawUploads(argv[2]);
    }
    if (argc == 3 && std::string(argv[1]) == "--layers") {
        return DrawLayers(argv[2]);
    }
    if (argc == 3 && std::string(argv[1]) == "--runs") {
        return DrawRuns(argv[2]);
    }
    if (argc == 3 && std::string(argv[1]) == "--clips") {
        return DrawClips(argv[2]);
    }
    if (argc == 3 && std::string(argv[1]) == "--cover") {
        return DrawCover(argv[2]);
    }
    if (argc == 3 && std::string(argv[1]) == "--discs") {
        return DrawDiscs(argv[2]);
    }
    if (argc == 3 && std::string(argv[1]) == "--overlays") {
        return DrawOverlays(argv[2]);
    }
    if (argc == 3 && std::string(argv[1]) == "--one-colour") {
        return DrawOneColour(argv[2]);
    }
    if (argc == 3 && std::string(argv[1]) == "--covered") {
        return DrawCovered(argv[2]);
    }
    if (argc == 3 && std::string(argv[1]) == "--gradient-cover") {
        return DrawGradientCover(argv[2]);
    }
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: fen_screenshot_scene OUT_DIR | --broken-shader | --uploads OUT_DIR | --layers OUT_DIR | "
                     "--runs OUT_DIR | --clips OUT_DIR | --cover OUT_DIR | --discs OUT_DIR | --overlays OUT_DIR | "
                     "--one-colour OUT_DIR | --covered OUT_DIR | --gradient-cover OUT_DIR\n");
        return 1;
    }
    const std::string arg = argv[1];
    return arg == "--broken-shader" ? BrokenShader() : DrawScenes(arg);
}
