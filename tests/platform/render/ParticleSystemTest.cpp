// Particles on the scene side: alive from Play, simulated in the animation phase by the frame's own ticks.

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"
#include "support/FrameProbes.h"

namespace fen::test {
namespace {

// Plays particle systems on a running engine and checks when they count as alive, how their clock
// moves and what they emit. Time advances by 20 ticks a frame, 600 a second, so the expectations
// are worked out in whole frames. This helper prepares a stopped system with a one second duration
// and a burst of five at time 0; each test adjusts it and then calls Play itself.
ParticleSystem& MakeBurst(Engine& engine, const std::string& name, float lifetime = 1.0f) {
    ParticleSystem& system = engine.CreateObject(name).AddComponent<ParticleSystem>();
    // Stopping and clearing play on awake leave the start to the test, so ages count from a known
    // frame.
    system.Stop();
    system.SetPlayOnAwake(false);
    system.SetDuration(1.0f);
    system.SetLifetime(lifetime);
    system.SetBursts({{0.0f, 5}});
    return system;
}

TEST(ParticleSystemTest, ABurstPlayedInAnUpdateLivesUntilItsAgeReachesItsLifetime) {
    RenderHarness h;
    Engine& engine = h.StartRender();
    ParticleSystem& system = MakeBurst(engine, "Hit");
    OnUpdate& probe = engine.CreateObject("Probe").AddComponent<OnUpdate>();
    std::map<std::int64_t, bool> aliveInUpdate;
    std::int64_t playFrame = 0;
    bool aliveAtPlay = false;
    // The probe records into locals of the test by reference, which holds because every Step runs
    // before they go out of scope.
    probe.call = [&] {
        const std::int64_t frame = Time::FrameCount();
        if (frame == 3) {
            system.Play();
            playFrame = frame;
            // Alive from the call, before any particle exists.
            aliveAtPlay = system.IsAlive() && system.ParticleCount() == 0;
        } else if (playFrame != 0) {
            aliveInUpdate[frame - playFrame] = system.IsAlive();
        }
    };
    h.Step(40);
    EXPECT_TRUE(aliveAtPlay);
    // The particles age 20 ticks in each frame's animation phase, the first time in frame F
    // itself. At the update of F+29 they are 580 ticks old and alive; at F+30 they reach 600, the
    // full lifetime, and are gone.
    for (int k = 1; k <= 29; ++k) {
        EXPECT_TRUE(aliveInUpdate[k]) << "F+" << k;
    }
    for (int k = 30; k <= 36; ++k) {
        EXPECT_FALSE(aliveInUpdate[k]) << "F+" << k;
    }
}

TEST(ParticleSystemTest, AdvanceCountsTicksAndAReplayRewinds) {
    RenderHarness h;
    Engine& engine = h.StartRender();
    ParticleSystem& system = MakeBurst(engine, "Smoke", 0.5f);
    system.Play();
    h.Step();  // one frame: 20 ticks
    ASSERT_EQ(system.ParticleCount(), 5u);
    // A particle from the burst at time 0 already ages by the whole first frame.
    EXPECT_EQ(system.Particles()[0].ageTicks, 20);
    EXPECT_NEAR(system.Time(), 1.0f / 30.0f, 1e-6f);
    h.Step(40);
    EXPECT_FALSE(system.IsAlive());
    // After 41 frames, or 820 ticks, the clock stands at the duration of 1 second and has not run
    // on.
    EXPECT_EQ(system.Time(), 1.0f);
    system.Play();
    EXPECT_EQ(system.Time(), 0.0f);
    // The rewind must also re-arm the burst, or the replay would emit nothing.
    h.Step();
    EXPECT_EQ(system.ParticleCount(), 5u);
}

TEST(ParticleSystemTest, ChildrenCountForIsAliveAndFollowPlay) {
    RenderHarness h;
    Engine& engine = h.StartRender();
    ParticleSystem& root = MakeBurst(engine, "Effect", 0.1f);
    ParticleSystem& child = MakeBurst(engine, "Sparks", 0.9f);
    child.SetBursts({{0.9f, 5}});  // its particles live to 1.8 s
    // The child is attached before Play, since Play on the root is what starts it.
    child.GetTransform().SetParent(&root.GetTransform());
    root.Play();
    EXPECT_TRUE(child.IsPlaying());
    // 34 frames are about 1.13 s: past the root's 1 second of emission, but short of the child's
    // end at 0.9 + 0.9 = 1.8 s. The 30 frames after that bring it to about 2.13 s.
    h.Step(34);  // the root's emission and particles are over, the child's particles still live
    EXPECT_FALSE(root.IsAlive(false));
    EXPECT_TRUE(root.IsAlive(true));
    h.Step(30);
    EXPECT_FALSE(root.IsAlive(true));
}

TEST(ParticleSystemTest, TheSameSeedGivesTheSameParticlesAndRateEmitsEvenly) {
    RenderHarness h;
    Engine& engine = h.StartRender();
    auto make = [&](const std::string& name) -> ParticleSystem& {
        // The 5 second lifetime keeps any particle from dying during the run, so the count equals
        // the number emitted.
        ParticleSystem& system = MakeBurst(engine, name, 5.0f);
        system.SetBursts({});
        system.SetRate(30.0f);
        system.SetShape(ParticleShape::Cone, 0.5f, 30.0f);
        system.SetSeed(7);
        system.Play();
        return system;
    };
    ParticleSystem& a = make("A");
    ParticleSystem& b = make("B");
    h.Step(15);  // 0.5 s at 30 per second
    EXPECT_EQ(a.ParticleCount(), 15u);
    ASSERT_EQ(a.ParticleCount(), b.ParticleCount());
    for (std::size_t i = 0; i < a.ParticleCount(); ++i) {
        // Positions are compared exactly, because equal seeds must give the same random draws and
        // not just similar ones.
        EXPECT_EQ(a.Particles()[i].position, b.Particles()[i].position);
    }
}

TEST(ParticleSystemTest, InactiveOrDisabledSystemsStandStill) {
    RenderHarness h;
    Engine& engine = h.StartRender();
    ParticleSystem& system = MakeBurst(engine, "Fire");
    system.Play();
    system.SetEnabled(false);
    h.Step(3);
    EXPECT_EQ(system.Time(), 0.0f);
    // A disabled system is paused, not finished: its clock stays at 0 but it still counts as
    // alive.
    EXPECT_TRUE(system.IsAlive());
}

}  // namespace
}  // namespace fen::test
