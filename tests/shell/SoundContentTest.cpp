// The shipped sounds: every effect of the table and every piece of music loads as a sound template whose clip has
// a length; music loops and effects end (an effect that looped would never come free in the pool).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/Stage/StageSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/ProcessState.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "shell/Sound/SoundManager.h"
#include "support/TempDir.h"

namespace {

// Written out by hand: 3 single pieces, 7 for battles and 8 for the scenes, 18 in all. A new piece
// is not checked until its path is added here.
std::vector<std::string> MusicPaths() {
    std::vector<std::string> paths = {"Sound/BGM/SceneInit", "Sound/BGM/SceneLobby", "Sound/BGM/BGMTutorial"};
    for (int i = 1; i <= 7; ++i) {
        paths.push_back("Sound/BGM/SceneBattle_" + std::to_string(i));
    }
    for (int i = 1; i <= 8; ++i) {
        paths.push_back("Sound/BGM/Scenario/" + std::to_string(i));
    }
    return paths;
}

class SoundContentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Reset before the engine is created, so nothing an earlier test left in process-wide
        // state, such as the stable flag, carries over.
        fen::ProcessState::ResetAll();
        fen::EngineOptions options;
        options.assetsRoot = fen::test::SourceAssetsDir();
        options.dataDir = m_dir.Path();
        m_engine = std::make_unique<fen::Engine>(std::move(options));
        fen::AudioSystem::Install(*m_engine);
    }

    // The template's source, checked for the shipped form: root named like the file, its clip at the same path.
    static fen::AudioSource* Check(const std::string& path) {
        // The helper returns a value, so it cannot use ASSERT. It reports with EXPECT and returns
        // null, and the callers skip their own checks and move on to the next path.
        auto original = fen::Resources::Load<fen::Template>(path);
        EXPECT_TRUE(original) << "no template";
        if (!original) {
            return nullptr;
        }
        // "Sound/BGM/SceneInit" must have a root named "SceneInit".
        EXPECT_EQ(original->Name(), path.substr(path.rfind('/') + 1));
        // The copy is not destroyed here, so the returned source stays usable for the caller until
        // the engine goes.
        fen::GameObject* object = fen::Instantiate(*original);
        fen::AudioSource* source = object != nullptr ? object->GetComponent<fen::AudioSource>() : nullptr;
        EXPECT_NE(source, nullptr) << "no audio source";
        if (source == nullptr) {
            return nullptr;
        }
        EXPECT_TRUE(source->Clip()) << "no clip";
        // A missing clip is reported, but the source is still returned, so a caller must check the
        // clip itself before using it.
        if (source->Clip()) {
            EXPECT_EQ(source->Clip()->Path(), path);
            EXPECT_GT(source->Clip()->Length(), 0.0f);
        }
        EXPECT_GT(source->Volume(), 0.0f);
        return source;
    }

    fen::test::TempDir m_dir;
    std::unique_ptr<fen::Engine> m_engine;
};

TEST_F(SoundContentTest, EveryEffectOfTheTableIsAShortSoundThatEnds) {
    // The table runs from 1 to 51 without gaps; a new effect at the end needs a higher bound here
    // and in the playing test.
    for (int value = 1; value <= 51; ++value) {
        auto sort = static_cast<SOUND_EFFECT_SORT>(value);
        std::string path = SoundManager::GetSoundPath(sort);
        SCOPED_TRACE(std::to_string(value) + " " + path);
        ASSERT_FALSE(path.empty());
        if (fen::AudioSource* source = Check(path)) {
            EXPECT_FALSE(source->Loop());
            // Check may return a source without a clip, and the next line reads through it.
            ASSERT_TRUE(source->Clip());
            EXPECT_LT(source->Clip()->Length(), 10.0f);
        }
    }
}

TEST_F(SoundContentTest, EveryPieceOfMusicLoops) {
    for (const std::string& path : MusicPaths()) {
        SCOPED_TRACE(path);
        if (fen::AudioSource* source = Check(path)) {
            EXPECT_TRUE(source->Loop());
        }
    }
}

TEST_F(SoundContentTest, EveryEffectPlaysThroughTheManager) {
    // PlayOnce returns null while the stage is not stable, so every effect below would fail
    // without this.
    ORVO::Framework::Stage::StageSystem::SetIsStable(true);
    for (int value = 1; value <= 51; ++value) {
        auto sort = static_cast<SOUND_EFFECT_SORT>(value);
        SCOPED_TRACE(SoundManager::GetSoundPath(sort));
        fen::AudioSource* source = SoundManager::Instance().PlayOnce(sort);
        ASSERT_NE(source, nullptr);
        EXPECT_TRUE(source->IsPlaying());
    }
    // Each effect is played once and no two share a source, so 51 effects leave 51 children.
    // Playing one twice would break this count.
    EXPECT_EQ(fen::GameObject::Find("POOL_SOUND")->GetTransform().ChildCount(), 51u);
}

}  // namespace
