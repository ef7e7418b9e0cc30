// What a player sees of a battle: the game runs in process to the battle of stage 1 with a new save on each map, in
// English and in Korean. From the pose the camera glides to when the load selects the king, and from the camera's
// start pose, every building and tile, every landing and approach point and the last 8 units of every ship route
// lie at least 20 px inside the 1280 x 720 frame and clear of the HUD's widgets and buttons as they are drawn in that
// battle; no building's screen box hides a landing point, an approach point or a tile; the routes start out of view.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "app/GameSession.h"
#include "battle/map/MapManager.h"
#include "battle/waves/BattleUtilManager.h"
#include "framework/Stage/StageSystem.h"
#include "gamedata/savedb/DBTables.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/tables/TableMapManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/services/LocalAdverts.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/widgets/BoxCollider2D.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/Sprite.h"
#include "platform/widgets/UICamera.h"
#include "platform/widgets/Widget.h"
#include "shell/Camera/CameraManager.h"
#include "shell/Camera/CameraMoveTarget.h"
#include "shell/Services/UIHud.h"
#include "support/TempDir.h"
#include "ui/core/AdvertOverlay.h"

namespace {

constexpr float kMargin = 20.0f;
constexpr glm::vec2 kScreen{1280.0f, 720.0f};
// How much of each ship route, back from its end, the player must see.
constexpr float kRouteTail = 8.0f;

struct Rect {
    glm::vec2 min{1e9f};
    glm::vec2 max{-1e9f};
    std::string what;

