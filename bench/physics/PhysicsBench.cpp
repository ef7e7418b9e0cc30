// The trigger pass of the largest battle: 250 characters (trigger boxes with bodies, half on each side), a weapon
// sensor under each, and 40 projectiles, laid over a 60 x 60 field with the battle's layer matrix. Each pass, with
// its broad phase and callbacks, against the box tests of every pair whose layers meet over the same boxes (same
// run, answers checked equal first).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsSystem.h"
#include "support/BenchSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCharacters = 250;
constexpr int kProjectiles = 40;
constexpr float kField = 60.0f;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

fen::BoxCollider& AddBox(fen::GameObject& object, const char* layer, glm::vec3 size, glm::vec3 center, bool kinematic) {
    object.SetLayer(fen::Layers::NameToLayer(layer));
    fen::Rigidbody& body = object.AddComponent<fen::Rigidbody>();
    body.SetIsKinematic(kinematic);
    body.SetMass(3);
    body.SetDrag(8);
    fen::BoxCollider& box = object.AddComponent<fen::BoxCollider>();
    box.SetIsTrigger(true);
    box.SetSize(size);
    box.SetCenter(center);
    return box;
}

// Every pair whose layers meet, box by box: the pairs that overlap.
std::size_t AllPairs(const fen::PhysicsSystem& physics, const std::vector<fen::BoxCollider*>& colliders,
                     std::vector<fen::OrientedBox>& boxes) {
    boxes.clear();
    for (const fen::BoxCollider* c : colliders) {
        boxes.push_back(c->WorldBox());
    }
    std::size_t hits = 0;
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        const int a = colliders[i]->GetGameObject().Layer();
        for (std::size_t j = i + 1; j < colliders.size(); ++j) {
            if (physics.LayersMeet(a, colliders[j]->GetGameObject().Layer()) && fen::BoxesOverlap(boxes[i], boxes[j])) {
                ++hits;
            }
        }
    }
    return hits;
}

void BM_TriggerPassOfTheLargestBattle(benchmark::State& state) {
    fen::bench::BenchFolder folder;
    fen::EngineOptions options;
    options.assetsRoot = folder.Path();
    options.dataDir = folder.Path();
    fen::Engine engine(std::move(options));
    fen::PhysicsSystem& physics = fen::PhysicsSystem::Install(engine);
    fen::SetBattleLayerMatrix(physics);

    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(0.0f, kField);
    std::uniform_real_distribution<float> yaw(0.0f, 360.0f);
    std::vector<fen::BoxCollider*> colliders;
    for (int i = 0; i < kCharacters; ++i) {
        const bool defender = i % 2 == 0;
        fen::GameObject& character = engine.CreateObject("Character");
        character.GetTransform().SetPosition({across(random), 0, across(random)});
        character.GetTransform().SetEulerAngles({0, yaw(random), 0});
        colliders.push_back(&AddBox(character, defender ? "DEFENDER" : "ENEMY", {1, 2, 1}, {0, 1, 0}, false));
        // The weapon rides in front of its bearer, turned a little down as in a swing.
        fen::GameObject& weapon = engine.CreateObject("Weapon");
        weapon.GetTransform().SetParent(&character.GetTransform(), false);
        weapon.GetTransform().SetLocalPosition({0.3f, 1.0f, 0.6f});
        weapon.GetTransform().SetLocalEulerAngles({30, 0, 0});
        colliders.push_back(
            &AddBox(weapon, defender ? "WEAPON_DEFENDER" : "WEAPON_ENEMY", {0.2f, 0.2f, 1.4f}, {0, 0, 0.5f}, true));
    }
    for (int i = 0; i < kProjectiles; ++i) {
        fen::GameObject& arrow = engine.CreateObject("Arrow");
        arrow.GetTransform().SetPosition({across(random), 1.0f, across(random)});
        arrow.GetTransform().SetEulerAngles({0, yaw(random), 0});
        colliders.push_back(&AddBox(arrow, i % 2 == 0 ? "ARROW_DEFENDER" : "ARROW_ENEMY", {0.2f, 0.2f, 1}, {}, true));
    }

    std::vector<fen::OrientedBox> boxes;
    physics.RunTriggerPass();
    const std::size_t expected = AllPairs(physics, colliders, boxes);
    if (physics.LastPairCount() != expected) {
        state.SkipWithError("the trigger pass and the pair-by-pair tests disagree");
        return;
    }

    double pass = 0;
    double every = 0;
    std::size_t sink = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        physics.RunTriggerPass();
        Clock::time_point end = Clock::now();
        pass += Seconds(start, end);
        state.SetIterationTime(Seconds(start, end));

        start = Clock::now();
        sink += AllPairs(physics, colliders, boxes);
        end = Clock::now();
        every += Seconds(start, end);
    }
    benchmark::DoNotOptimize(sink);
    const auto passes = static_cast<double>(state.iterations());
    state.counters["colliders"] = benchmark::Counter(static_cast<double>(colliders.size()));
    state.counters["pairs"] = benchmark::Counter(static_cast<double>(expected));
    state.counters["box_tests"] = benchmark::Counter(static_cast<double>(physics.LastBoxTests()));
    state.counters["pass_us"] = benchmark::Counter(pass * 1e6 / passes);
    state.counters["all_pairs_us"] = benchmark::Counter(every * 1e6 / passes);
    state.counters["ratio"] = benchmark::Counter(every > 0 ? pass / every : 0);
}
BENCHMARK(BM_TriggerPassOfTheLargestBattle)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
