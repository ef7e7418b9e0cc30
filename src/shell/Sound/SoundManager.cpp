/*
 * Plays music by replacing one scene object for each of the two music slots, and effects by
 * reusing pooled objects. An effect request goes from the sort to its path and on to the list
 * pooled under that path; an idle source found there is played again, otherwise a new one is
 * instantiated and added. The pool therefore grows only when all of a sort's copies are busy.
 * Pooled handles can turn null when a scene load takes their objects, so each is tested before
 * use.
 */
#include "shell/Sound/SoundManager.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "framework/Preference/PlayerLocalInfoManager.h"
#include "framework/Stage/StageSystem.h"
#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"

using ORVO::Framework::Stage::StageSystem;

namespace {

// By SOUND_EFFECT_SORT value; NONE has none.
constexpr std::array<std::string_view, 52> kSoundPaths = {
    "",
    "Sound/Effect/MoveEffectSound",
    "Sound/UI/UIClick",
    "Sound/Effect/Alarm_BoundaryWarnning",
    "Sound/Effect/SpaceShipExplosion",
    "Sound/Effect/UIBtnClick",
    "Sound/Battle/Bow",
    "Sound/Battle/Attack_INFANTRY",
    "Sound/Battle/Attack_SPEAR",
    "Sound/Battle/Attack_ARROW",
    "Sound/Battle/Attack_CATAPULTA",
    "Sound/Battle/Attacked_INFANTRY",
    "Sound/Battle/Attacked_SPEAR",
    "Sound/Battle/Attacked_ARROW",
    "Sound/Battle/Attacked_CAVALRY",
    "Sound/Battle/AttackBlock_INFANTRY",
    "Sound/Battle/AttackBlock_SPEAR",
    "Sound/Battle/AttackBlock_ARROW",
    "Sound/Battle/Walk_INFANTRY",
    "Sound/Battle/Walk_CAVALRY",
    "Sound/UI/UIClick_Hero",
    "Sound/UI/UIOpen",
    "Sound/UI/UIClose",
    "Sound/UI/UIClick_TouchScreen",
    "Sound/UI/UIGoldLess",
    "Sound/UI/UILevelUpHero",
    "Sound/UI/UITapClick",
    "Sound/UI/UIHeroSolSlotClick",
    "Sound/UI/UIHeroSolSlotMove",
    "Sound/UI/UISolFire",
    "Sound/UI/UItPromotionExploreEnd",
    "Sound/UI/UIRelicExploreEnd",
    "Sound/UI/UIRelicAcquire",
    "Sound/UI/UIRelicAcquireCollapse",
    "Sound/UI/UIStageClick",
    "Sound/UI/UIStageStart",
    "Sound/UI/UIStageShipSpawn",
    "Sound/UI/UIVictory",
    "Sound/UI/UIVictoryOk",
    "Sound/UI/UILose",
    "Sound/UI/UIReinCarnationOk",
    "Sound/UI/UIShopClickTab",
    "Sound/UI/UIShop_NoPurchase",
    "Sound/UI/UIShopOk_Gem",
    "Sound/UI/UIShopOk_Gold",
    "Sound/UI/UIShopOk_Hero",
    "Sound/UI/UIShopOk_Relic",
    "Sound/UI/UIHeroPutOn",
    "Sound/UI/UIHeroPutOff",
    "Sound/UI/UIGemLevelUp",
    "Sound/UI/UIGemAcquireOk",
    "Sound/UI/UI_MOVE_TILE_TOUCH",
};

// How much each fresh copy past the first lowers an effect's volume.
constexpr float kConcurrentVolumeStep = -0.03f;

// An instance of the sound template at the path, or null when there is no template or it carries no audio source
// (the useless instance is taken away again).
fen::AudioSource* Spawn(const std::string& path, fen::Transform* parent) {
    std::shared_ptr<const fen::Template> original = fen::Resources::Load<fen::Template>(path);
    if (!original) {
        return nullptr;
    }
    fen::GameObject* object = fen::Instantiate(*original, parent);
    if (object == nullptr) {
        return nullptr;
    }
    fen::AudioSource* source = object->GetComponent<fen::AudioSource>();
    if (source == nullptr) {
        fen::Destroy(object);
    }
    return source;
}

}  // namespace

fen::AudioSource* SoundManager::PlayBGM(const std::string& strBGMPath) {
    return PlayMusic(m_BGMSound, strBGMPath);
}

fen::AudioSource* SoundManager::PlaySubBGM(const std::string& strBGMPath) {
    return PlayMusic(m_SubBGMSound, strBGMPath);
}

