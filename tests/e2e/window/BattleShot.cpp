// Plays stage 1 in the game's window on the fixed clock with a seed, from a new save on a device that has seen the
// story, and writes two frames with the screen points the battle screenshot test looks at: one while the first ship
// is within 8 units of its route's end, one of the king's melee with the landed troop.
//   fen_battle_shot DATA_DIR OUT_DIR SEED     writes OUT_DIR/ship.png, OUT_DIR/melee.png and OUT_DIR/points.txt
// Each points.txt line: <what> <screen x> <screen y>, origin bottom left. Exit codes: 0 done, 1 a step failed.

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "app/GameSession.h"
#include "battle/units/BattleMilitary_Defender.h"
#include "battle/units/PlayerMilitaryManager.h"
#include "battle/waves/EnemyMilitaryManager.h"
#include "battle/waves/ShipEnemySpawn.h"
#include "battle/waves/StageSpawnManager.h"
#include "gamedata/Define/DefineManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/storage/PreferenceStore.h"

namespace {

int Fail(const std::string& what) {
    std::fprintf(stderr, "battle shot: %s\n", what.c_str());
    return 1;
}

fen::GameObject* KingObject() {
    BattleMilitary_Defender* king =
        PlayerMilitaryManager::Instance().GetMilitaryByMilitaryID(DefineManager::Instance().KING_SOL_KIND);
    BattleCharUser* commander = king != nullptr ? king->GetCommanderBattleChar() : nullptr;
    return commander != nullptr ? commander->OBJECT() : nullptr;
}

// The nearest living member of the landed troop to the point; null when none.
fen::GameObject* NearestEnemy(glm::vec3 p, float& distance) {
    fen::GameObject* best = nullptr;
    distance = 1e9f;
    for (const auto& [id, military] : EnemyMilitaryManager::Instance().Militaries()) {
        for (BattleCharUser* member : military->GetMilitaryObjList()) {
            fen::GameObject* object = member != nullptr ? member->OBJECT() : nullptr;
            if (object == nullptr) {
                continue;
            }
            const float d = glm::distance(object->GetTransform().Position(), p);
            if (d < distance) {
                distance = d;
                best = object;
            }
        }
    }
    return best;
}

int Play(const std::string& dataDir, const std::string& outDir, std::uint64_t seed) {
    {
        fen::PreferenceStore store(dataDir);
        for (int scene = 1; scene <= 7; ++scene) {
            store.SetInt("SCENARIO_KEY_" + std::to_string(scene), 1);
        }
        for (int step = 1; step <= 43; ++step) {
            store.SetInt("S_T_KEY_" + std::to_string(step), 1);
        }
    }
    const std::string script = outDir + "/script.txt";
    std::ofstream(script) << "1 wait BtnGameStart 600\n+2 press BtnGameStart\n+1 stage 1\n";
    GameOptions options;
    options.headless = false;
    options.fixedClock = true;
    options.seed = seed;
    options.dataDir = dataDir;
    options.assetsDir = GameSession::DefaultAssetsDir();
    options.country = "US";
    options.scriptFile = script;
    GameSession session(std::move(options));
    if (!session.Boot()) {
        return Fail("the session does not start");
    }
    std::ofstream points(outDir + "/points.txt");
    bool shipShot = false;
    bool meleeShot = false;
    for (int frame = 0; frame < 3000 && !(shipShot && meleeShot) && !session.Failed(); ++frame) {
        session.RunFrames(1);
        fen::Camera* camera = fen::Camera::Main();
        fen::RenderSystem* render = fen::RenderSystem::Find(session.Engine());
        if (camera == nullptr || render == nullptr) {
            continue;
        }
        const auto* ships = StageSpawnManager::Instance().SHIP_LIST();
        if (!shipShot && ships != nullptr && !ships->empty()) {
            const ShipEnemySpawn* ship = ships->front().Get();
            const glm::vec3 at = ship != nullptr ? ship->GetTransform().Position() : glm::vec3(0.0f);
            const glm::vec3 end = ship != nullptr ? ship->END_POS() : glm::vec3(1e9f);
            if (ship != nullptr && glm::length(glm::vec2(at.x - end.x, at.z - end.z)) <= 6.0f) {
                // The sail's middle: its mast stands at the hull's centre.
                const glm::vec3 sail = camera->WorldToScreenPoint(at + glm::vec3(0.0f, 3.6f, 0.0f));
                points << "Sail " << sail.x << ' ' << sail.y << '\n';
                render->RequestScreenshot(outDir + "/ship.png");
                shipShot = true;
            }
        }
        fen::GameObject* king = KingObject();
        float distance = 0.0f;
        fen::GameObject* foe = king != nullptr ? NearestEnemy(king->GetTransform().Position(), distance) : nullptr;
        if (shipShot && !meleeShot && foe != nullptr && distance <= 2.0f) {
            const glm::vec3 a = camera->WorldToScreenPoint(king->GetTransform().Position());
            const glm::vec3 b = camera->WorldToScreenPoint(foe->GetTransform().Position());
            points << "King " << a.x << ' ' << a.y << '\n' << "Foe " << b.x << ' ' << b.y << '\n';
            render->RequestScreenshot(outDir + "/melee.png");
            meleeShot = true;
        }
    }
    session.RunFrames(3);
    if (session.Failed()) {
        return Fail(session.FatalError());
    }
    if (!shipShot || !meleeShot) {
        return Fail(std::string("no ") + (shipShot ? "melee" : "ship near its end") + " in the battle");
    }
    return points ? 0 : Fail("cannot write " + outDir + "/points.txt");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: fen_battle_shot DATA_DIR OUT_DIR SEED\n");
        return 1;
    }
    return Play(argv[1], argv[2], std::stoull(argv[3]));
}
