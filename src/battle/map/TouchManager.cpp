/*
 * Turns picking events into selecting, deselecting and moving the player's militaries. Init hands
 * the event objects to the main camera's picking component and connects the handlers. A tap
 * reaches OnSelectedObj, which undoes the previous selection, then offers the object to
 * OnCharTouch and OnTileTouch. m_gPrevSelectedTarget links one tap to the next, so a character
 * tapped first and a tile second gives a move order. Selecting tints the members with their tile
 * colour, and OnDeSelectChar puts back the colours that SetItemColor recorded in
 * originalItemColorCache.
 */
#include "battle/map/TouchManager.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "battle/combat/DefenderWeaponAttackCheckerBase.h"
#include "battle/map/MapManager.h"
#include "battle/map/TileBase.h"
#include "battle/units/BattleMilitary_Defender.h"
#include "battle/units/PlayerMilitaryManager.h"
#include "battle/units/TouchBattleCharInfo.h"
#include "gamedata/savedb/DBTables.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "shell/Effect/EffectManager.h"
#include "shell/Root/MainFrameWork.h"
#include "shell/Scenario/ScenarioTutorialManager.h"
#include "shell/Services/UIManager.h"
#include "shell/Sound/SoundManager.h"
#include "shell/Util/UtilManager.h"

namespace {

// The military of the character behind the object's own touch back-reference.
BattleMilitary_Defender* MilitaryOf(const TouchBattleCharInfo* info) {
    // Null covers a missing back-reference, a missing character and a military of another type
    // alike; callers take it as "not a character the player can command".
    if (info == nullptr || info->BATTLE_CHAR() == nullptr) {
        return nullptr;
    }
    return dynamic_cast<BattleMilitary_Defender*>(info->BATTLE_CHAR()->MILITARY());
}

}  // namespace

fen::PickingEvents TouchManager::Events() const {
    return {m_OnPickSelectedEvent,          m_OnPickSelectedLongTapEvent,    m_OnPickableTransformDeselectedEvent,
            m_OnPickableTransformMoveStart, m_OnPickableTransformMoveUpdate, m_OnPickableTransformMoveEnded};
}

// The event objects are made once and reused by later calls, so whoever holds an earlier Events()
// result still shares them. Without a main camera or its picking component the handlers are
// connected all the same.
void TouchManager::Init() {
    if (!m_OnPickSelectedEvent) {
        m_OnPickSelectedEvent = std::make_shared<fen::PickSelectedEvent>();
    }
    if (!m_OnPickSelectedLongTapEvent) {
        m_OnPickSelectedLongTapEvent = std::make_shared<fen::PickSelectedLongTapEvent>();
    }
    if (!m_OnPickableTransformDeselectedEvent) {
        m_OnPickableTransformDeselectedEvent = std::make_shared<fen::PickDeselectedEvent>();
    }
    if (!m_OnPickableTransformMoveStart) {
        m_OnPickableTransformMoveStart = std::make_shared<fen::PickMoveEvent>();
    }
    if (!m_OnPickableTransformMoveUpdate) {
        m_OnPickableTransformMoveUpdate = std::make_shared<fen::PickMoveEvent>();
    }
    if (!m_OnPickableTransformMoveEnded) {
        m_OnPickableTransformMoveEnded = std::make_shared<fen::PickMoveEvent>();
    }
    if (fen::Camera* camera = fen::Camera::Main()) {
        if (auto* picking = camera->GetGameObject().GetComponent<fen::TouchPicking>()) {
            picking->SetEvents(Events());
        }
    }

    // Each game-stage load connects again: the old connections go first, or a deselection would run once per load.
    m_OnPickSelectedEvent->RemoveAllListeners();
    // These removals need the connections of the previous Init, so they must run before
    // m_Connections is overwritten below.
    m_OnPickSelectedLongTapEvent->RemoveListener(m_Connections.longTap);
    m_OnPickableTransformDeselectedEvent->RemoveListener(m_Connections.deselected);
    m_OnPickableTransformMoveStart->RemoveListener(m_Connections.moveStart);
    m_OnPickableTransformMoveUpdate->RemoveListener(m_Connections.moveUpdate);
    m_OnPickableTransformMoveEnded->RemoveListener(m_Connections.moveEnded);

    m_Connections.selected = m_OnPickSelectedEvent->AddListener([this](fen::Transform& t) { OnSelectedObj(&t); });
    m_Connections.longTap = m_OnPickSelectedLongTapEvent->AddListener(
        [this](fen::Transform& t, const fen::PickLongTap&) { OnSelectedObjLongTap(&t); });
    m_Connections.deselected = m_OnPickableTransformDeselectedEvent->AddListener(
        [this](fen::Transform& t, bool bEmptyTap) { OnPickDeselected(t, bEmptyTap); });
    m_Connections.moveStart = m_OnPickableTransformMoveStart->AddListener(
        [this](fen::Transform& t, const fen::PickDrag&) { OnSelectedObjMoveStart(&t); });
    m_Connections.moveUpdate = m_OnPickableTransformMoveUpdate->AddListener(
        [this](fen::Transform& t, const fen::PickDrag&) { OnSelectedObjMoveUpdate(&t); });
    m_Connections.moveEnded = m_OnPickableTransformMoveEnded->AddListener(
        [this](fen::Transform& t, const fen::PickDrag&) { OnSelectedObjMoveEnded(&t); });
}