    void Add(glm::vec2 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool Overlaps(const Rect& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

std::string Describe(const Rect& r) {
    std::ostringstream out;
    out << r.what << " [" << r.min.x << ", " << r.min.y << " .. " << r.max.x << ", " << r.max.y << "]";
    return out.str();
}

std::string Describe(glm::vec2 p) {
    std::ostringstream out;
    out << "(" << p.x << ", " << p.y << ")";
    return out.str();
}

// The screen rectangle of a widget or a UI collider through the UI camera above it.
Rect ScreenRect(const std::array<glm::vec3, 4>& corners, const fen::UICamera& camera, std::string what) {
    Rect rect;
    rect.what = std::move(what);
    for (const glm::vec3& c : corners) {
        rect.Add(glm::vec2(camera.WorldToScreenPoint(c)));
    }
    return rect;
}

std::string PathOf(const fen::GameObject& object) {
    std::string path = object.Name();
    for (const fen::Transform* up = object.GetTransform().Parent(); up != nullptr; up = up->Parent()) {
        path = up->GetGameObject().Name() + "/" + path;
    }
    return path;
}

bool InHeroColumn(const fen::GameObject& object) {
    for (const fen::Transform* up = &object.GetTransform(); up != nullptr; up = up->Parent()) {
        if (up->GetGameObject().Name() == "MILITARY_HERO_ROOT") {
            return true;
        }
    }
    return false;
}

// What the HUD draws and takes touches on: every visible sprite and label, and every enabled button collider,
// below the object. A label without text draws nothing. The hero column counts with all its cards, as it stands
// once every hero is placed.
void CollectHud(const fen::GameObject& top, std::vector<Rect>& out) {
    for (fen::Widget* widget : top.GetComponentsInChildren<fen::Widget>()) {
        const fen::GameObject& object = widget->GetGameObject();
        const fen::UICamera* camera = object.GetComponentInParent<fen::UICamera>();
        const fen::Panel* panel = widget->GetPanel();
        const auto* label = dynamic_cast<const fen::Label*>(widget);
        const bool sprite = dynamic_cast<const fen::Sprite*>(widget) != nullptr;
        const bool drawn = sprite || (label != nullptr && !label->Text().empty());
        const bool column = sprite && InHeroColumn(object);
        if (camera == nullptr || !drawn) {
            continue;
        }
        if (!column && (!widget->IsActiveAndEnabled() || widget->Alpha() <= 0.0f ||
                        (panel != nullptr && panel->FinalAlpha() <= 0.0f))) {
            continue;
        }
        out.push_back(ScreenRect(widget->WorldCorners(), *camera, PathOf(object)));
    }
    for (fen::BoxCollider2D* collider : top.GetComponentsInChildren<fen::BoxCollider2D>()) {
        const fen::UICamera* camera = collider->GetGameObject().GetComponentInParent<fen::UICamera>();
        if (camera == nullptr || !collider->IsActiveAndEnabled()) {
            continue;
        }
        glm::vec2 lo, hi;
        collider->WorldRect(lo, hi);
        out.push_back(
            ScreenRect({glm::vec3(lo, 0), glm::vec3(lo.x, hi.y, 0), glm::vec3(hi, 0), glm::vec3(hi.x, lo.y, 0)},
                       *camera, PathOf(collider->GetGameObject()) + " (button)"));
    }
}

std::array<glm::vec3, 8> Corners(const fen::BoxCollider& collider) {
    const fen::OrientedBox box = collider.WorldBox();
    std::array<glm::vec3, 8> corners;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 sign((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1);
        corners[static_cast<std::size_t>(i)] = box.center + box.rotation * (sign * box.halfExtents);
    }
    return corners;
}

// What the view must hold, in world space, read from the loaded map.
struct Sights {
    struct Box {
        std::string what;
        std::array<glm::vec3, 8> corners;
    };
    struct Route {
        std::string what;
        glm::vec3 start, end;
    };
    std::vector<Box> buildings;
    std::vector<Box> tiles;
    std::vector<std::pair<std::string, glm::vec3>> points;  // landing and approach points
    std::vector<Route> routes;
};

Sights ReadSights(const MapManager& map) {
    Sights sights;
    for (fen::GameObject* building : map.BuildingList()) {
        if (const auto* box = building->GetComponent<fen::BoxCollider>()) {
            sights.buildings.push_back({building->Name(), Corners(*box)});
        }
        if (fen::Transform* approach = building->GetTransform().Find("MOVE_POS")) {
            for (std::size_t i = 0; i < approach->ChildCount(); ++i) {
                fen::Transform* p = approach->GetChild(i);
                sights.points.emplace_back(building->Name() + "/MOVE_POS/" + p->GetGameObject().Name(), p->Position());
            }
        }
    }
    for (fen::GameObject* tile : map.TileList()) {
        if (const auto* box = tile->GetComponent<fen::BoxCollider>()) {
            sights.tiles.push_back({tile->Name(), Corners(*box)});
        }
    }
    fen::Transform* routes = map.MAP() != nullptr ? map.MAP()->GetTransform().Find("SPAWN_SHIP_POS") : nullptr;
    for (std::size_t i = 0; routes != nullptr && i < routes->ChildCount(); ++i) {
        fen::Transform* route = routes->GetChild(i);
        const std::string name = route->GetGameObject().Name();
        fen::Transform* start = route->Find("START");
        fen::Transform* end = route->Find("END");
        fen::Transform* land = route->Find("SPAWN_TILE");
        if (start == nullptr || end == nullptr || land == nullptr) {
            ADD_FAILURE() << name << " lacks START, END or SPAWN_TILE";
            continue;
        }
        sights.routes.push_back({name, start->Position(), end->Position()});
        sights.points.emplace_back(name + "/SPAWN_TILE", land->Position());
    }
    return sights;
}

// Every failure of one camera pose, one line each.
std::vector<std::string> CheckPose(const fen::Camera& camera, const Sights& sights, const std::vector<Rect>& hud) {
    std::vector<std::string> faults;
    const auto screen = [&](glm::vec3 world) { return glm::vec2(camera.WorldToScreenPoint(world)); };
    const auto clear = [&](glm::vec2 p, const std::string& what) {
        if (p.x < kMargin || p.y < kMargin || p.x > kScreen.x - kMargin || p.y > kScreen.y - kMargin) {
            faults.push_back(what + " at " + Describe(p) + " is not 20 px inside the frame");
            return;
        }
        for (const Rect& r : hud) {
            if (r.Contains(p)) {
                faults.push_back(what + " at " + Describe(p) + " lies under " + Describe(r));
                return;
            }
        }
    };
    const auto boxed = [&](const Sights::Box& box) {
        Rect rect;
        rect.what = box.what;
        for (const glm::vec3& c : box.corners) {
            const glm::vec2 p = screen(c);
            rect.Add(p);
            clear(p, box.what + " corner");
        }
        for (const Rect& r : hud) {
            if (rect.Overlaps(r)) {
                faults.push_back(Describe(rect) + " meets " + Describe(r));
            }
        }
        return rect;
    };
    std::vector<Rect> buildings;
    for (const Sights::Box& b : sights.buildings) {
        buildings.push_back(boxed(b));
    }
    const auto unhidden = [&](glm::vec2 p, const std::string& what) {
        for (const Rect& b : buildings) {
            if (b.Contains(p)) {
                faults.push_back(what + " at " + Describe(p) + " is hidden by " + Describe(b));
            }
        }
    };
    for (const Sights::Box& t : sights.tiles) {
        boxed(t);
        glm::vec3 centre(0.0f);
        for (const glm::vec3& c : t.corners) {
            centre += c / 8.0f;
        }
        unhidden(screen(centre), t.what);
    }
    for (const auto& [what, at] : sights.points) {
        clear(screen(at), what);
        unhidden(screen(at), what);
    }
    for (const Sights::Route& route : sights.routes) {
        const glm::vec3 back = glm::normalize(route.start - route.end);
        for (float d = 0.0f; d <= kRouteTail; d += 0.5f) {
            clear(screen(route.end + back * d), route.what + " " + std::to_string(d).substr(0, 3) + " before END");
        }
        const glm::vec2 start = screen(route.start);
        if (start.x >= 0 && start.y >= 0 && start.x <= kScreen.x && start.y <= kScreen.y) {
            faults.push_back(route.what + " starts in view at " + Describe(start));
        }
    }
    return faults;
}

struct ViewCase {
    std::int32_t map;
    const char* country;
};

std::string CaseName(const ::testing::TestParamInfo<ViewCase>& info) {
    return "Map" + std::to_string(info.param.map) + "_" + info.param.country;
}

class BattleViewTest : public ::testing::TestWithParam<ViewCase> {
  protected:
    void SetUp() override { fen::ProcessState::ResetAll(); }
    void TearDown() override {
        session.reset();
        fen::ProcessState::ResetAll();
    }

    fen::test::TempDir dir;
    std::unique_ptr<GameSession> session;
};

TEST_P(BattleViewTest, TheBattleLiesInViewClearOfTheHud) {
    const std::filesystem::path data = dir / "data";
    std::filesystem::create_directories(data);
    {
        // A device that has seen the story and the tutorial, so nothing stands between the lobby and the battle.
        fen::PreferenceStore store(data);
        for (int scene = 1; scene <= 7; ++scene) {
            store.SetInt("SCENARIO_KEY_" + std::to_string(scene), 1);
        }
        for (int step = 1; step <= 43; ++step) {
            store.SetInt("S_T_KEY_" + std::to_string(step), 1);
        }
    }
    fen::test::WriteFile(dir / "script.txt", "1 wait BtnGameStart 600\n+2 press BtnGameStart\n+1 stage 1\n");
    GameOptions options;
    options.dataDir = data;
    options.assetsDir = fen::test::SourceAssetsDir();
    options.country = GetParam().country;
    options.scriptFile = dir / "script.txt";
    options.seed = 1;
    session = std::make_unique<GameSession>(std::move(options));
    ASSERT_TRUE(session->Boot());

    // The save's map is chosen before the title's start loads the lobby; then the battle runs until the camera has
    // come to rest on the king.
    bool settled = false;
    for (int frame = 0; frame < 2400 && !settled && !session->Failed(); ++frame) {
        if (const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
            player != nullptr && player->USER_MAP_IDX != GetParam().map &&
            BattleUtilManager::Instance().STAGE_STATE() != STAGE_STATE::STAGE_ING) {
            LocalDBPlayerInfo::Instance().UpdateUserMapIdx(GetParam().map);
        }
        session->RunFrames(1);
        const fen::Camera* camera = fen::Camera::Main();
        const CameraMoveTarget* glide =
            camera != nullptr ? camera->GetGameObject().GetComponent<CameraMoveTarget>() : nullptr;
        settled = BattleUtilManager::Instance().STAGE_STATE() == STAGE_STATE::STAGE_ING &&
                  ORVO::Framework::Stage::StageSystem::IsStable() && glide != nullptr && !glide->m_bMove &&
                  UIMainRoot::GetInstance() != nullptr;
    }
    ASSERT_FALSE(session->Failed()) << session->FatalError();
    ASSERT_TRUE(settled) << "the battle never started, or the camera never came to rest";
    session->RunFrames(2);
    const MapManager& map = MapManager::Instance();
    ASSERT_NE(map.MAP(), nullptr);
    ASSERT_EQ(map.MAP()->Name().rfind(TableMapManager::Instance().GetData(GetParam().map)->strPrefabPath, 0), 0u)
        << map.MAP()->Name();

    std::vector<Rect> hud;
    CollectHud(UIMainRoot::GetInstance()->GetGameObject(), hud);
    // The advert banner's strip along the bottom, whether or not an advert shows in it now (a headless session
    // makes no overlay: this one is the window's).
    const fen::LocalAdverts adverts;
    fen::Transform* strip = ui::AdvertOverlay::Create(adverts).GetTransform().Find("BANNER");
    ASSERT_NE(strip, nullptr);
    fen::GameObject* banner = &strip->GetGameObject();
    for (fen::Widget* widget : banner->GetComponents<fen::Widget>()) {
        hud.push_back(ScreenRect(widget->WorldCorners(), *banner->GetComponentInParent<fen::UICamera>(), "BANNER"));
    }
    ASSERT_GE(hud.size(), 6u);

    const Sights sights = ReadSights(map);
    ASSERT_EQ(sights.buildings.size(), 3u);
    ASSERT_GE(sights.tiles.size(), 12u);
    ASSERT_GE(sights.routes.size(), 2u);
    fen::Camera& camera = *fen::Camera::Main();
    ASSERT_EQ(glm::vec2(camera.PixelRect().z, camera.PixelRect().w), kScreen);

    const std::vector<std::string> centred = CheckPose(camera, sights, hud);
    std::string faults;
    for (const std::string& f : centred) {
        faults += "centred on the king: " + f + "\n";
    }
    // The start pose, as the game stage's load sets it.
    const glm::vec3 kingView = camera.GetTransform().Position();
    CameraManager::Instance().InitGameCam_Position();
    for (const std::string& f : CheckPose(camera, sights, hud)) {
        faults += "start pose: " + f + "\n";
    }
    const glm::vec3 shift =
        camera.WorldToScreenPoint(kingView) - camera.WorldToScreenPoint(camera.GetTransform().Position());
    EXPECT_TRUE(faults.empty()) << faults << "(the king's view lies " << shift.x << ", " << shift.y
                                << " px from the start view)";
}

INSTANTIATE_TEST_SUITE_P(ShippedMaps, BattleViewTest,
                         ::testing::Values(ViewCase{1, "US"}, ViewCase{2, "US"}, ViewCase{3, "US"}, ViewCase{1, "KR"},
                                           ViewCase{2, "KR"}, ViewCase{3, "KR"}),
                         CaseName);

}  // namespace
