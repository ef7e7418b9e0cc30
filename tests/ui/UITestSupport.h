#pragma once
// A headless engine with the widgets, clips, sound and the popup registry on the shipped layouts, the title screen
// loaded; the effect sounds the audio module plays are recorded with the frame they began in.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/Language/LanguageManager.h"
#include "framework/Stage/StageSystem.h"
#include "gamedata/Define/EnumInfo.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/tables/DataTableManager.h"
#include "gamedata/tables/TextTableManager.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/resources/Resources.h"
#include "platform/widgets/BoxCollider2D.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/UIDispatch.h"
#include "platform/widgets/WidgetSystem.h"
#include "shell/Root/MainFrameWork.h"
#include "shell/Sound/SoundManager.h"
#include "support/TempDir.h"
#include "ui/core/UIHelpers.h"
#include "ui/core/UIInstall.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIMessageBox_Custom.h"
#include "ui/core/UINotification.h"
#include "ui/scrollgrid/Register.h"

namespace fen::test {

// A stage that does nothing, standing in for the title so that a root object can wake without starting the game.
class IdleStage : public ORVO::Framework::Stage::AStage {
  public:
    IdleStage() : AStage("IdleStage") {}
    void OnUpdateAfterStagePrework() override {}
    ORVO::Framework::Stage::Scene::Type SceneType() const override { return ORVO::Framework::Stage::Scene::Type::INIT; }
};

using ORVO::Framework::Stage::Scene;

// The text table's row in the language in use.
inline std::string Text(int index) {
    return TextTableManager::Instance().GetTextByIndex(index);
}

class UIScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fen::ProcessState::ResetAll();
        fen::EngineOptions options;
        options.headless = true;
        options.assetsRoot = fen::test::SourceAssetsDir();
        options.dataDir = m_dir.Path();
        engine = std::make_unique<fen::Engine>(std::move(options));
        fen::Resources::Install(*engine);
        fen::AudioSystem::Install(*engine);
        fen::AnimationSystem::Install(*engine);
        fen::WidgetSystem::Install(*engine);
        ui::RegisterComponents();
        ScrollGrid::RegisterComponents();
        ui::Install();
        registry = dynamic_cast<ui::UIManager*>(&::UIManager::Instance());
        ORVO::Framework::Stage::StageSystem::SetIsStable(true);
        WatchSounds();
        registry->LoadMainUI(Scene::Type::INIT);
    }
    // The root object, on which the game runs what it sets going (the tutorial's next step), over an idle stage.
    void AddRoot() {
        static auto* idle = new IdleStage();  // the stage system keeps it for the process, as the title's
        ORVO::Framework::Stage::StageSystem::SetStartStage(idle);
        engine->CreateObject("Root").AddComponent<MainFrameWork>();
    }
    // English texts, the shipped tables and a fresh save in the test's folder, as the lobby's screens need them.
    void LoadGameInEnglish() {
        LanguageManager::Instance().Init();
        ASSERT_TRUE(LanguageManager::Instance().ChangeLang("eng"));
        ASSERT_TRUE(DataTableManager::Instance().LoadTable()) << DataTableManager::Instance().LastError();
        ASSERT_TRUE(LocalDBInfoManager::Instance().LoadLocalDB(m_dir.Path()))
            << LocalDBInfoManager::Instance().LastError();
    }
    std::int64_t Frame() const { return engine->GetTimeState().frameCount; }
    // A call made between frames falls into the work of the next one, before its animation phase.
    std::int64_t CallFrame() const { return Frame() + 1; }
    void Step(int frames = 1) { engine->RunFrames(frames); }
    static int RootDepth(UIBase* popUp) { return popUp->GetComponent<fen::Panel>()->Depth(); }
    fen::UIDispatch& Dispatch() const { return fen::WidgetSystem::Find(*engine)->Dispatch(); }
    // The screen centre of the collider on the object at path below root.
    glm::vec2 CentreOf(fen::Transform& root, const char* path) const {
        fen::Transform* found = root.Find(path);
        EXPECT_NE(found, nullptr) << path;
        const fen::BoxCollider2D* collider =
            found != nullptr ? found->GetGameObject().GetComponent<fen::BoxCollider2D>() : nullptr;
        EXPECT_NE(collider, nullptr) << path;
        return collider != nullptr ? Dispatch().ScreenCenter(*collider).value_or(glm::vec2(-1.0f)) : glm::vec2(-1.0f);
    }
    // The object whose collider takes a touch at the screen point; null when none.
    fen::GameObject* TakerAt(glm::vec2 at) const {
        const auto hit = Dispatch().HitTest(at);
        return hit ? &hit->collider->GetGameObject() : nullptr;
    }
    ui::UIMessageBox_Custom* Box() const {
        return dynamic_cast<ui::UIMessageBox_Custom*>(registry->Get(UI_POPUP::MESSAGE_BOX));
    }
    // The toast's text; "<no toast>" when none is open.
    std::string Toast() const {
        auto* toast = dynamic_cast<ui::UINotification*>(registry->Get(UI_POPUP::UI_NOTI));
        return toast != nullptr ? toast->m_lbContent->Text() : std::string("<no toast>");
    }
    // The effect sounds begun so far (those of calls between frames too), with the frame each began in, in order.
    std::vector<std::pair<std::int64_t, SOUND_EFFECT_SORT>>& Sounds() const {
        if (engine) {
            CollectSounds(Frame());
        }
        return m_sounds;
    }
    // The effect sounds since the last call, by name.
    std::string Played() {
        std::string out;
        for (const auto& [frame, sort] : Sounds()) {
            out += (out.empty() ? "" : " ") + std::string(EnumName(sort));
        }
        m_sounds.clear();
        return out;
    }
    // The text of the label at path below root.
    static std::string LabelAt(fen::Component& root, const std::string& path) {
        fen::Transform* found = root.GetTransform().Find(path);
        const fen::Label* label = found != nullptr ? found->GetGameObject().GetComponent<fen::Label>() : nullptr;
        return label != nullptr ? label->Text() : std::string("<no label at ") + path + ">";
    }
    // A touch down in one frame and up in the next, at the same point: a click.
    void Tap(glm::vec2 at) {
        engine->GetInput().BeginTouch(0, at);
        Step();
        engine->GetInput().EndTouch(0, at);
        Step();
    }

    fen::test::TempDir m_dir;
    fen::ScopedLogCapture capture;
    std::unique_ptr<fen::Engine> engine;
    ui::UIManager* registry = nullptr;

  private:
    // The audio module's sources are looked at once a frame after the animation phase (what began in the frame) and
    // at the next frame's start (what began after that, or between frames), and whenever a test reads the sounds.
    void WatchSounds() {
        m_seenJumps.clear();
        m_sounds.clear();
        for (const EnumMember& member : EnumMembers<SOUND_EFFECT_SORT>()) {
            const auto sort = static_cast<SOUND_EFFECT_SORT>(member.value);
            if (const std::string path = SoundManager::GetSoundPath(sort); !path.empty()) {
                m_soundOfClip.emplace(path, sort);
            }
        }
        engine->AddHook(fen::HookPoint::FrameStart, [this] { CollectSounds(Frame() - 1); });
        engine->AddHook(fen::HookPoint::Particles, [this] { CollectSounds(Frame()); });
    }
    // A source began anew when its position jumped and it plays.
    void CollectSounds(std::int64_t frame) const {
        for (const fen::Ref<fen::AudioSource>& ref : fen::AudioSystem::Find(*engine)->Playing()) {
            const fen::AudioSource* source = ref.Get();
            if (source == nullptr) {
                continue;
            }
            auto [seen, fresh] = m_seenJumps.try_emplace(source->GetInstanceID(), 0);
            if (!fresh && seen->second == source->JumpSerial()) {
                continue;
            }
            seen->second = source->JumpSerial();
            const auto sort = source->Clip() ? m_soundOfClip.find(source->Clip()->Path()) : m_soundOfClip.end();
            if (source->IsPlaying() && sort != m_soundOfClip.end()) {
                m_sounds.emplace_back(frame, sort->second);
            }
        }
    }

    std::map<std::string, SOUND_EFFECT_SORT> m_soundOfClip;
    // What a look found, kept as the sounds are read.
    mutable std::map<std::int64_t, std::uint64_t> m_seenJumps;  // by source
    mutable std::vector<std::pair<std::int64_t, SOUND_EFFECT_SORT>> m_sounds;
};

}  // namespace fen::test
