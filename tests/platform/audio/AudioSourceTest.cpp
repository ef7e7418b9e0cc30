// Sources: template fields, the play clock, play / stop / time, volume, disabled sources, fresh-copy counts.

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "SoundFiles.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "support/EngineHarness.h"

namespace fen::test {
namespace {

// A headless engine with the audio module and one clip per given length.
class AudioHarness {
  public:
    // Writes a WAV of the given length; the tests call it before Start, and load the clip by the
    // path without the extension.
    void Clip(const std::string& path, double seconds, int rate = 22050) {
        h.WriteAsset(path + ".wav", MakeWavSeconds(seconds, rate));
    }
    // The default of 20 ticks makes a step 1/30 s at 600 ticks a second. The clock is fixed, so
    // the play position after a number of steps can be worked out exactly.
    Engine& Start(std::int64_t ticksPerFrame = 20) {
        EngineOptions options;
        options.clock = std::make_unique<FixedClock>(ticksPerFrame);
        Engine& engine = h.Start(std::move(options));
        AudioSystem::Install(engine);
        return engine;
    }
    // Needs Start first, since it creates an object and loads a clip. Each call makes a new
    // object, so two sources with the same clip are independent. The name "Sound" is expected in a
    // log line further down.
    AudioSource& Source(const std::string& clipPath, bool loop = false) {
        AudioSource& source = GameObject::Create("Sound").AddComponent<AudioSource>();
        source.SetClip(Resources::Load<AudioClip>(clipPath));
        source.SetLoop(loop);
        return source;
    }
    // Open to the tests, which step frames and write template files through it.
    EngineHarness h;
};

TEST(AudioSourceTest, TemplatesGiveClipVolumeAndLoop) {
    ScopedLogCapture capture;
    AudioHarness a;
    a.Clip("Sound/Battle/Bow", 0.5);
    a.h.WriteAsset("Sound/Battle/Bow.json", R"({"name": "Bow", "components": [
        {"type": "AudioSource", "clip": "Sound/Battle/Bow", "volume": 0.8, "loop": true}]})");
    a.h.WriteAsset("Sound/Loud.json", R"({"name": "Loud", "components": [
        {"type": "AudioSource", "clip": "Sound/Battle/Bow", "volume": 3}]})");
    a.h.WriteAsset("Sound/Missing.json", R"({"name": "Missing", "components": [
        {"type": "AudioSource", "clip": "Sound/Nowhere", "volume": 0.5}]})");
    a.h.WriteAsset("Sound/Wrong.json", R"({"name": "Wrong", "components": [
        {"type": "AudioSource", "clip": "Sound/Battle/Bow", "volume": "loud"}]})");
    // Started only after every clip and template has been written.
    a.Start();

    GameObject* bow = Instantiate(Resources::Load<Template>("Sound/Battle/Bow"));
    ASSERT_TRUE(bow);
    auto* source = bow->GetComponent<AudioSource>();
    ASSERT_TRUE(source);
    ASSERT_TRUE(source->Clip());
    EXPECT_EQ(source->Clip(), Resources::Load<AudioClip>("Sound/Battle/Bow"));
    EXPECT_FLOAT_EQ(source->Volume(), 0.8f);
    EXPECT_TRUE(source->Loop());
    // Instantiating a template does not start its sound; somebody has to call Play.
    EXPECT_FALSE(source->IsPlaying());

    auto* loud = Instantiate(Resources::Load<Template>("Sound/Loud"))->GetComponent<AudioSource>();
    // The template's 3 is clamped to 1, the same range SetVolume keeps.
    EXPECT_FLOAT_EQ(loud->Volume(), 1.0f);
    EXPECT_FALSE(loud->Loop());

    auto* missing = Instantiate(Resources::Load<Template>("Sound/Missing"))->GetComponent<AudioSource>();
    // A clip that cannot be found leaves a source without one; the object and the component are
    // still made, and Play on it does nothing.
    EXPECT_FALSE(missing->Clip());
    EXPECT_TRUE(capture->Has("PLATFORM, Resource not found: Sound/Nowhere (AudioClip)"));
    missing->Play();
    EXPECT_FALSE(missing->IsPlaying());

    Instantiate(Resources::Load<Template>("Sound/Wrong"));
    EXPECT_TRUE(capture->Contains("\"volume\" is not a number"));
}

