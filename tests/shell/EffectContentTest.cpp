// The shipped effects, the selection marker and the logo load through the real resources with no warning or error:
// every pooled effect ends within 1.5 s (an effect that never dies is never reused), the marker loops, and the logo
// quads show their wordmarks whole through the main camera's logo set-up.

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "shell/Effect/EffectManager.h"
#include "shell/Effect/HeroSelectEffectManager.h"
#include "support/TempDir.h"

namespace {

// Runs a headless engine on the source assets with rendering, physics and input installed. The
// tests take effects, the marker and two scene nodes through it, step frames by hand and read the
// resulting components. The log capture exists before SetUp and is read in TearDown, so a message
// above Information level raised in set-up or in a test body fails that test even when its own
// checks pass. Scene nodes are cut out of the scene's JSON and instantiated alone.
class EffectContentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The reset comes before the new engine is built, because EffectManager is a process-wide
        // singleton that the tests of one process share.
        fen::ProcessState::ResetAll();
        fen::EngineOptions options;
        options.headless = true;
        options.assetsRoot = fen::test::SourceAssetsDir();
        options.dataDir = m_dir.Path();
        m_engine = std::make_unique<fen::Engine>(std::move(options));
        fen::RenderSystem::Install(*m_engine);
        fen::PhysicsSystem::Install(*m_engine);
        fen::InputSystem::Install(*m_engine);
    }

    void TearDown() override {
        // This runs before the members are destroyed, so messages logged while the engine shuts
        // down are not checked.
        for (const fen::LogRecord& record : m_log->Records()) {
            EXPECT_EQ(record.level, fen::LogLevel::Information) << record.text;
        }
    }

    // Every system in the object draws with a textured material of the particle shader.
    static void CheckMaterials(fen::GameObject& object) {
        // A failed ASSERT here leaves this function only: the remaining systems go unchecked, but
        // the calling test carries on. An object without any particle system passes, so callers
        // also assert that the root has one.
        for (fen::ParticleSystem* system : object.GetComponentsInChildren<fen::ParticleSystem>()) {
            SCOPED_TRACE(system->GetGameObject().Name());
            std::shared_ptr<fen::Material> material = system->SharedMaterial();
            ASSERT_NE(material, nullptr);
            EXPECT_EQ(material->Shader(), fen::ShaderKind::Particle);
            EXPECT_NE(material->Blend(), fen::BlendMode::Opaque);
            EXPECT_NE(material->GetTexture(), nullptr);
        }
    }

    // A node of the main scene by name, as a template of its own (the scene's root carries the game itself).
    static std::shared_ptr<fen::Template> SceneNode(const std::string& name) {
        std::ifstream in(fen::test::SourceAssetsDir() / "Scenes" / "Main.json");
        const nlohmann::json scene = nlohmann::json::parse(in);
        // The lambda calls itself, which needs a named std::function captured by reference. Its
        // return type is spelled out because the returns mix a pointer with nullptr.
        std::function<const nlohmann::json*(const nlohmann::json&)> find =
            [&](const nlohmann::json& node) -> const nlohmann::json* {
            // A node without a name counts as having an empty one instead of throwing. The node is
            // tested before its children, so the first match in document order wins if a name
            // occurs twice.
            if (node.value("name", std::string()) == name) {
                return &node;
            }
            if (auto children = node.find("children"); children != node.end()) {
                for (const nlohmann::json& child : *children) {
                    if (const nlohmann::json* found = find(child)) {
                        return found;
                    }
                }
            }
            return nullptr;
        };
        for (const nlohmann::json& root : scene.at("roots")) {
            if (const nlohmann::json* node = find(root)) {
                // The found pointer points into the local scene document, so the template has to
                // be built before this function returns.
                return std::make_shared<fen::Template>("Scenes/Main#" + name, *node);
            }
        }
        return nullptr;
    }

    // Members are destroyed in reverse order, so the engine goes first, while the log capture and
    // its data directory still exist.
    fen::test::TempDir m_dir;
    fen::ScopedLogCapture m_log;
    std::unique_ptr<fen::Engine> m_engine;
};

TEST_F(EffectContentTest, EveryPooledEffectIsAParticleBurstThatEndsWithinOneAndAHalfSeconds) {
    // Pairs a sort with the name its template must carry. A sort without a row here is not checked
    // by this test.
    const std::vector<std::pair<EFFECT_SORT, std::string>> effects = {
        {EFFECT_SORT::ATTACK_BLOCK, "ShFX_Hit 11"},
        {EFFECT_SORT::TOUCH_TILE_MOVE, "CheckpointBlue"},
        {EFFECT_SORT::CATAPULTA_HIT, "SmokeCircleBright"},
        {EFFECT_SORT::GOLLUMAN_SKILL_1, "Skill 1"},
    };
    for (const auto& [sort, name] : effects) {
        SCOPED_TRACE(name);
        // Cached ahead as the stage preload does: idle until played.
        EffectManager::Instance().Cache(sort);
        m_engine->RunFrames(1);
        fen::GameObject* effect = EffectManager::Instance().PlayOnce(sort, {0, 0, 0});
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->Name(), name + "(Clone)");  // the root is named like its file
        fen::ParticleSystem* root = effect->GetComponent<fen::ParticleSystem>();
        ASSERT_NE(root, nullptr);
        for (fen::ParticleSystem* system : effect->GetComponentsInChildren<fen::ParticleSystem>()) {
            EXPECT_FALSE(system->Looping()) << system->GetGameObject().Name();
        }
        CheckMaterials(*effect);
        m_engine->RunFrames(3);
        // Checked after a few frames because a play call creates no particles by itself; they
        // appear once the system has been stepped.
        EXPECT_GT(root->ParticleCount(), 0u);
        // With the 3 frames above this makes 44 frames since the play. At 30 frames a second that
        // is about 1.47 s, just inside the 1.5 s limit.
        m_engine->RunFrames(41);
        EXPECT_FALSE(root->IsAlive(true));
        // Idle again: the next play takes the same object.
        EXPECT_EQ(EffectManager::Instance().PlayOnce(sort, {0, 0, 0}), effect);
    }
}

