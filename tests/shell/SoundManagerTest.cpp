// Music, sub-music and pooled effect sounds on a headless engine with small sound templates of their own.

#include "shell/Sound/SoundManager.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/Preference/PlayerLocalInfoManager.h"
#include "framework/Stage/StageSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/ProcessState.h"
#include "platform/core/SceneManager.h"
#include "support/EngineHarness.h"

namespace {

using ORVO::Framework::Stage::StageSystem;
using S = SOUND_EFFECT_SORT;

// 16-bit mono silence at 22050 Hz.
std::string Wav(double seconds) {
    // WAV numbers are little-endian, so the low byte goes first. The 32-bit helper below builds on
    // this one and writes the low half first.
    auto u16 = [](std::string& out, std::uint32_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    };
    auto u32 = [&](std::string& out, std::uint32_t v) {
        u16(out, v & 0xFFFF);
        u16(out, v >> 16);
    };
    // Rounded to whole samples: 0.2 s gives 4410.
    auto frames = static_cast<std::uint32_t>(std::lround(seconds * 22050));
    std::string out = "RIFF";
    // The size of everything after this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for
    // the data chunk's header, then 2 bytes per sample. For 0.2 s that is 36 + 8820 = 8856.
    u32(out, 36 + frames * 2);
    out += "WAVEfmt ";
    u32(out, 16);
    // Format 1 is plain PCM; the 1 after it is the channel count.
    u16(out, 1);
    u16(out, 1);
    u32(out, 22050);
    // Bytes per second: 22050 samples of 2 bytes each.
    u32(out, 44100);
    u16(out, 2);
    u16(out, 16);
    out += "data";
    u32(out, frames * 2);
    out.append(frames * 2, '\0');
    return out;
}

class SoundManagerTest : public ::testing::Test {
  protected:
    // Leaves the engine unstarted, so each test can write its sounds first and then call Start.
    // The stable flag is needed because effects are refused without it.
    void SetUp() override {
        fen::ProcessState::ResetAll();
        StageSystem::SetIsStable(true);
        Prefs().SetSFXValue(0.5f);
        Prefs().SetBGMValue(0.5f);
    }

    // A sound template at the path with its own clip, as the shipped ones are made.
    void Sound(const std::string& path, double seconds, float volume, bool loop) {
        // The root gets the last part of the path, which is why tests later look for names such as
        // "SceneInit(Clone)".
        std::string name = path.substr(path.rfind('/') + 1);
        m_h.WriteAsset(path + ".wav", Wav(seconds));
        // The clip is given without its extension, the same path the template itself has. A volume
        // of 0.6 is written as 0.600000.
        m_h.WriteAsset(path + ".json", R"({"name": ")" + name +
                                           R"(", "components": [{"type": "AudioSource", "clip": ")" + path +
                                           R"(", "volume": )" + std::to_string(volume) + R"(, "loop": )" +
                                           (loop ? "true" : "false") + "}]}");
    }
    // Uses the manager's own path for the effect, so the file lies where PlayOnce will look. It
    // does not loop, so its source becomes idle when the clip ends.
    void Effect(S sort, double seconds, float volume) {
        Sound(SoundManager::GetSoundPath(sort), seconds, volume, false);
    }

    // Called after the sounds are written. The two empty scenes are there for the test that
    // switches between them.
    fen::Engine& Start() {
        m_h.WriteAsset("Scenes/BuildSettings.json", R"({"scenes": ["Main", "Other"]})");
        m_h.WriteAsset("Scenes/Main.json", R"({"name": "Main", "roots": []})");
        m_h.WriteAsset("Scenes/Other.json", R"({"name": "Other", "roots": []})");
        fen::Engine& engine = m_h.Start();
        fen::AudioSystem::Install(engine);
        return engine;
    }

