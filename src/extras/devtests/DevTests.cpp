#include "extras/devtests/DevTests.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <nlohmann/json.hpp>

#include "battle/combat/MathParabola.h"
#include "battle/waves/BattleUtilManager.h"
#include "framework/Preference/PlayerLocalInfoManager.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBStageInfo.h"
#include "gamedata/tables/SystemConstantTableManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/input/TouchCameraController.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugRays.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Template.h"
#include "platform/runtime/Format.h"
#include "platform/services/Adverts.h"
#include "platform/storage/SqliteDatabase.h"
#include "platform/widgets/DebugButtons.h"
#include "shell/Advertise/AdvertiseManager.h"
#include "shell/Services/UIManager.h"

namespace {

std::string VectorText(glm::vec3 v) {
    return "(" + fen::FormatValue(v.x, "F1") + ", " + fen::FormatValue(v.y, "F1") + ", " + fen::FormatValue(v.z, "F1") +
           ")";
}

// The three state names the animation test knows.
std::string KnownState(std::string_view name) {
    for (const char* known : {"Idle", "Run", "Attack"}) {
        if (name == known) {
            return known;
        }
    }
    return {};
}

}  // namespace

const fen::TableDescriptor<DBKingInfo>& DBKingInfo::Describe() {
    static const auto* table = new fen::TableDescriptor<DBKingInfo>(
        "DBKingInfo", {fen::Column("Level", &DBKingInfo::Level), fen::Column("HP", &DBKingInfo::HP)},
        fen::NoPrimaryKey);
    return *table;
}

void DevTestBehaviour::AddButton(glm::vec4 rect, std::string label, std::function<void()> action) {
    fen::DebugButtons::Install(GetEngine()).Add(*this, std::move(label), rect, std::move(action));
}

// ---- TestAdvertise ----

void TestAdvertise::Awake() {
    AddButton({0, 0, 100, 100}, "Show Reward 1", [this] { ShowReward("Show Reward 1"); });
    AddButton({0, 100, 100, 100}, "Show Reward 2", [this] { ShowReward("Show Reward 2"); });
}

void TestAdvertise::ShowReward(const char* text) {
    fen::Log::Information(text);
    if (AdvertiseManager* adverts = AdvertiseManager::GetInstance()) {
        adverts->ShowRewardAd(nullptr);
    } else {
        fen::Log::Error("ERROR, ShowRewardAd() : AdvertiseManager Not Exist");
    }
}

// ---- TestAni ----

void TestAni::Awake() {
    AddButton({0, 0, 100, 100}, "PlayAttack", [] {});
    AddButton({200, 0, 100, 100}, "Die", [this] {
        if (fen::Animator* animator = GetComponent<fen::Animator>()) {
            animator->Play("Die");
        }
    });
}

void TestAni::Update() {
    fen::Animator* animator = GetComponent<fen::Animator>();
    if (animator == nullptr) {
        return;
    }
    if (fen::Input::GetKey(fen::KeyCode::A)) {
        animator->SetBool("IsRun", true);
    }
    if (fen::Input::GetKey(fen::KeyCode::S)) {
        animator->SetBool("IsRun", false);
    }
}

std::string TestAni::GetCurrentState() const {
    const fen::Animator* animator = GetComponent<fen::Animator>();
    return animator != nullptr ? KnownState(animator->CurrentStateName()) : std::string();
}

std::string TestAni::GetNextState() const {
    const fen::Animator* animator = GetComponent<fen::Animator>();
    return animator != nullptr ? KnownState(animator->NextStateName()) : std::string();
}

// ---- TestCam ----

void TestCam::Awake() {
    AddButton({0, 0, 100, 100}, "Test", [] {
        fen::Camera* camera = fen::Camera::Main();
        if (camera == nullptr) {
            fen::Log::Error("ERROR, TestCam : Main Camera Not Exist");
            return;
        }
        const DefineManager& define = DefineManager::Instance();
        camera->GetTransform().SetLocalEulerAngles(define.CAM_GAME_START_ROT);
        if (auto* controller = camera->GetComponent<fen::TouchCameraController>()) {
            controller->ResetPosition(define.CAM_GAME_START_POS);
        }
    });
}

// ---- TestClearStage ----

void TestClearStage::Awake() {
    AddButton({0, 0, 100, 100}, "Clear Stage Victory", [] {
        BattleUtilManager& battle = BattleUtilManager::Instance();
        // Only a running battle can end; in the lobby the button does nothing.
        if (battle.STAGE_STATE() != STAGE_STATE::STAGE_ING) {
            fen::Log::Information("Clear Stage Victory : No Battle");
            return;
        }
        battle.OnStageEnd(STAGE_RESULT::VICTORY);
    });
}