TEST_F(EffectContentTest, TheSelectionMarkerLoops) {
    // Uses the manager's own path constant, so a changed path is tested here without an edit.
    auto original = fen::Resources::Load<fen::Template>(HeroSelectEffectManager::MarkerPath);
    ASSERT_NE(original, nullptr);
    fen::GameObject* marker = fen::Instantiate(*original);
    ASSERT_NE(marker, nullptr);
    // Activated explicitly, so the result does not depend on the active flag stored in the
    // template.
    marker->SetActive(true);
    fen::ParticleSystem* system = marker->GetComponent<fen::ParticleSystem>();
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->Looping());
    CheckMaterials(*marker);
    // 90 frames are 3 s at 30 frames a second, twice the limit for a pooled effect, so a marker
    // that merely lasts long is not taken for a looping one.
    m_engine->RunFrames(90);
    EXPECT_TRUE(system->IsAlive());
    EXPECT_GT(system->ParticleCount(), 0u);
}

TEST_F(EffectContentTest, TheLogoQuadsShowTheirWordmarksWholeThroughTheMainCamera) {
    auto cameraNode = SceneNode("Main Camera");
    auto logoNode = SceneNode("LOGO");
    ASSERT_NE(cameraNode, nullptr);
    ASSERT_NE(logoNode, nullptr);
    // Both nodes are instantiated without their surroundings in the scene, so the positions below
    // come from the nodes' own data and not from a parent.
    fen::GameObject* cameraObject = fen::Instantiate(*cameraNode);
    fen::GameObject* logo = fen::Instantiate(*logoNode);
    ASSERT_NE(cameraObject, nullptr);
    ASSERT_NE(logo, nullptr);
    fen::Camera* camera = cameraObject->GetComponent<fen::Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->IsMain());
    EXPECT_TRUE(camera->Orthographic());
    // As half the view height, 3.6 gives 7.2 units over 720 pixels, or 100 pixels a unit. A
    // picture 500 pixels wide therefore needs a quad 5 units wide to pass the size checks below.
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 3.6f);
    EXPECT_EQ(cameraObject->GetTransform().Position(), glm::vec3(0, 0, -10));
    const int ui = fen::Layers::NameToLayer("UI");
    // The quads are required to be on this layer further down; a camera that leaves it out would
    // not draw them.
    EXPECT_TRUE(camera->SeesLayer(ui));
    EXPECT_TRUE(camera->SeesLayer(fen::Layers::NameToLayer("Default")));

    for (const std::string& name : std::vector<std::string>{"LOGO_KOR", "LOGO_ENG"}) {
        SCOPED_TRACE(name);
        // The same name finds the child and, below, its texture, so a quad that carries the other
        // language's picture fails.
        fen::Transform* quad = logo->GetTransform().Find(name);
        ASSERT_NE(quad, nullptr);
        fen::GameObject& object = quad->GetGameObject();
        EXPECT_FALSE(object.ActiveSelf());  // the title stage shows one of them
        EXPECT_EQ(object.Layer(), ui);
        fen::MeshRenderer* renderer = object.GetComponent<fen::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_NE(renderer->GetMesh(), nullptr);
        std::shared_ptr<fen::Material> material = renderer->SharedMaterial();
        ASSERT_NE(material, nullptr);
        ASSERT_NE(material->GetTexture(), nullptr);
        EXPECT_EQ(material->GetTexture()->Path(), "Texture/" + name);
        EXPECT_NE(material->Blend(), fen::BlendMode::Opaque);  // the letters stand on a clear ground
        // The quad keeps the picture's proportions and lies wholly on the 1280 x 720 screen, pixel for pixel.
        object.SetActive(true);
        // Extents are half sizes: centre minus extents is the lowest corner and centre plus
        // extents the highest. Projecting both gives the screen rectangle.
        const fen::Bounds bounds = renderer->WorldBounds();
        const glm::vec3 low = camera->WorldToScreenPoint(bounds.center - bounds.extents);
        const glm::vec3 high = camera->WorldToScreenPoint(bounds.center + bounds.extents);
        // One pixel of tolerance absorbs float rounding in the projection while still catching a
        // stretched quad.
        EXPECT_NEAR(high.x - low.x, static_cast<float>(material->GetTexture()->Width()), 1.0f);
        EXPECT_NEAR(high.y - low.y, static_cast<float>(material->GetTexture()->Height()), 1.0f);
        EXPECT_GE(low.x, 0.0f);
        EXPECT_GE(low.y, 0.0f);
        EXPECT_LE(high.x, 1280.0f);
        EXPECT_LE(high.y, 720.0f);
        // The z of a screen point is its depth from the camera; outside the two clip planes the
        // quad would not be drawn, however well it fits the screen.
        EXPECT_GT(low.z, camera->NearClipPlane());
        EXPECT_LT(low.z, camera->FarClipPlane());
    }
}

}  // namespace
