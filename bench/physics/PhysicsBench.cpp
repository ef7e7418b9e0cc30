// The trigger pass of the largest battle: 250 characters (trigger boxes with bodies, half on each side), a weapon
// sensor under each, and 40 projectiles, laid over a 60 x 60 field with the battle's layer matrix. Each pass, with
// its broad phase and callbacks, against the box tests of every pair whose layers meet over the same boxes (same
// run, answers checked equal first). Then the same armies in a melee: the two sides face each other across a
// narrow front, each weapon hangs from a bone its arm turns, and every pass each character steps, each arm swings
// and each projectile flies on, as in a fight; the pass against the same box tests over those boxes.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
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

// An engine with the physics module and the battle's layer matrix, in a folder of its own.
struct TriggerBenchWorld {
    fen::bench::BenchFolder folder;
    fen::Engine engine{Options(folder)};
    fen::PhysicsSystem& physics = Install(engine);

    static fen::EngineOptions Options(const fen::bench::BenchFolder& folder) {
        fen::EngineOptions options;
        options.assetsRoot = folder.Path();
        options.dataDir = folder.Path();
        return options;
    }
    static fen::PhysicsSystem& Install(fen::Engine& engine) {
        fen::PhysicsSystem& physics = fen::PhysicsSystem::Install(engine);
        fen::SetBattleLayerMatrix(physics);
        return physics;
    }
};

// Times the trigger pass after move() each time against the pair-by-pair tests over the same boxes.
template <class Move>
void TimePasses(benchmark::State& state, fen::PhysicsSystem& physics, const std::vector<fen::BoxCollider*>& colliders,
                Move&& move) {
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
    std::size_t pairs = 0;
    for (auto _ : state) {
        move();
        Clock::time_point start = Clock::now();
        physics.RunTriggerPass();
        Clock::time_point end = Clock::now();
        pass += Seconds(start, end);
        state.SetIterationTime(Seconds(start, end));
        pairs += physics.LastPairCount();

        start = Clock::now();
        sink += AllPairs(physics, colliders, boxes);
        end = Clock::now();
        every += Seconds(start, end);
    }
    benchmark::DoNotOptimize(sink);
    if (sink != pairs) {
        state.SkipWithError("the trigger pass and the pair-by-pair tests disagree");
        return;
    }
    const auto passes = static_cast<double>(state.iterations());
    state.counters["colliders"] = benchmark::Counter(static_cast<double>(colliders.size()));
    state.counters["pairs"] = benchmark::Counter(static_cast<double>(pairs) / passes);
    state.counters["box_tests"] = benchmark::Counter(static_cast<double>(physics.LastBoxTests()));
    state.counters["pass_us"] = benchmark::Counter(pass * 1e6 / passes);
    state.counters["all_pairs_us"] = benchmark::Counter(every * 1e6 / passes);
    state.counters["ratio"] = benchmark::Counter(every > 0 ? pass / every : 0);
}

void BM_TriggerPassOfTheLargestBattle(benchmark::State& state) {
    TriggerBenchWorld world;
    fen::Engine& engine = world.engine;
    fen::PhysicsSystem& physics = world.physics;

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

    TimePasses(state, physics, colliders, [] {});
}
BENCHMARK(BM_TriggerPassOfTheLargestBattle)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);

void BM_TriggerPassOfAMovingBattle(benchmark::State& state) {
    TriggerBenchWorld world;
    fen::Engine& engine = world.engine;
    fen::PhysicsSystem& physics = world.physics;

    // The front runs 24 metres along z; each side stands in a strip three metres deep behind it, close enough that
    // most weapons reach a foe.
    constexpr float kFront = kField / 2.0f;
    constexpr float kDepth = 3.0f;
    constexpr float kLength = 24.0f;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> along(0.0f, kLength);
    std::uniform_real_distribution<float> deep(0.3f, kDepth);
    std::uniform_real_distribution<float> phase(0.0f, 6.2831853f);
    struct Fighter {
        fen::Transform* body;
        fen::Transform* arm;
        glm::vec3 home;
        float phase;
    };
    struct Shot {
        fen::Transform* arrow;
        glm::vec3 from;
        float direction;
    };
    std::vector<Fighter> fighters;
    std::vector<Shot> shots;
    std::vector<fen::BoxCollider*> colliders;
    for (int i = 0; i < kCharacters; ++i) {
        const bool defender = i % 2 == 0;
        const float side = defender ? -1.0f : 1.0f;
        fen::GameObject& character = engine.CreateObject("Character");
        const glm::vec3 home(kFront + side * deep(random), 0, along(random));
        character.GetTransform().SetPosition(home);
        character.GetTransform().SetEulerAngles({0, defender ? 90.0f : -90.0f, 0});
        colliders.push_back(&AddBox(character, defender ? "DEFENDER" : "ENEMY", {1, 2, 1}, {0, 1, 0}, false));
        // The weapon in a hand at the end of an arm the swing turns, as a skeleton's bones carry it.
        fen::GameObject& arm = engine.CreateObject("Arm");
        arm.GetTransform().SetParent(&character.GetTransform(), false);
        arm.GetTransform().SetLocalPosition({0.3f, 1.4f, 0.0f});
        fen::GameObject& weapon = engine.CreateObject("Weapon");
        weapon.GetTransform().SetParent(&arm.GetTransform(), false);
        weapon.GetTransform().SetLocalPosition({0.0f, -0.4f, 0.3f});
        colliders.push_back(
            &AddBox(weapon, defender ? "WEAPON_DEFENDER" : "WEAPON_ENEMY", {0.2f, 0.2f, 1.4f}, {0, 0, 0.5f}, true));
        fighters.push_back({&character.GetTransform(), &arm.GetTransform(), home, phase(random)});
    }
    for (int i = 0; i < kProjectiles; ++i) {
        const bool defender = i % 2 == 0;
        fen::GameObject& arrow = engine.CreateObject("Arrow");
        const glm::vec3 from(kFront + (defender ? -kDepth : kDepth), 1.0f, along(random));
        arrow.GetTransform().SetPosition(from);
        arrow.GetTransform().SetEulerAngles({0, defender ? 90.0f : -90.0f, 0});
        colliders.push_back(&AddBox(arrow, defender ? "ARROW_DEFENDER" : "ARROW_ENEMY", {0.2f, 0.2f, 1}, {}, true));
        shots.push_back({&arrow.GetTransform(), from, defender ? 1.0f : -1.0f});
    }

    int step = 0;
    TimePasses(state, physics, colliders, [&] {
        ++step;
        const float t = static_cast<float>(step) * 0.02f;
        for (const Fighter& f : fighters) {
            // A shuffle about its place, and a swing of the arm.
            const float sway = std::sin(t * 3.0f + f.phase);
            f.body->SetPosition(f.home + glm::vec3(0.2f * sway, 0.0f, 0.2f * std::cos(t * 2.0f + f.phase)));
            f.arm->SetLocalEulerAngles({60.0f * sway, 0.0f, 0.0f});
        }
        for (const Shot& s : shots) {
            const float flown = std::fmod(t * 10.0f + s.from.z, 2.0f * kDepth);
            s.arrow->SetPosition(s.from + glm::vec3(s.direction * flown, 0.0f, 0.0f));
        }
    });
}
BENCHMARK(BM_TriggerPassOfAMovingBattle)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);

}  // namespace