// ---- TestDB ----

void TestDB::Awake() {
    AddButton({0, 0, 100, 100}, "Test", [this] { RunDatabaseTest(); });
}

void TestDB::RunDatabaseTest() {
    try {
        fen::SqliteDatabase db(fen::App::Get().DataPath(), kFileName);
        db.BeginTransaction();
        try {
            db.CreateTable<DBKingInfo>();
            db.Execute("INSERT INTO DBKingInfo (Level, HP) values (?, ?)", 10, 20);
            db.Commit();
        } catch (...) {
            db.Rollback();
            throw;
        }
        const std::vector<DBKingInfo> rows = db.Query<DBKingInfo>("SELECT * FROM DBKingInfo");
        fen::Log::Information("Count : " + std::to_string(rows.size()));
        for (const DBKingInfo& row : rows) {
            fen::Log::Information(std::to_string(row.HP));
        }
        db.Close();
    } catch (const std::exception& error) {
        fen::Log::Error(std::string("ERROR, TestDB : ") + error.what());
    }
}

// ---- TestMaterial ----

void TestMaterial::Awake() {
    AddButton({0, 0, 100, 100}, "Test", [this] {
        auto* renderer = GetComponentInChildren<fen::MeshRenderer>();
        if (renderer == nullptr) {
            if (!m_toldNoRenderer) {
                m_toldNoRenderer = true;
                fen::Log::Error("ERROR, TestMaterial, no renderer");
            }
            return;
        }
        if (const std::shared_ptr<fen::Material> material = renderer->GetMaterial()) {
            const glm::vec4 color = material->Color();
            material->SetColor({color.r, color.g, color.b, 0.0f});
        }
    });
}

// ---- TestOnTriggerStay ----

void TestOnTriggerStay::OnTriggerStay(fen::Component& other) {
    (void)other;
}

// ---- TestParabola ----

void TestParabola::ReadFields(const nlohmann::json& fields) {
    fTotalTime = fields.value("fTotalTime", fTotalTime);
    fHeight = fields.value("fHeight", fHeight);
    if (const std::string path = fields.value("target", std::string()); !path.empty()) {
        m_targetName = path;
        fen::Ref<TestParabola> self(this);
        fen::RequestObjectReference(path, [self](fen::GameObject* found) {
            if (TestParabola* owner = self.Get(); owner != nullptr && found != nullptr) {
                owner->target = fen::Ref<fen::GameObject>(found);
            }
        });
    }
}

void TestParabola::Awake() {
    AddButton({0, 0, 100, 100}, "Fire", [this] {
        fen::GameObject* goal = target.Get();
        if (goal == nullptr) {
            fen::Log::Error("ERROR, TestParabola : Target Not Exist");
            return;
        }
        v3StartPos = GetTransform().Position();
        v3TargetPos = goal->GetTransform().Position();
        bFire = true;
    });
}

void TestParabola::Start() {
    // A target outside this object's tree is found by name in the scene.
    if (!target && !m_targetName.empty()) {
        target = fen::Ref<fen::GameObject>(fen::GameObject::Find(m_targetName));
    }
}

void TestParabola::FixedUpdate() {
    if (!bFire) {
        return;
    }
    fAccumTime += fen::Time::FixedDeltaTime();
    // The flight time is a scene value: none means the flight is over at once.
    const float t = fTotalTime > 0.0f ? fAccumTime / fTotalTime : 1.0f;
    fen::Transform& transform = GetTransform();
    const glm::vec3 position = MathParabola::Parabola(v3StartPos, v3TargetPos, fHeight, t);
    transform.SetPosition(position);
    const glm::vec3 direction = fen::Math::Normalized(position - m_v3PrevPos);
    const glm::vec3 forward = fen::Math::RotateTowards(transform.Forward(), direction, 1.0f, 0.0f);
    fen::DebugRays::Draw(position, forward, {1.0f, 0.0f, 0.0f, 1.0f});
    transform.SetLocalRotation(fen::Math::LookRotation(forward));
    m_v3PrevPos = position;
}

// ---- TestPark ----

void TestPark::Awake() {
    AddButton({0, 0, 100, 100}, "리뷰", [] { UIManager::Instance().Open(UI_POPUP::UI_ADVERTISE_STOP_MSG_BOX, true); });
}

