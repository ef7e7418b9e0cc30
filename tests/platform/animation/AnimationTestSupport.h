#pragma once
// A headless engine with the animation module, and stand-ins for the properties the widget toolkit registers
// ("alpha" and "color"), which here land on a small component.

#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "support/EngineHarness.h"

namespace fen::test {

// Where the stand-in properties write.
class Tint : public Component {
  public:
    float alpha = -1.0f;
    glm::vec4 color{-1.0f};
};

inline void RegisterStandInProperties() {
    ClipProperties::Register("alpha", ClipValueKind::Float, [](GameObject& target, std::span<const float> value) {
        if (Tint* tint = target.GetComponent<Tint>()) {
            tint->alpha = value[0];
        }
    });
    ClipProperties::Register("color", ClipValueKind::Color, [](GameObject& target, std::span<const float> value) {
        if (Tint* tint = target.GetComponent<Tint>()) {
            tint->color = {value[0], value[1], value[2], value[3]};
        }
    });
}

class AnimationHarness : public EngineHarness {
  public:
    Engine& StartAnimation() {
        Engine& engine = Start();
        AnimationSystem::Install(engine);
        RegisterStandInProperties();
        return engine;
    }
};

// Copies the animator fixtures (tests/platform/animation/fixtures: a soldier template, its controller
// "Animator/Soldier_TEST" and clips) into the harness's assets; before Start.
inline void CopyAnimatorFixtures(EngineHarness& harness) {
    const char* source = std::getenv("FEN_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::filesystem::copy(std::filesystem::path(source) / "tests/platform/animation/fixtures", harness.AssetsDir(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

// A clip from its file text; fails the test when it does not read.
inline std::shared_ptr<const AnimationClip> MakeClip(const std::string& name, const std::string& text) {
    std::string error;
    std::optional<AnimationClip> clip = ReadAnimationClip(text, name, error);
    EXPECT_TRUE(clip) << name << ": " << error;
    return clip ? std::make_shared<const AnimationClip>(std::move(*clip)) : nullptr;
}

// A once clip of the length whose "alpha" on the player's own object runs from 0 to 1.
inline std::shared_ptr<const AnimationClip> MakeFade(const std::string& name, double seconds,
                                                     const std::string& wrap = "once") {
    const std::string length = std::to_string(seconds);
    return MakeClip(name, R"({"length": )" + length + R"(, "wrap": ")" + wrap +
                              R"(", "curves": [{"property": "alpha", "keys": [{"time": 0, "value": 0}, {"time": )" +
                              length + R"(, "value": 1}]}]})");
}

}  // namespace fen::test