    static SoundManager& Sounds() { return SoundManager::Instance(); }
    static PlayerLocalInfoManager& Prefs() { return PlayerLocalInfoManager::Instance(); }
    static fen::GameObject* Pool() { return fen::GameObject::Find("POOL_SOUND"); }
    // No pool object counts as 0, the same as an empty one. Tests that care about the difference
    // check Pool() too.
    static std::size_t PoolSize() { return Pool() != nullptr ? Pool()->GetTransform().ChildCount() : 0; }
    void Step(int frames = 1) { m_h.Step(frames); }

    fen::test::EngineHarness m_h;
};

// From the expected values: with n copies still in their first half, the new one plays at (origin
// - 0.03 * (n - 1)) * effect volume, where n below 2 takes nothing off and the result stops at 0.
// The third at 0.8 and 0.5 gets (0.8 - 0.03) * 0.5 = 0.385.
TEST_F(SoundManagerTest, ConcurrentCopiesLowerTheVolumeWhileInTheFirstHalfOfTheirClip) {
    struct Play {
        // The clip lasts 1 s, so 15 frames are exactly half of it, 16 are past half and 31 are
        // past its end.
        int framesBefore;  // 1/30 s each
        float volume;
    };
    struct Case {
        const char* what;
        float origin;
        float sfx;
        std::vector<Play> plays;
    };
    // The half-way rows differ by one frame. After 15 frames the first two still count and the
    // third gets 0.385; after 16 they do not, so counting starts again and two more play at 0.4
    // before the next drops.
    const std::vector<Case> cases = {
        {"three at once", 0.8f, 0.5f, {{0, 0.4f}, {0, 0.4f}, {0, 0.385f}}},
        {"five at once", 0.8f, 0.5f, {{0, 0.4f}, {0, 0.4f}, {0, 0.385f}, {0, 0.37f}, {0, 0.355f}}},
        {"copies exactly at half still count", 0.8f, 0.5f, {{0, 0.4f}, {0, 0.4f}, {15, 0.385f}}},
        {"copies past half no longer count", 0.8f, 0.5f, {{0, 0.4f}, {0, 0.4f}, {16, 0.4f}, {0, 0.4f}, {0, 0.385f}}},
        {"a finished copy is idle and plays again", 0.8f, 0.5f, {{0, 0.4f}, {0, 0.4f}, {31, 0.4f}}},
        {"the effect volume scales", 1.0f, 0.25f, {{0, 0.25f}, {0, 0.25f}, {0, 0.2425f}, {0, 0.235f}}},
        {"never below silence", 0.05f, 1.0f, {{0, 0.05f}, {0, 0.05f}, {0, 0.02f}, {0, 0.0f}, {0, 0.0f}}},
        {"silent effect volume", 0.8f, 0.0f, {{0, 0.0f}, {0, 0.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from nothing, with its own engine. The reset also clears the stable
        // flag and the volumes, so both are set again below it.
        fen::ProcessState::ResetAll();
        StageSystem::SetIsStable(true);
        Prefs().SetSFXValue(c.sfx);
        fen::test::EngineHarness h;
        h.WriteAsset("Sound/Battle/Bow.wav", Wav(1.0));
        h.WriteAsset("Sound/Battle/Bow.json", R"({"name": "Bow", "components": [{"type": "AudioSource",
            "clip": "Sound/Battle/Bow", "volume": )" +
                                                  std::to_string(c.origin) + "}]}");
        fen::AudioSystem::Install(h.Start());
        for (const Play& play : c.plays) {
            // With 0 no frame runs, so the copies start at the same moment and each is at the
            // start of its clip.
            h.Step(play.framesBefore);
            fen::AudioSource* source = Sounds().PlayOnce(S::BOW);
            ASSERT_NE(source, nullptr);
            EXPECT_TRUE(source->IsPlaying());
            EXPECT_NEAR(source->Volume(), play.volume, 1e-6);
        }
        // The remembered volume is the template's own, untouched by the effect volume or by the
        // lowering for copies.
        EXPECT_NEAR(Sounds().GetOriginSoundVolume(S::BOW), c.origin, 1e-6);
    }
}

// The clips last 0.2 s, or 6 frames, so a few frames are enough to turn busy sources into idle
// ones.
TEST_F(SoundManagerTest, ThePoolReusesIdleSourcesAndGrowsWhenAllAreBusy) {
    Effect(S::BOW, 0.2, 0.6f);
    Effect(S::UI_CLICK, 0.2, 1.0f);
    Start();
    // Asking about an effect that was never loaded answers 0 and loads nothing; the first play
    // below still finds an empty pool.
    EXPECT_EQ(Sounds().GetPlayingAudioSourceCount(S::BOW), 0);
    EXPECT_EQ(Sounds().GetOriginSoundVolume(S::BOW), 1.0f);  // nothing remembered yet

    fen::AudioSource* first = Sounds().PlayOnce(S::BOW, {1.0f, 2.0f, 3.0f});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(Pool(), nullptr);
    EXPECT_EQ(&first->GetTransform().Parent()->GetGameObject(), Pool());
    EXPECT_EQ(first->WorldPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(Sounds().GetOriginSoundVolume(S::BOW), 0.6f);
    EXPECT_EQ(PoolSize(), 1u);

    fen::AudioSource* second = Sounds().PlayOnce(S::BOW);  // the first is busy
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // Without a position the source sits at the origin.
    EXPECT_EQ(second->WorldPosition(), glm::vec3(0.0f));
    EXPECT_EQ(PoolSize(), 2u);
    EXPECT_EQ(Sounds().GetPlayingAudioSourceCount(S::BOW), 2);
    EXPECT_TRUE(Sounds().IsPlaying(S::BOW));

    Step(6);  // 0.2 s: both ended
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_FALSE(Sounds().IsPlaying(S::BOW));
    EXPECT_EQ(Sounds().PlayOnce(S::BOW), first);  // the first idle one, in load order
    // The first source is busy again after the line above, so the search moves on to the second
    // instead of adding a third.
    EXPECT_EQ(Sounds().PlayOnce(S::BOW), second);
    EXPECT_EQ(PoolSize(), 2u);

    // Stops every copy of the effect, not just the latest one.
    Sounds().Stop(S::BOW);
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_FALSE(second->IsPlaying());

    // Caching makes one idle source however often it is asked; not while effects are off.
    Sounds().SetUSE_EFFECT_SOUND(false);
    // Ignored while effects are off, so the pool stays at the two bow sources.
    Sounds().CacheSound(S::UI_CLICK);
    EXPECT_EQ(PoolSize(), 2u);
    Sounds().SetUSE_EFFECT_SOUND(true);
    for (int i = 0; i < 3; ++i) {
        Sounds().CacheSound(S::UI_CLICK);
    }
    EXPECT_EQ(PoolSize(), 3u);
    // A cached source is loaded but silent, ready for the first play.
    EXPECT_EQ(Sounds().GetPlayingAudioSourceCount(S::UI_CLICK), 0);
    EXPECT_FLOAT_EQ(Sounds().GetOriginSoundVolume(S::UI_CLICK), 1.0f);
}

// Separates the two switches: an unstable stage blocks playing but not caching, while switching
// effects off blocks playing too and, as the pool test shows, caching.
TEST_F(SoundManagerTest, EffectsAreSilentWhileUnstableSwitchedOffOrWithoutASort) {
    Effect(S::BOW, 0.2, 0.6f);
    Effect(S::UI_MOVE_TILE_TOUCH, 0.2, 0.6f);
    m_h.WriteAsset("Sound/UI/UIClick.json", R"({"name": "UIClick"})");  // a template without an audio source
    Start();

    StageSystem::SetIsStable(false);
    EXPECT_EQ(Sounds().PlayOnce(S::BOW), nullptr);
    EXPECT_EQ(Sounds().PlayOnce(S::BOW, {1.0f, 0.0f, 0.0f}), nullptr);
    // A refused play does not even create the pool's root object.
    EXPECT_EQ(Pool(), nullptr);
    Sounds().CacheSound(S::BOW);  // the battle preload runs under the fog
    EXPECT_EQ(PoolSize(), 1u);

    StageSystem::SetIsStable(true);
    Sounds().SetUSE_EFFECT_SOUND(false);
    EXPECT_FALSE(Sounds().USE_EFFECT_SOUND());
    EXPECT_EQ(Sounds().PlayOnce(S::BOW), nullptr);
    Sounds().SetUSE_EFFECT_SOUND(true);
    fen::AudioSource* cached = Sounds().PlayOnce(S::BOW);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(PoolSize(), 1u);  // the cached source played

    // The table ends at 51, so 52 is the first value past it. Values outside the table behave like
    // NONE and are never used as an index.
    for (auto sort : {S::NONE, static_cast<S>(52), static_cast<S>(-1), static_cast<S>(999)}) {
        SCOPED_TRACE(static_cast<int>(sort));
        EXPECT_EQ(SoundManager::GetSoundPath(sort), "");
        EXPECT_EQ(Sounds().PlayOnce(sort), nullptr);
        EXPECT_EQ(Sounds().LoadSound(sort), nullptr);
        EXPECT_EQ(Sounds().GetPlayingAudioSourceCount(sort), 0);
    }
    EXPECT_EQ(Sounds().PlayOnce(S::UI_GOLD_LESS_NOTI), nullptr);   // no template
    EXPECT_EQ(Sounds().PlayOnce(S::UI_CLICK), nullptr);            // no audio source on it
    EXPECT_NE(Sounds().PlayOnce(S::UI_MOVE_TILE_TOUCH), nullptr);  // the last of the table
    // Destroyed objects are gone after the next frame, so the name lookups that follow need this
    // step.
    Step();
    EXPECT_EQ(fen::GameObject::Find("UIClick(Clone)"), nullptr);
    // One bow and one tile touch source. The effects without a template or without an audio source
    // left nothing in the pool.
    EXPECT_EQ(PoolSize(), 2u);
}

// The clip is 4 s long, and frames of 1/30 s make the positions below easy to add up.
TEST_F(SoundManagerTest, MusicStopsAndResumesWhereItWas) {
    Sound("Sound/BGM/SceneInit", 4.0, 1.0f, true);
    Start();
    Prefs().SetBGMValue(0.3f);
    fen::AudioSource* music = Sounds().PlayBGM("Sound/BGM/SceneInit");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(Sounds().GetBGMSound(), music);
    EXPECT_TRUE(Sounds().IsPrevBGMExist());
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(music->Loop());
    // The music setting times the template's volume of 1.
    EXPECT_FLOAT_EQ(music->Volume(), 0.3f);

    Step(75);  // 2.5 s
    Sounds().StopBGM();
    EXPECT_FALSE(music->IsPlaying());
    // A second passes while the music is stopped and must not move its position.
    Step(30);
    Prefs().SetBGMValue(0.7f);
    Sounds().ReplayBGM();
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_NEAR(music->Time(), 2.5, 1e-6);
    // The setting was changed during the stop, so resuming reads it again instead of keeping the
    // old 0.3.
    EXPECT_FLOAT_EQ(music->Volume(), 0.7f);
    Step(3);
    EXPECT_NEAR(music->Time(), 2.6, 1e-6);

    // Stopped past a wrap of the loop: where it was in the clip.
    Step(60);  // 4.6 s: 0.6 s into the second round
    Sounds().StopBGM();
    Sounds().ReplayBGM();
    // 2.6 s plus 60 frames is 4.6 s, which is 0.6 s into the 4 s clip. A position kept without the
    // wrap would lie beyond the clip's end.
    EXPECT_NEAR(music->Time(), 0.6, 1e-5);

    Sounds().DestroyBGM();
    EXPECT_EQ(Sounds().GetBGMSound(), nullptr);
    EXPECT_FALSE(Sounds().IsPrevBGMExist());
    // Both calls must cope with no music at all, since DestroyBGM has just cleared it.
    Sounds().ReplayBGM();  // nothing to resume
    Sounds().StopBGM();
    Step();
    EXPECT_EQ(fen::GameObject::Find("SceneInit(Clone)"), nullptr);
}

TEST_F(SoundManagerTest, ReplacingTheMusicLeavesNothingOfTheOldBehind) {
    Sound("Sound/BGM/SceneInit", 2.0, 1.0f, true);
    Sound("Sound/BGM/SceneLobby", 2.0, 1.0f, true);
    Start();
    fen::AudioSource* title = Sounds().PlayBGM("Sound/BGM/SceneInit");
    ASSERT_NE(title, nullptr);
    fen::AudioSource* lobby = Sounds().PlayBGM("Sound/BGM/SceneLobby");
    ASSERT_NE(lobby, nullptr);
    // The old music is silent at once, so the two never sound together, although its object goes
    // only with the next frame.
    EXPECT_FALSE(title->IsPlaying());
    Step();
    EXPECT_EQ(fen::GameObject::Find("SceneInit(Clone)"), nullptr);
    EXPECT_NE(fen::GameObject::Find("SceneLobby(Clone)"), nullptr);

    EXPECT_EQ(Sounds().PlayBGM(""), nullptr);  // an empty path changes nothing
    EXPECT_EQ(Sounds().GetBGMSound(), lobby);
    EXPECT_TRUE(lobby->IsPlaying());

    // Unlike the empty path, a path without a sound still removes the current music before the
    // loading fails.
    EXPECT_EQ(Sounds().PlayBGM("Sound/BGM/Nowhere"), nullptr);  // a missing one leaves no music
    EXPECT_EQ(Sounds().GetBGMSound(), nullptr);
    Step();
    EXPECT_EQ(fen::GameObject::Find("SceneLobby(Clone)"), nullptr);
}

// Sub-music has its own slot: starting, stopping and destroying it leaves the stopped main music
// in place.
TEST_F(SoundManagerTest, SubMusicStopsInPlaceAndIsDestroyedOnRequest) {
    Sound("Sound/BGM/SceneLobby", 2.0, 1.0f, true);
    Sound("Sound/BGM/BGMTutorial", 2.0, 1.0f, true);
    Start();
    Prefs().SetBGMValue(0.4f);
    fen::AudioSource* music = Sounds().PlayBGM("Sound/BGM/SceneLobby");
    Sounds().StopBGM();
    fen::AudioSource* sub = Sounds().PlaySubBGM("Sound/BGM/BGMTutorial");
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->IsPlaying());
    EXPECT_FLOAT_EQ(sub->Volume(), 0.4f);
    EXPECT_EQ(Sounds().GetBGMSound(), music);  // the music waits

    Sounds().StopSubBGM();
    EXPECT_FALSE(sub->IsPlaying());
    Step();
    // Stopping keeps the object; DestroySubBGM or a new PlaySubBGM removes it.
    EXPECT_NE(fen::GameObject::Find("BGMTutorial(Clone)"), nullptr);
    // A Ref turns false when its object is destroyed, while the raw pointer would dangle, so the
    // check below goes through the Ref.
    fen::Ref<fen::AudioSource> stopped(sub);
    fen::AudioSource* again = Sounds().PlaySubBGM("Sound/BGM/BGMTutorial");  // replaces the stopped one
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsPlaying());
    Step();
    EXPECT_FALSE(stopped);
    Sounds().DestroySubBGM();
    Sounds().DestroySubBGM();  // twice is harmless
    Step();
    EXPECT_EQ(fen::GameObject::Find("BGMTutorial(Clone)"), nullptr);
    EXPECT_NE(fen::GameObject::Find("SceneLobby(Clone)"), nullptr);
}

TEST_F(SoundManagerTest, ASceneLoadTakesThePoolAwayAndTheNextEffectMakesItAgain) {
    Effect(S::BOW, 1.0, 0.8f);
    Sound("Sound/BGM/SceneInit", 2.0, 1.0f, true);
    Start();
    // Gives the pool and the music a scene to belong to, which the second load then replaces.
    fen::SceneManager::Get().LoadScene("Main");
    Sounds().PlayBGM("Sound/BGM/SceneInit");
    fen::AudioSource* old = Sounds().PlayOnce(S::BOW);
    Sounds().PlayOnce(S::BOW);
    ASSERT_NE(old, nullptr);
    fen::Ref<fen::AudioSource> oldRef(old);
    EXPECT_EQ(Sounds().GetPlayingAudioSourceCount(S::BOW), 2);

    fen::SceneManager::Get().LoadScene("Other");
    Step();
    EXPECT_FALSE(oldRef);
    EXPECT_EQ(Pool(), nullptr);
    // The manager still knew two sources of this effect; destroyed ones must drop out of the
    // count.
    EXPECT_EQ(Sounds().GetPlayingAudioSourceCount(S::BOW), 0);
    EXPECT_FALSE(Sounds().IsPrevBGMExist());
    // Both stops run after their objects are gone and must do nothing.
    Sounds().StopBGM();
    Sounds().Stop(S::BOW);

    fen::AudioSource* fresh = Sounds().PlayOnce(S::BOW);
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(Pool(), nullptr);
    EXPECT_EQ(PoolSize(), 1u);
    // The template's 0.8 times the effect volume of 0.5.
    EXPECT_NEAR(fresh->Volume(), 0.4f, 1e-6);  // the origin volume outlives the scene
}

TEST_F(SoundManagerTest, ClearTakesMusicSubMusicAndPoolButKeepsOriginVolumes) {
    Effect(S::BOW, 1.0, 0.8f);
    Effect(S::UI_OPEN, 1.0, 0.7f);
    Sound("Sound/BGM/SceneBattle_1", 2.0, 1.0f, true);
    Sound("Sound/BGM/BGMTutorial", 2.0, 1.0f, true);
    Start();
    Sounds().PlayBGM("Sound/BGM/SceneBattle_1");
    Sounds().PlaySubBGM("Sound/BGM/BGMTutorial");
    Sounds().PlayOnce(S::BOW);
    Sounds().PlayOnce(S::BOW);
    Sounds().CacheSound(S::UI_OPEN);
    // Two busy bow sources and one cached source that never played.
    EXPECT_EQ(PoolSize(), 3u);

    Sounds().DestroyBGM();
    // The music is already destroyed at this point, so what is left for Clear is the sub-music and
    // the three pooled sources.
    Sounds().Clear();
    EXPECT_EQ(Sounds().GetBGMSound(), nullptr);
    EXPECT_EQ(Sounds().GetPlayingAudioSourceCount(S::BOW), 0);
    Step();
    EXPECT_EQ(PoolSize(), 0u);
    ASSERT_NE(Pool(), nullptr);  // the root stays
    EXPECT_EQ(fen::GameObject::Find("SceneBattle_1(Clone)"), nullptr);
    EXPECT_EQ(fen::GameObject::Find("BGMTutorial(Clone)"), nullptr);
    // The remembered volumes belong to the manager, not to the sources, so emptying the pool does
    // not lose them.
    EXPECT_FLOAT_EQ(Sounds().GetOriginSoundVolume(S::BOW), 0.8f);
    EXPECT_FLOAT_EQ(Sounds().GetOriginSoundVolume(S::UI_OPEN), 0.7f);

    EXPECT_NE(Sounds().PlayOnce(S::BOW), nullptr);
    // The pool fills again from zero under the root that was kept.
    EXPECT_EQ(PoolSize(), 1u);
}

}  // namespace