// Shared by both music slots; the caller's handle is passed by reference so that it can be
// replaced here.
fen::AudioSource* SoundManager::PlayMusic(fen::Ref<fen::AudioSource>& music, const std::string& path) {
    if (path.empty()) {
        return nullptr;
    }
    if (music) {
        music->Stop();
        fen::Destroy(&music->GetGameObject());
    }
    // Cleared before the spawn, so that a failed load leaves a null handle and not one to an
    // object already handed to Destroy.
    music.Reset();
    fen::AudioSource* source = Spawn(path, nullptr);
    if (source == nullptr) {
        return nullptr;
    }
    music = source;
    // Set before Play, so that the music does not begin at the template's own volume.
    source->SetVolume(PlayerLocalInfoManager::Instance().GetBGMValue());
    source->Play();
    return source;
}

void SoundManager::StopBGM() {
    if (m_BGMSound) {
        // Read before Stop, so that the remembered position does not depend on what stopping does
        // to the playback time.
        m_BGMStopPosition = m_BGMSound->Time();
        m_BGMSound->Stop();
    }
}

void SoundManager::ReplayBGM() {
    if (m_BGMSound) {
        m_BGMSound->Play();
        // The position is 0 until the first StopBGM, so a replay before that starts from the
        // beginning.
        m_BGMSound->SetTime(m_BGMStopPosition);
        m_BGMSound->SetVolume(PlayerLocalInfoManager::Instance().GetBGMValue());
    }
}

void SoundManager::DestroyBGM() {
    if (m_BGMSound) {
        fen::Destroy(&m_BGMSound->GetGameObject());
    }
    // Makes IsPrevBGMExist false at once, whenever the object itself goes.
    m_BGMSound.Reset();
}

void SoundManager::StopSubBGM() {
    if (m_SubBGMSound) {
        m_SubBGMSound->Stop();
    }
}

void SoundManager::DestroySubBGM() {
    if (m_SubBGMSound) {
        m_SubBGMSound->Stop();
        fen::Destroy(&m_SubBGMSound->GetGameObject());
    }
    m_SubBGMSound.Reset();
}

fen::AudioSource* SoundManager::PlayOnce(SOUND_EFFECT_SORT soundSort) {
    if (!StageSystem::IsStable()) {
        return nullptr;
    }
    return PlayOnce(soundSort, glm::vec3(0.0f));
}

fen::AudioSource* SoundManager::PlayOnce(SOUND_EFFECT_SORT soundSort, glm::vec3 position) {
    if (soundSort == SOUND_EFFECT_SORT::NONE || !StageSystem::IsStable() || !m_bUseEffectSound) {
        return nullptr;
    }
    fen::AudioSource* source = FindIdle(soundSort);
    if (source == nullptr) {
        source = LoadSound(soundSort);
    }
    if (source == nullptr) {
        return nullptr;
    }
    // Worked out before Play, while this source is still idle, so that it is not counted among the
    // copies that lower its own volume.
    source->SetVolume(GetSoundVolume(soundSort));
    source->Play();
    source->GetTransform().SetPosition(position);
    return source;
}

fen::AudioSource* SoundManager::LoadSound(SOUND_EFFECT_SORT soundSort) {
    // Tested at each load and not made just once, because the root is a scene object that can go
    // with its scene.
    if (!m_SoundPoolRoot) {
        m_SoundPoolRoot = &fen::GameObject::Create("POOL_SOUND");
    }
    std::string path = GetSoundPath(soundSort);
    if (path.empty()) {
        return nullptr;
    }
    fen::AudioSource* source = Spawn(path, &m_SoundPoolRoot->GetTransform());
    if (source == nullptr) {
        return nullptr;
    }
    // Reached only after a successful spawn, so a path without a usable template gets no entry.
    // The first load of a path makes its list.
    SourceList& list = m_SoundPoolDic[path];
    // Copies a scene load took away are of no more use.
    std::erase_if(list, [](const fen::Ref<fen::AudioSource>& pooled) { return !pooled; });
    list.emplace_back(source);
    // A template may start playing by itself. Stopping the copy keeps CacheSound silent and lets
    // FindIdle hand the source out; PlayOnce starts it when needed.
    source->Stop();
    // Read before PlayOnce changes the volume. try_emplace keeps the first reading, so later
    // copies do not alter it.
    m_SoundOriginVolumeDic.try_emplace(soundSort, source->Volume());
    return source;
}