void TouchManager::OnPickDeselected(fen::Transform& t, bool bEmptyTap) {
    fen::GameObject* deselected = &t.GetGameObject();
    // The target is forgotten on an empty tap alone. When another object was tapped it has to
    // stay, because OnTileTouch reads it to learn which military the tile is meant for.
    OnDeSelectedObj(&t);
    // After a tap on empty ground nothing is selected, so the next tap on that character must select it again.
    if (bEmptyTap && m_gPrevSelectedTarget.Get() == deselected) {
        m_gPrevSelectedTarget = nullptr;
    }
}

void TouchManager::OnSelectedObj(fen::Transform* t) {
    if (t == nullptr) {
        return;
    }
    // A tap on a defender's weapon checker counts as a tap on its root object, so the comparison
    // with the previous target below already works on the root.
    if (t->GetGameObject().GetComponent<DefenderWeaponAttackCheckerBase>() != nullptr) {
        t = &t->Root();
    }
    fen::GameObject* tapped = &t->GetGameObject();
    if (fen::GameObject* prev = m_gPrevSelectedTarget.Get()) {
        // A second tap on the same object switches the selection off and leaves no target, so a
        // third tap selects it again.
        if (prev == tapped) {
            OnDeSelectChar(&prev->GetTransform());
            m_gPrevSelectedTarget = nullptr;
            return;
        }
        // The old selection is undone before the new one is made: OnDeSelectChar hides the tiles
        // and ends the slowed time, which after OnCharTouch would cancel what the new selection
        // has just set up.
        OnDeSelectChar(&prev->GetTransform());
    }
    if (IsTouchCharExplore(t)) {
        return;
    }
    OnCharTouch(t);
    // Must run before the target is replaced, since it takes the military from the previously
    // tapped object. Afterwards the tile itself is the target and, carrying no character, gives no
    // military: one selection yields one move order.
    OnTileTouch(t);
    m_gPrevSelectedTarget = tapped;
}

void TouchManager::OnDeSelectedObj(fen::Transform* t) {
    if (t != nullptr) {
        OnDeSelectChar(t);
    }
}

bool TouchManager::IsTouchCharExplore(fen::Transform* tTouched) const {
    if (tTouched == nullptr) {
        return false;
    }
    // Objects without a commandable military, such as tiles, count as not exploring, so
    // OnSelectedObj carries on with them.
    const BattleMilitary_Defender* military = MilitaryOf(tTouched->GetGameObject().GetComponent<TouchBattleCharInfo>());
    if (military == nullptr) {
        return false;
    }
    const LocalDBHeroManager& heroes = LocalDBHeroManager::Instance();
    return heroes.IsRelicExplore(military->MILITARY_ID()) || heroes.IsPromotionExplore(military->MILITARY_ID());
}