void TestPark::TestReview() {
    if (m_reviewShown) {
        return;
    }
    m_reviewShown = true;
    AddButton({0, 0, 100, 100}, "리뷰", [] { PlayerLocalInfoManager::Instance().SetShowReview(false); });
    AddButton({100, 0, 100, 100}, "리뷰 2", [] {
        const SystemConstantTableManager& constants = SystemConstantTableManager::Instance();
        fen::AddressOpener::Current().Open(fen::App::Get().GetPlatform() == fen::Platform::Android
                                               ? constants.REVIEW_APP_ANDROID
                                               : constants.REVIEW_APP_IOS);
    });
}

// ---- TestTouchMove ----

void TestTouchMove::ReadFields(const nlohmann::json& fields) {
    duration = fields.value("duration", duration);
}

void TestTouchMove::Start() {
    yAxis = GetTransform().Position().y;
}

void TestTouchMove::Update() {
    const bool touchBegan = fen::Input::TouchCount() > 0 && fen::Input::GetTouch(0).phase == fen::TouchPhase::Began;
    if (touchBegan || fen::Input::GetMouseButtonDown(0)) {
        // Without a touch the mouse gives the point.
        const glm::vec2 screen =
            fen::Input::TouchCount() > 0 ? fen::Input::GetTouch(0).position : fen::Input::MousePosition();
        if (const fen::Camera* camera = fen::Camera::Main()) {
            if (const auto hit = fen::Physics::Raycast(camera->ScreenPointToRay({screen, 0.0f}))) {
                flag = true;
                endPoint = glm::vec3(hit->point.x, yAxis, hit->point.z);
                fen::Log::Information(VectorText(endPoint));
            }
        }
    }
    if (!flag) {
        return;
    }
    fen::Transform& transform = GetTransform();
    const glm::vec3 position = transform.Position();
    if (!fen::Math::Approximately(glm::length(position), glm::length(endPoint))) {
        const float distance = glm::distance(position, endPoint);
        const float step = duration * distance > 0.0f ? 1.0f / (duration * distance) : 1.0f;
        transform.SetPosition(fen::Math::Lerp(position, endPoint, std::clamp(step, 0.0f, 1.0f)));
    } else {
        flag = false;
        fen::Log::Information("I am here");
    }
}

// ---- TestWave ----

void TestWave::ReadFields(const nlohmann::json& fields) {
    CLEAR_STAGE_START = fields.value("CLEAR_STAGE_START", CLEAR_STAGE_START);
    CLEAR_STAGE_END = fields.value("CLEAR_STAGE_END", CLEAR_STAGE_END);
}

void TestWave::Awake() {
    AddButton({0, 0, 100, 100}, "Clear Wave 1", [this] { ClearStages(CLEAR_STAGE_START, CLEAR_STAGE_END); });
    AddButton({0, 100, 100, 100}, "Clear Wave ALL", [] { ClearStages(1, 300); });
}

void TestWave::ClearStages(std::int32_t first, std::int32_t last) {
    for (std::int64_t stage = first; stage <= last; ++stage) {
        const auto id = static_cast<std::int32_t>(stage);
        LocalDBStageInfo::Instance().UpdateClearStageInfo(id, 3);
        LocalDBPlayerInfo::Instance().UpdateClearStage(id);
    }
}

namespace extras {

const std::vector<std::string>& DevTestNames() {
    static const std::vector<std::string> names = {
        "TestAdvertise",     "TestAni",      "TestCam",  "TestClearStage", "TestDB",  "TestMaterial",
        "TestOnTriggerStay", "TestParabola", "TestPark", "TestTouchMove",  "TestWave"};
    return names;
}

void RegisterDevTestComponents() {
    fen::ComponentRegistry::Register<TestAdvertise>("TestAdvertise");
    fen::ComponentRegistry::Register<TestAni>("TestAni");
    fen::ComponentRegistry::Register<TestCam>("TestCam");
    fen::ComponentRegistry::Register<TestClearStage>("TestClearStage");
    fen::ComponentRegistry::Register<TestDB>("TestDB");
    fen::ComponentRegistry::Register<TestMaterial>("TestMaterial");
    fen::ComponentRegistry::Register<TestOnTriggerStay>("TestOnTriggerStay");
    fen::ComponentRegistry::Register<TestParabola>("TestParabola");
    fen::ComponentRegistry::Register<TestPark>("TestPark");
    fen::ComponentRegistry::Register<TestTouchMove>("TestTouchMove");
    fen::ComponentRegistry::Register<TestWave>("TestWave");
}

}  // namespace extras