// The position follows the engine's clock, with no sound device involved. A source that reaches
// its end stops and goes back to 0, while a looping one keeps the remainder.
TEST(AudioSourceTest, PlayPositionRunsWithTheGameClockToTheEndOrAround) {
    struct Case {
        const char* what;
        double clipSeconds;
        int rate;
        std::int64_t ticksPerFrame;
        bool loop;
        int frames;
        bool playing;
        double time;
    };
    // With 7 ticks a frame a 0.1 s clip is 60 ticks: 8 frames are 56, still playing, and 9 are 63,
    // past the end. The 0.5 s loop after 20 frames is 0.667 - 0.5 = 0.167 s in. The sample rate
    // must not change the time.
    const Case cases[] = {
        {"one frame", 1.0, 22050, 20, false, 1, true, 1.0 / 30},
        {"last frame before the end", 1.0, 22050, 20, false, 29, true, 29.0 / 30},
        {"reaches the end exactly", 1.0, 22050, 20, false, 30, false, 0.0},
        {"long past the end", 1.0, 22050, 20, false, 100, false, 0.0},
        {"looping wraps", 0.5, 22050, 20, true, 20, true, 20.0 / 30 - 0.5},
        {"looping at the end is the start", 0.5, 22050, 20, true, 30, true, 0.0},
        {"uneven frames, before the end", 0.1, 22050, 7, false, 8, true, 8 * 7 / 600.0},
        {"uneven frames, past the end", 0.1, 22050, 7, false, 9, false, 0.0},
        {"another rate", 0.2, 44100, 20, false, 5, true, 5.0 / 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioHarness a;
        a.Clip("Clip", c.clipSeconds, c.rate);
        a.Start(c.ticksPerFrame);
        AudioSource& source = a.Source("Clip", c.loop);
        source.Play();
        EXPECT_TRUE(source.IsPlaying());
        // Play does not move the position; the first step does.
        EXPECT_EQ(source.Time(), 0.0f);
        a.h.Step(c.frames);
        EXPECT_EQ(source.IsPlaying(), c.playing);
        // The tolerance is far below one sample. 7 ticks are 257.25 samples at 22050 Hz, so
        // dropping the fraction on each step would be two samples out after 8 frames and fail
        // here.
        EXPECT_NEAR(source.Time(), c.time, 1e-6);
    }
}

TEST(AudioSourceTest, PlayStopAndTimeSet) {
    AudioHarness a;
    a.Clip("Clip", 1.0);
    a.Clip("Loop", 0.5);
    a.Start();
    AudioSource& source = a.Source("Clip");

    source.Play();
    a.h.Step(6);
    EXPECT_NEAR(source.Time(), 0.2, 1e-6);
    source.Play();  // again while it plays: from the start
    EXPECT_EQ(source.Time(), 0.0f);
    a.h.Step(3);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0.0f);

    // A time set while stopped is where the next play starts.
    source.SetTime(0.75f);
    EXPECT_FLOAT_EQ(source.Time(), 0.75f);
    source.Play();
    a.h.Step(3);
    // 0.75 s plus three steps of 1/30 s.
    EXPECT_NEAR(source.Time(), 0.85, 1e-6);

    // The source is playing during these calls. A negative time or NaN moves it to the start and
    // does not stop it, as the checks after SetTime(5.0f) rely on.
    source.SetTime(-2.0f);
    EXPECT_EQ(source.Time(), 0.0f);
    source.SetTime(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(source.Time(), 0.0f);
    source.SetTime(5.0f);  // past the end: the end, and it stops at the next step
    EXPECT_FLOAT_EQ(source.Time(), 1.0f);
    EXPECT_TRUE(source.IsPlaying());
    a.h.Step(1);
    EXPECT_FALSE(source.IsPlaying());

    AudioSource& loop = a.Source("Loop", true);
    loop.SetTime(1.25f);
    // A looping source wraps the time instead of holding it at the end: 1.25 s is two rounds of
    // 0.5 s and 0.25 s more.
    EXPECT_FLOAT_EQ(loop.Time(), 0.25f);

    AudioSource& empty = GameObject::Create("Empty").AddComponent<AudioSource>();
    // Without a clip there is no length to place a time in, so the time stays 0 and Play does not
    // start.
    empty.SetTime(0.5f);
    empty.Play();
    EXPECT_FALSE(empty.IsPlaying());
    EXPECT_EQ(empty.Time(), 0.0f);

    // A new clip stops the source.
    loop.Play();
    loop.SetClip(Resources::Load<AudioClip>("Clip"));
    EXPECT_FALSE(loop.IsPlaying());
}

TEST(AudioSourceTest, VolumeStaysWithinZeroAndOne) {
    // NaN needs a case of its own: comparisons with it are false, so a plain clamp would let it
    // through. It becomes silence, whereas positive infinity becomes full volume.
    const std::pair<float, float> cases[] = {
        {0.3f, 0.3f},
        {0.0f, 0.0f},
        {1.0f, 1.0f},
        {-0.015f, 0.0f},
        {1.2f, 1.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {std::numeric_limits<float>::infinity(), 1.0f},
        {-std::numeric_limits<float>::infinity(), 0.0f},
    };
    AudioHarness a;
    a.Start();
    AudioSource& source = GameObject::Create("Sound").AddComponent<AudioSource>();
    for (auto [given, kept] : cases) {
        source.SetVolume(given);
        EXPECT_EQ(source.Volume(), kept) << given;
    }
}

TEST(AudioSourceTest, DisabledSourcesDoNotPlayAndDeactivationStops) {
    ScopedLogCapture capture;
    AudioHarness a;
    a.Clip("Clip", 1.0);
    a.Start();
    AudioSource& disabled = a.Source("Clip");
    disabled.SetEnabled(false);
    // Play on a disabled source is dropped with a log line. It is not remembered for when the
    // source is enabled again.
    disabled.Play();
    EXPECT_FALSE(disabled.IsPlaying());
    EXPECT_TRUE(capture->Has("PLATFORM, Cannot play a disabled audio source: Sound"));

    AudioSource& source = a.Source("Clip");
    source.Play();
    a.h.Step(3);
    // Deactivating the object ends the play and rewinds it, rather than pausing it where it stood.
    source.GetGameObject().SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0.0f);
}

TEST(AudioSourceTest, WorldPositionIsTheObjects) {
    AudioHarness a;
    a.Start();
    GameObject& parent = GameObject::Create("Pool");
    parent.GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
    AudioSource& source = GameObject::Create("Sound").AddComponent<AudioSource>();
    source.GetTransform().SetParent(&parent.GetTransform(), false);
    source.GetTransform().SetLocalPosition({0.5f, 0.0f, 0.0f});
    // The parent's (1, 2, 3) plus the local offset of 0.5 along x; the values are exact in
    // floating point, so they can be compared for equality.
    EXPECT_EQ(source.WorldPosition(), glm::vec3(1.5f, 2.0f, 3.0f));
}

// The count takes sources that are playing and no further than half of their clip. The half itself
// is included, and a stopped source is left out wherever its time stands.
TEST(AudioSourceTest, CopiesInTheFirstHalfOfTheirClipAreCounted) {
    AudioHarness a;
    a.Clip("Clip", 1.0);
    a.Start();
    struct Copy {
        float time;
        bool playing;
        bool counted;
    };
    const Copy copies[] = {
        {0.0f, true, true},   {0.25f, true, true}, {0.5f, true, true},
        {0.51f, true, false}, {0.9f, true, false}, {0.1f, false, false},
    };
    // Refs rather than pointers, because one source is destroyed while it is still in the list and
    // its entry must then read as empty.
    std::vector<Ref<AudioSource>> sources;
    int expected = 0;
    for (const Copy& copy : copies) {
        AudioSource& source = a.Source("Clip");
        if (copy.playing) {
            source.Play();
        }
        source.SetTime(copy.time);
        EXPECT_EQ(source.InFirstHalf(), copy.counted) << copy.time;
        expected += copy.counted ? 1 : 0;
        sources.emplace_back(&source);
    }
    EXPECT_EQ(CountPlayingInFirstHalf(sources), expected);

    // A copy that goes no longer counts; one that runs past half stops counting.
    DestroyImmediate(&sources[0]->GetGameObject());
    EXPECT_EQ(CountPlayingInFirstHalf(sources), expected - 1);
    a.h.Step(1);  // 0.25 + 1/30 and 0.5 + 1/30
    // 0.25 s moves to 0.283 and still counts; 0.5 s moves to 0.533 and drops out. Of the three
    // counted at first, one is left.
    EXPECT_EQ(CountPlayingInFirstHalf(sources), expected - 2);
    sources.emplace_back(nullptr);
    // An empty entry is skipped, so callers need not tidy their list before counting.
    EXPECT_EQ(CountPlayingInFirstHalf(sources), expected - 2);
}

TEST(AudioSourceTest, DestroyedAndStoppedSourcesLeaveThePlayingList) {
    AudioHarness a;
    a.Clip("Clip", 1.0);
    a.Clip("Short", 0.1);
    Engine& engine = a.Start();
    AudioSystem& system = *AudioSystem::Find(engine);
    // Installing again returns the system already there, so the sources it is tracking are not
    // lost.
    EXPECT_EQ(&AudioSystem::Install(engine), &system);

    AudioSource& kept = a.Source("Clip");
    AudioSource& gone = a.Source("Clip");
    AudioSource& ends = a.Source("Short");
    kept.Play();
    gone.Play();
    ends.Play();
    kept.Play();  // listed once however often it plays
    EXPECT_EQ(system.Playing().size(), 3u);
    // Three sources leave or stay for different reasons: one is destroyed, one runs out after 60
    // ticks, that is 3 of the 4 steps, and one plays on.
    Destroy(&gone.GetGameObject());
    a.h.Step(4);
    ASSERT_EQ(system.Playing().size(), 1u);
    EXPECT_EQ(system.Playing()[0].Get(), &kept);
    kept.Stop();
    // Stopping and playing again within a frame must leave a single entry. A second one would
    // advance the source twice in the next step, and its time would be 2/30 instead of 1/30.
    kept.Play();
    a.h.Step(1);
    EXPECT_EQ(system.Playing().size(), 1u);
    EXPECT_NEAR(kept.Time(), 1.0 / 30, 1e-6);
}

}  // namespace
}  // namespace fen::test
