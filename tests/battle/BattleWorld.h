#pragma once
// The world every battle fixture starts from, set up one way: a fresh process state and a harness, the test
// characters of tests/battle/fixtures copied in when asked, the engine started with the modules the battle runs on
// (in the executable's order), the stage object the game stage stands for, and the text of the small scenes and maps
// the fixtures write. Free of the test framework: the field screenshot program builds on it too.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/BattleShellServices.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/ProcessState.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/widgets/WidgetSystem.h"
#include "support/EngineHarness.h"
#include "support/StageUpdate.h"
#include "support/TempDir.h"

namespace battle_test {

// The modules a world installs beside render and navigation, which every battle has.
struct WorldModules {
    bool input = true;
    bool physics = true;
    bool animation = true;
    bool widgets = false;
    // The battle's services (BattleShellServices::InstallBattle).
    bool battle = true;
};

using fen::test::StageUpdate;

class BattleWorld {
  public:
    // No state of an earlier test is left: the world starts from a reset process.
    BattleWorld() { fen::ProcessState::ResetAll(); }
    BattleWorld(const BattleWorld&) = delete;
    BattleWorld& operator=(const BattleWorld&) = delete;

    fen::test::EngineHarness& Harness() { return m_h; }
    void WriteAsset(const std::string& path, const std::string& content) { m_h.WriteAsset(path, content); }
    // The test characters, their animators, materials and the field scene, as the assets hold them.
    void CopyFixtures() {
        const std::filesystem::path fixtures = FixturesDir();
        for (const auto& entry : std::filesystem::recursive_directory_iterator(fixtures)) {
            if (entry.is_regular_file()) {
                m_h.WriteAsset(std::filesystem::relative(entry.path(), fixtures).string(),
                               fen::test::ReadFile(entry.path()));
            }
        }
    }
    static std::filesystem::path FixturesDir() { return fen::test::SourceDir() / "tests/battle/fixtures"; }

    // Starts the engine and installs render, input, navigation, physics, animation and widgets (those asked), then
    // the battle's services.
    fen::Engine& Start(const WorldModules& modules = {}, fen::EngineOptions options = {}) {
        fen::Engine& engine = m_h.Start(std::move(options));
        fen::RenderSystem::Install(engine);
        if (modules.input) {
            fen::InputSystem::Install(engine);
        }
        fen::NavigationSystem::Install(engine);
        if (modules.physics) {
            fen::PhysicsSystem::Install(engine);
        }
        if (modules.animation) {
            fen::AnimationSystem::Install(engine);
        }
        if (modules.widgets) {
            fen::WidgetSystem::Install(engine);
        }
        if (modules.battle) {
            BattleShellServices::InstallBattle();
        }
        return engine;
    }

    // Loads the scene, lets it settle a frame, then makes the stage object: updated before every other object of
    // the frame when first, and kept across scene loads when kept.
    template <class Stage>
    Stage& MakeStage(const char* scene = "Main", const char* name = "Stage", bool kept = true, bool first = true) {
        fen::SceneManager::Get().LoadScene(scene);
        m_h.Step();
        fen::GameObject& root = GetEngine().CreateObject(name);
        if (kept) {
            fen::DontDestroyOnLoad(&root);
        }
        if (first) {
            GetEngine().SetUpdateFirst(&root);
        }
        return root.AddComponent<Stage>();
    }

    fen::Engine& GetEngine() { return m_h.GetEngine(); }
    void Step(int frames = 1) { m_h.Step(frames); }
    std::int64_t Frame() { return GetEngine().GetTimeState().frameCount; }
    std::filesystem::path DataDir() const { return m_h.DataDir(); }

    // Steps until loaded() holds, at most frames times, stopping early when stop() does; whether it held.
    bool StepUntil(const std::function<bool()>& loaded, int frames = 30, const std::function<bool()>& stop = {}) {
        for (int i = 0; i < frames && !loaded() && !(stop && stop()); ++i) {
            Step();
        }
        return loaded();
    }

  private:
    fen::test::EngineHarness m_h;
};

// A node of a scene or map template at a position written as JSON ("[x, y, z]").
inline std::string Node(const std::string& name, const std::string& position, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "transform": {"position": )" + position + "}" + extra + "}";
}

inline std::string Node(const std::string& name, glm::vec3 p, const std::string& extra = "") {
    return Node(name, "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + "]", extra);
}

inline std::string Children(const std::vector<std::string>& nodes) {
    std::string out = R"(, "children": [)";
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        out += (i == 0 ? "" : ", ") + nodes[i];
    }
    return out + "]";
}

// A scene of the name whose navigation surface is a 60 x 60 square about the origin; none without a surface.
inline std::string NavScene(const std::string& name, bool withSurface = true) {
    if (!withSurface) {
        return R"({"name": ")" + name + R"(", "roots": []})";
    }
    return R"({"name": ")" + name + R"(", "roots": [{"name": "Surface", "components": [{"type": "NavMeshSurface",
        "vertices": [-30, 0, -30, 30, 0, -30, 30, 0, 30, -30, 0, 30], "triangles": [0, 1, 2, 0, 2, 3]}]}]})";
}

}  // namespace battle_test
