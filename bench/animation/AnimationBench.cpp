// 250 animators running a soldier's controller, each advancing one frame, against 250 legacy clip players advancing
// the same run clip on the same bones (same run, alternating): the animators' pass over the players' pass.

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "support/BenchSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

// The size of each side, not of the scene: the benchmark builds this many soldiers for the
// animators and as many again for the clip players, 500 in all.
constexpr int kUnits = 250;

// Text that does not parse gives null, and the reader's message stays in the local string, so a
// caller can tell only that the clip is missing.
std::shared_ptr<const fen::AnimationClip> Clip(const std::string& name, const std::string& text) {
    std::string error;
    std::optional<fen::AnimationClip> clip = fen::ReadAnimationClip(text, name, error);
    return clip ? std::make_shared<const fen::AnimationClip>(std::move(*clip)) : nullptr;
}

// A pelvis that bobs and turns, an arm that swings: the shape of a soldier's clips.
std::string Curves(double length, float swing) {
    // The same text serves as the clip's length and as the time of each curve's last key, so the
    // keys span the whole clip: 0.5 becomes "0.500000" in all four places.
    const std::string end = std::to_string(length);
    return R"({"length": )" + end + R"(, "wrap": "loop", "curves": [
        {"path": "Pelvis", "property": "position", "keys": [{"time": 0, "value": [0, 1, 0]},
            {"time": )" +
           end + R"(, "value": [0, 1.1, 0]}]},
        {"path": "Pelvis", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]},
            {"time": )" +
           end + R"(, "value": [0, 10, 0]}]},
        {"path": "Pelvis/Spine/Arm", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]},
            {"time": )" +
           end + R"(, "value": [)" + std::to_string(swing) + R"(, 0, 0]}]}]})";
}

// IsRun defaults to true, so an animator left alone has its condition for going from Idle to Run
// already met. No transition leads into Attack or Die; they can be entered only by name.
constexpr const char* kController = R"({"parameters": [{"name": "IsRun", "type": "bool", "default": true},
    {"name": "AttackSpeed", "type": "float", "default": 1}, {"name": "MoveAniSpeed", "type": "float", "default": 1},
    {"name": "AttackBlend", "type": "float", "default": 0}],
 "defaultState": "Idle",
 "states": [{"name": "Idle", "clip": "Idle", "loop": true},
            {"name": "Run", "clip": "Run", "loop": true, "speedParameter": "MoveAniSpeed"},
            {"name": "Attack", "blend": {"parameter": "AttackBlend", "clips": ["Attack", "Attack2"]},
             "speedParameter": "AttackSpeed"},
            {"name": "Die", "clip": "Die"}],
 "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "IsRun", "equals": true}]},
                 {"from": "Run", "to": "Idle", "conditions": [{"parameter": "IsRun", "equals": false}]},
                 {"from": "Attack", "to": "Run", "exitTime": 1, "conditions": [{"parameter": "IsRun", "equals": true}]},
                 {"from": "Attack", "to": "Idle", "exitTime": 1,
                  "conditions": [{"parameter": "IsRun", "equals": false}]}]})";

fen::GameObject& Soldier(fen::Engine& engine, int index) {
    fen::GameObject& root = engine.CreateObject("Soldier" + std::to_string(index));
    // Rows of 25: index 249 stands at x 24, z 9, and index 250, the first clip player, starts the
    // next row at x 0, z 10.
    root.GetTransform().SetPosition({static_cast<float>(index % 25), 0, static_cast<float>(index / 25)});
    fen::Transform* parent = &root.GetTransform();
    // Each bone becomes the parent of the next, which gives the path Pelvis/Spine/Arm that the
    // curves name. Renaming or reordering the bones means changing the curve paths too.
    for (const char* bone : {"Pelvis", "Spine", "Arm", "Weapon"}) {
        fen::GameObject& child = engine.CreateObject(bone);
        child.GetTransform().SetParent(parent, false);
        parent = &child.GetTransform();
    }
    return root;
}

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