void TouchManager::OnCharTouch(fen::Transform* t) {
    const TouchBattleCharInfo* info = t->GetGameObject().GetComponent<TouchBattleCharInfo>();
    if (info == nullptr) {
        // The tapped object may be a child of the character, so the root is tried when the object
        // has no back-reference itself.
        info = t->Root().GetGameObject().GetComponent<TouchBattleCharInfo>();
    }
    BattleMilitary_Defender* military = MilitaryOf(info);
    if (military == nullptr) {
        return;
    }
    MapManager& map = MapManager::Instance();
    map.EnableTile(true);
    PlayerMilitaryManager::Instance().OnTouchSelected(military);
    SoundManager& sound = SoundManager::Instance();
    // Quick taps from one character to another do not stack the sound: it starts only when no
    // source is playing it.
    if (sound.GetPlayingAudioSourceCount(SOUND_EFFECT_SORT::UICLICK_HERO_PORTRAIT) == 0) {
        sound.PlayOnce(SOUND_EFFECT_SORT::UICLICK_HERO_PORTRAIT);
    }
    UtilManager::Instance().OnGameTimeScale(0.2f);
    const std::shared_ptr<fen::Material> material = map.GetTileMilitaryMat(military->MILITARY_ID());
    // A copy of the shared tile material's colour, alpha included as it stands at this moment.
    // White stands in when the military's id has no tile material.
    const glm::vec4 color = material ? material->Color() : glm::vec4(1.0f);
    MainFrameWork* root = MainFrameWork::GetMainFrameWork();
    for (BattleCharUser* member : military->GetMilitaryObjList()) {
        fen::GameObject* obj = member != nullptr ? member->OBJECT() : nullptr;
        if (obj == nullptr) {
            continue;
        }
        fen::Transform* transform = &obj->GetTransform();
        // The root object hosts the pulse; without one the member carries its own, which ends with it.
        fen::Component* host = root != nullptr ? static_cast<fen::Component*>(root)
                                               : static_cast<fen::Component*>(obj->GetComponent<TouchBattleCharInfo>());
        if (host != nullptr) {
            // The pulse gets the member's stored original scale, not its current one; a character
            // selected again in mid-pulse would otherwise take the swollen size as its normal
            // size.
            host->StartCoroutine(AnimateScaleForSelection(transform, member->ORIGIN_SCALE()));
        }
        SetItemColor(transform, color);
    }
}

void TouchManager::OnTileTouch(fen::Transform* t) {
    TileBase* tile = t->GetGameObject().GetComponent<TileBase>();
    fen::GameObject* prev = m_gPrevSelectedTarget.Get();
    if (tile == nullptr || prev == nullptr) {
        return;
    }
    BattleMilitary_Defender* military = MilitaryOf(prev->GetComponent<TouchBattleCharInfo>());
    if (military == nullptr) {
        return;
    }
    const DBTableHeroInfo* hero = LocalDBHeroManager::Instance().GetHeroInfo(military->MILITARY_ID());
    // A missing hero row or a hero out exploring ends the order here, before any sound, tutorial
    // event or effect is triggered.
    if (hero == nullptr || LocalDBHeroManager::IsExplore(*hero)) {
        return;
    }
    SoundManager::Instance().PlayOnce(SOUND_EFFECT_SORT::UI_MOVE_TILE_TOUCH);
    UIManager::Instance().Close(UI_POPUP::UI_ARROW, true);
    ScenarioTutorialManager::Instance().OnEvent(SCENARIO_TUTORIAL_SORT::MILITARY_TILE_MOVE_TOUCH);
    military->OnMilitaryMove(tile);
    EffectManager::Instance().PlayOnce(EFFECT_SORT::TOUCH_TILE_MOVE, t->Position());
}

// Takes back what OnCharTouch switched on: shown tiles, slowed time and tint. The pulse is left to
// finish by itself. Objects without a military, such as a tile that was the previous target,
// change nothing.
void TouchManager::OnDeSelectChar(fen::Transform* t) {
    const TouchBattleCharInfo* info = t->GetGameObject().GetComponent<TouchBattleCharInfo>();
    if (info == nullptr) {
        return;
    }
    BattleMilitary_Defender* military = MilitaryOf(info);
    if (military == nullptr) {
        return;
    }
    MapManager::Instance().EnableTile(false);
    military->SetIS_SELECTED(false);
    UtilManager::Instance().OffGameTimeScale();
    for (BattleCharUser* member : military->GetMilitaryObjList()) {
        if (fen::GameObject* obj = member != nullptr ? member->OBJECT() : nullptr) {
            RevertToOriginalItemColor(&obj->GetTransform());
        }
    }
}