// Adds at most one copy, and none while an idle one waits, so repeated calls do not pile up
// sources. A sort whose template fails to load is tried again at each call.
void SoundManager::CacheSound(SOUND_EFFECT_SORT soundSort) {
    if (m_bUseEffectSound && FindIdle(soundSort) == nullptr) {
        LoadSound(soundSort);
    }
}

// Does not look at the effect switch, so sounds started before effects were turned off can still
// be stopped.
void SoundManager::Stop(SOUND_EFFECT_SORT soundSort) {
    if (const SourceList* list = PoolList(soundSort)) {
        for (const fen::Ref<fen::AudioSource>& source : *list) {
            if (source && source->IsPlaying()) {
                source->Stop();
            }
        }
    }
}

int SoundManager::GetPlayingAudioSourceCount(SOUND_EFFECT_SORT soundSort) const {
    const SourceList* list = PoolList(soundSort);
    return list != nullptr ? fen::CountPlayingInFirstHalf(*list) : 0;
}

float SoundManager::GetOriginSoundVolume(SOUND_EFFECT_SORT soundSort) const {
    auto it = m_SoundOriginVolumeDic.find(soundSort);
    return it != m_SoundOriginVolumeDic.end() ? it->second : 1.0f;
}

std::string SoundManager::GetSoundPath(SOUND_EFFECT_SORT soundSort) {
    // The sort's number is the index into the table: value 2 gives "Sound/UI/UIClick". A new sort
    // needs its path at the matching place.
    auto index = static_cast<std::int32_t>(soundSort);
    if (index < 0 || index >= static_cast<std::int32_t>(kSoundPaths.size())) {
        return {};
    }
    return std::string(kSoundPaths[static_cast<std::size_t>(index)]);
}

void SoundManager::Clear() {
    DestroyBGM();
    DestroySubBGM();
    ClearSoundPool();
}

// With an origin volume of 0.8, three fresh copies and a stored effect volume of 0.5, this gives
// (0.8 - 2 * 0.03) * 0.5 = 0.37. No fresh copy or a single one lowers nothing.
float SoundManager::GetSoundVolume(SOUND_EFFECT_SORT soundSort) const {
    int fresh = GetPlayingAudioSourceCount(soundSort);
    float volume =
        (GetOriginSoundVolume(soundSort) + static_cast<float>(std::max(fresh - 1, 0)) * kConcurrentVolumeStep) *
        PlayerLocalInfoManager::Instance().GetSFXValue();
    // Many fresh copies would go below silence.
    return std::clamp(volume, 0.0f, 1.0f);
}

// Destroys the pooled copies but leaves "POOL_SOUND" in place, so that later loads can put new
// copies under it.
void SoundManager::ClearSoundPool() {
    for (auto& [path, list] : m_SoundPoolDic) {
        for (const fen::Ref<fen::AudioSource>& source : list) {
            if (source) {
                fen::Destroy(&source->GetGameObject());
            }
        }
        list.clear();
    }
    m_SoundPoolDic.clear();
    // These pointers lead into the map just emptied; any left behind would dangle and be used by
    // the next PoolList call.
    m_PoolBySort.clear();
}

// Null handles are only skipped here, since the list is read-only; LoadSound removes them when it
// next adds a copy.
fen::AudioSource* SoundManager::FindIdle(SOUND_EFFECT_SORT soundSort) const {
    if (const SourceList* list = PoolList(soundSort)) {
        for (const fen::Ref<fen::AudioSource>& source : *list) {
            if (source && !source->IsPlaying()) {
                return source.Get();
            }
        }
    }
    return nullptr;
}

const SoundManager::SourceList* SoundManager::PoolList(SOUND_EFFECT_SORT soundSort) const {
    // A negative sort becomes a huge index and fails the size test below; GetSoundPath then gives
    // an empty path and the result is null.
    const auto slot = static_cast<std::size_t>(static_cast<std::int32_t>(soundSort));
    if (slot < m_PoolBySort.size() && m_PoolBySort[slot] != nullptr) {
        return m_PoolBySort[slot];
    }
    std::string path = GetSoundPath(soundSort);
    if (path.empty()) {
        return nullptr;
    }
    auto it = m_SoundPoolDic.find(path);
    // Nothing is remembered for a sort without a list, so the search runs again and finds the list
    // once LoadSound has made it.
    if (it == m_SoundPoolDic.end()) {
        return nullptr;
    }
    // The map's entries stay where they are until it is cleared.
    m_PoolBySort.resize(kSoundPaths.size(), nullptr);
    // The slot is in range: GetSoundPath gives a path only for indexes inside kSoundPaths, and the
    // vector has just been sized to match.
    m_PoolBySort[slot] = &it->second;
    return &it->second;
}
