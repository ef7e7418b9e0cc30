#pragma once
// A headless game field on the shipped content (FieldContent.h): a fresh save, the player's map chosen, the stage's
// per-frame work first in every frame.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "FieldContent.h"
#include "battle/map/MapManager.h"
#include "battle/map/TileBase.h"
#include "battle/map/TouchManager.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/tables/DataTableManager.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavMeshAgent.h"

namespace field_test {

class ShippedField {
  public:
    explicit ShippedField(std::int32_t mapIndex, fen::EngineOptions options = {}) {
        CopyShippedContent(m_world.Harness());
        StartBattleField(m_world, std::move(options));
        EXPECT_TRUE(DataTableManager::Instance().LoadTable()) << DataTableManager::Instance().LastError();
        EXPECT_TRUE(LocalDBInfoManager::Instance().LoadLocalDB(m_world.DataDir()));
        LocalDBPlayerInfo::Instance().UpdateUserMapIdx(mapIndex);

        m_stage = &m_world.MakeStage<StageUpdate>();
        RunStageWork(*m_stage);
    }

    fen::Engine& GetEngine() { return m_world.GetEngine(); }
    void Step(int frames = 1) { m_world.Step(frames); }
    std::int64_t Frame() { return m_world.Frame(); }
    fen::ScopedLogCapture& Log() { return m_log; }
    StageUpdate& Stage() { return *m_stage; }

    // Runs the function in the next frame's stage update, before the militaries, then lets the frame finish.
    void InFrame(std::function<void()> call) {
        m_stage->before = std::move(call);
        Step();
        m_stage->before = nullptr;
    }

    // Loads the player's map through its routine; false when it never loaded.
    bool LoadMap() {
        InFrame([&] { m_stage->StartCoroutine(MapManager::Instance().LoadMap()); });
        return m_world.StepUntil([] { return MapManager::Instance().IS_MAP_LOADED(); });
    }

    // Builds the militaries in a frame's stage update, as the game stage's load step does.
    void InitMilitary() {
        InFrame([] { BattleServices::Instance().InitMilitary(); });
    }

    // Steps until every character of every military stands still (move state NONE), at most maxFrames; the frames
    // taken, or -1.
    int StepUntilSettled(int maxFrames) {
        for (int frame = 1; frame <= maxFrames; ++frame) {
            Step();
            if (AllSettled()) {
                return frame;
            }
        }
        return -1;
    }

    // The members still walking, each with its state, position, destination, speed and remaining distance.
    static std::string Unsettled() {
        std::string out;
        for (const auto& [id, military] : *PlayerMilitaryManager::Instance().Militaries()) {
            for (BattleCharUser* member : military->GetMilitaryObjList()) {
                CharMoveProcessor* move = member->GetCharMoveProcessor();
                if (move->CURRENT_MOVE_STATE() != CHAR_MOVE_STATE::NONE) {
                    out += Describe(id, *member) + "\n";
                }
            }
        }
        return out;
    }
    static std::string Describe(std::int64_t id, BattleCharUser& member) {
        CharMoveProcessor* move = member.GetCharMoveProcessor();
        const fen::NavMeshAgent* agent = move->NAV_MESH_AGENT();
        auto v = [](glm::vec3 p) {
            return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
        };
        return "military " + std::to_string(id) + " " + member.OBJECT()->Name() + " state " +
               std::to_string(static_cast<int>(move->CURRENT_MOVE_STATE())) + " at " +
               v(member.OBJECT()->GetTransform().Position()) + " to " + v(agent->Destination()) + " final " +
               v(move->FINAL_CHAR_POS()) + " velocity " + v(agent->Velocity()) + " remaining " +
               std::to_string(agent->RemainingDistance()) + (agent->HasPath() ? " path" : " no path") + " speed " +
               std::to_string(agent->Speed()) + (agent->IsStopped() ? " stopped" : "");
    }

    static bool AllSettled() {
        for (const auto& [id, military] : *PlayerMilitaryManager::Instance().Militaries()) {
            for (BattleCharUser* member : military->GetMilitaryObjList()) {
                if (member->GetCharMoveProcessor()->CURRENT_MOVE_STATE() != CHAR_MOVE_STATE::NONE) {
                    return false;
                }
            }
        }
        return true;
    }

    // Every line logged at ERROR level, or whose text starts with "ERROR".
    std::vector<std::string> Errors() {
        std::vector<std::string> out;
        for (const fen::LogRecord& record : m_log->Records()) {
            if (record.level == fen::LogLevel::Error || record.text.rfind("ERROR", 0) == 0) {
                out.push_back(record.text);
            }
        }
        return out;
    }

    static BattleMilitary_Defender* Military(std::int64_t id) {
        return PlayerMilitaryManager::Instance().GetMilitaryByMilitaryID(id);
    }
    static fen::Transform* CommanderT(std::int64_t id) {
        return &Military(id)->GetCommanderBattleChar()->OBJECT()->GetTransform();
    }

  private:
    fen::ScopedLogCapture m_log;
    battle_test::BattleWorld m_world;
    StageUpdate* m_stage = nullptr;
};

inline glm::vec3 At(BattleCharUser* battleChar) {
    return battleChar->OBJECT()->GetTransform().Position();
}

// Ground positions compared on x and z: agents stand on the mesh, which Recast lays a little above the ground.
inline ::testing::AssertionResult OnGroundAt(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-3f) {
    if (std::abs(actual.x - expected.x) <= tolerance && std::abs(actual.z - expected.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "at (" << actual.x << ", " << actual.y << ", " << actual.z
                                         << "), expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ")";
}

}  // namespace field_test