void TouchManager::DropDestroyedColors() {
    // The ids are gathered first and removed afterwards, so the dictionary is not changed while it
    // is being walked.
    std::vector<std::int64_t> gone;
    for (const auto& [id, cache] : originalItemColorCache) {
        if (!cache.renderer) {
            gone.push_back(id);
        }
    }
    for (std::int64_t id : gone) {
        originalItemColorCache.Remove(id);
    }
}

void TouchManager::SetItemColor(fen::Transform* itemTransform, glm::vec4 color) {
    if (itemTransform == nullptr) {
        return;
    }
    DropDestroyedColors();
    for (fen::Renderer* renderer : itemTransform->GetGameObject().GetComponentsInChildren<fen::Renderer>()) {
        // A renderer that is off is neither recorded nor tinted.
        if (!renderer->IsActiveAndEnabled()) {
            continue;
        }
        ColorCache* cache = originalItemColorCache.Find(renderer->GetInstanceID());
        // Colours are recorded only the first time a renderer is seen, and the entry outlives the
        // revert. If a red member is tinted blue twice without a revert between, the second call
        // finds the entry and red remains the colour to restore.
        const bool record = cache == nullptr;
        if (record) {
            cache = &originalItemColorCache.Set(renderer->GetInstanceID(), ColorCache{renderer, {}});
        }
        // The renderer's own copies: other characters sharing the material keep their colours.
        for (const std::shared_ptr<fen::Material>& material : renderer->Materials()) {
            if (record) {
                // A null material still takes a place in the list, so that index j means the same
                // slot in both lists. For slots A, null, B three colours are stored and B's is at
                // index 2, where the revert looks for it.
                cache->colors.push_back(material ? material->Color() : glm::vec4(1.0f));
            }
            if (material) {
                material->SetColor(color);
            }
        }
    }
}

void TouchManager::RevertToOriginalItemColor(fen::Transform* itemTransform) {
    if (itemTransform == nullptr) {
        return;
    }
    // Unlike SetItemColor this does not skip renderers that are off, so one switched off after
    // being tinted gets its colours back too.
    for (fen::Renderer* renderer : itemTransform->GetGameObject().GetComponentsInChildren<fen::Renderer>()) {
        const ColorCache* cache = originalItemColorCache.Find(renderer->GetInstanceID());
        if (cache == nullptr) {
            continue;
        }
        const auto& materials = renderer->Materials();
        // Bounded by both lists, as the number of materials may have changed since the recording:
        // with two stored colours and three materials, the third is left alone.
        for (std::size_t j = 0; j < materials.size() && j < cache->colors.size(); ++j) {
            if (materials[j]) {
                materials[j]->SetColor(cache->colors[j]);
            }
        }
    }
}

fen::Routine TouchManager::AnimateScaleForSelection(fen::Transform* pickableTransform, glm::vec3 v3OriginalScale) {
    // The member can be destroyed between two frames, so the routine holds a reference and asks it
    // again on each step, ending when the transform is gone.
    fen::Ref<fen::Transform> target = pickableTransform;
    const float t0 = fen::Time::GameTime();
    while (true) {
        fen::Transform* transform = target.Get();
        if (transform == nullptr) {
            co_return;
        }
        const float elapsed = fen::Time::GameTime() - t0;
        if (elapsed >= PulseSeconds) {
            // Writes the exact original scale at the end, because the last frame before it can
            // fall anywhere on the sine wave.
            transform->SetLocalScale(v3OriginalScale);
            co_return;
        }
        // One swing takes half a second: at 0.125 s the sine is 1 and the scale is the original
        // times 1 + PulseAmount, at 0.25 s it is back to the original, at 0.375 s it is at 1 -
        // PulseAmount. Each step starts from the original scale, so nothing adds up over frames.
        transform->SetLocalScale(v3OriginalScale * (1.0f + PulseAmount * std::sin(4.0f * elapsed * glm::pi<float>())));
        co_yield nullptr;
    }
}