void BM_AnimatorsAgainstClipPlayers(benchmark::State& state) {
    fen::bench::BenchFolder folder;
    fen::EngineOptions options;
    options.assetsRoot = folder.Path();
    options.dataDir = folder.Path();
    fen::Engine engine(std::move(options));
    fen::AnimationSystem& animation = fen::AnimationSystem::Install(engine);

    // The transparent comparator lets the controller's lookup search by string_view without
    // building a string.
    std::map<std::string, std::shared_ptr<const fen::AnimationClip>, std::less<>> clips = {
        {"Idle", Clip("Idle", Curves(1.0, 5))},      {"Run", Clip("Run", Curves(0.5, 30))},
        {"Attack", Clip("Attack", Curves(1.0, 90))}, {"Attack2", Clip("Attack2", Curves(1.0, 60))},
        {"Die", Clip("Die", Curves(0.5, 0))},
    };
    std::string error;
    std::optional<fen::AnimatorController> read = fen::ReadAnimatorController(
        kController, "Soldier",
        [&clips](std::string_view path) {
            auto it = clips.find(path);
            return it == clips.end() ? nullptr : it->second;
        },
        error);
    if (!read) {
        state.SkipWithError(error.c_str());
        return;
    }
    // One immutable controller is shared by all the animators.
    const auto controller = std::make_shared<const fen::AnimatorController>(std::move(*read));

    // Animators: a fifth swinging a blended attack that never ends, the rest running.
    std::vector<fen::Animator*> animators;
    for (int i = 0; i < kUnits; ++i) {
        fen::Animator& animator = Soldier(engine, i).AddComponent<fen::Animator>();
        animator.SetController(controller);
        // Indices 0, 5, 10 and so on attack: 50 of the 250, leaving 200 to run.
        if (i % 5 == 0) {
            // Attack takes its speed from this parameter, so it creeps towards the exit time of 1,
            // where IsRun, still true, would send it to Run.
            animator.SetFloat("AttackSpeed", 0.001f);
            animator.SetFloat("AttackBlend", 0.4f);
            animator.Play("Attack");
        }
        animators.push_back(&animator);
    }
    std::vector<fen::ClipPlayer*> players;
    for (int i = 0; i < kUnits; ++i) {
        // Offset by the animators' count, so names and grid places do not repeat: these are
        // soldiers 250 to 499.
        fen::ClipPlayer& player = Soldier(engine, kUnits + i).AddComponent<fen::ClipPlayer>();
        player.SetDefaultClip(clips["Run"]);
        player.Play();
        players.push_back(&player);
    }
    // Both sides advance equally before any timing, which keeps first-pass work and the animators'
    // start in Idle out of the figures.
    for (int i = 0; i < 3; ++i) {
        animation.AdvanceAnimators(20);
        animation.Advance(20);
    }

    double animatorTime = 0;
    double playerTime = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        animation.AdvanceAnimators(20);
        Clock::time_point end = Clock::now();
        animatorTime += Seconds(start, end);
        // Only the animators' pass is reported as the iteration's time; the players' pass reaches
        // the results through the counters alone.
        state.SetIterationTime(Seconds(start, end));

        start = Clock::now();
        animation.Advance(20);
        end = Clock::now();
        playerTime += Seconds(start, end);
    }
    benchmark::DoNotOptimize(animators.front()->NormalizedTime());
    const auto frames = static_cast<double>(state.iterations());
    // Microseconds for a whole pass over 250 units, not for one unit: 0.05 s over 1,000 iterations
    // gives 50.
    state.counters["animators_us"] = benchmark::Counter(animatorTime * 1e6 / frames);
    state.counters["players_us"] = benchmark::Counter(playerTime * 1e6 / frames);
    // Above 1 the animators cost more than the players: 50 us against 40 us gives 1.25. Zero
    // stands for no measured player time.
    state.counters["ratio"] = benchmark::Counter(playerTime > 0 ? animatorTime / playerTime : 0);
}
// Manual time makes the library use the value given to SetIterationTime; otherwise it would time
// the loop body, both passes together.
BENCHMARK(BM_AnimatorsAgainstClipPlayers)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
