#pragma once
// All of the game's audio: one background music, one sub-music that stands in for it (help pages, story scenes),
// and short effect sounds by SOUND_EFFECT_SORT, pooled per path under the scene object "POOL_SOUND". Music and
// effects are sound templates instantiated as scene objects, so a scene load takes them away; every lookup skips
// what is gone. Effects are silent while the stage system is not stable and while they are switched off.

#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "framework/Singleton.h"
#include "gamedata/Define/Enums.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class SoundManager : public Singleton<SoundManager> {
    friend class Singleton<SoundManager>;
    SoundManager() = default;

  public:
    // Music: replaces the music with the template at the path, at the stored music volume, playing. Null for an
    // empty path (the music stays) or a template that is missing or has no audio source (no music remains).
    fen::AudioSource* PlayBGM(const std::string& strBGMPath);
    // Remembers where the music is and stops it.
    void StopBGM();
    // Plays the music again from where it was stopped, at the stored music volume.
    void ReplayBGM();
    // Destroys the music's object; afterwards there is no music.
    void DestroyBGM();
    // The music's source, or null.
    fen::AudioSource* GetBGMSound() const { return m_BGMSound.Get(); }
    bool IsPrevBGMExist() const { return static_cast<bool>(m_BGMSound); }

    // Sub-music: the same as PlayBGM, for the sub-music.
    fen::AudioSource* PlaySubBGM(const std::string& strBGMPath);
    // Stops the sub-music; its object stays.
    void StopSubBGM();
    // Stops the sub-music and destroys its object.
    void DestroySubBGM();

    // Plays the effect at the origin; null while the stage system is not stable.
    fen::AudioSource* PlayOnce(SOUND_EFFECT_SORT soundSort);
    // Plays the effect from an idle pooled source (or a new one) at the position; null for NONE, while not stable,
    // while effects are off, or when the sort has no usable template.
    fen::AudioSource* PlayOnce(SOUND_EFFECT_SORT soundSort, glm::vec3 position);
    // Adds a stopped source of the sort to the pool (making "POOL_SOUND" when missing); null without a template.
    fen::AudioSource* LoadSound(SOUND_EFFECT_SORT soundSort);
    // Makes sure the sort has an idle pooled source while effects are on.
    void CacheSound(SOUND_EFFECT_SORT soundSort);
    // Stops every playing pooled source of the sort.
    void Stop(SOUND_EFFECT_SORT soundSort);
    // Some copy of the sort plays and is still in the first half of its clip.
    bool IsPlaying(SOUND_EFFECT_SORT soundSort) const { return GetPlayingAudioSourceCount(soundSort) > 0; }
    // Pooled copies of the sort that play and are not past half of their clip.
    int GetPlayingAudioSourceCount(SOUND_EFFECT_SORT soundSort) const;
    // The volume the sort's template had when first loaded; 1 before that.
    float GetOriginSoundVolume(SOUND_EFFECT_SORT soundSort) const;
    // The sort's resource path; empty for NONE and values outside the table.
    static std::string GetSoundPath(SOUND_EFFECT_SORT soundSort);

    bool USE_EFFECT_SOUND() const { return m_bUseEffectSound; }
    void SetUSE_EFFECT_SOUND(bool value) { m_bUseEffectSound = value; }

    // Music, sub-music and the whole effect pool go; the origin volumes stay.
    void Clear();

  private:
    using SourceList = std::vector<fen::Ref<fen::AudioSource>>;

    // Origin volume lowered a little for each fresh copy past the first, times the stored effect volume.
    float GetSoundVolume(SOUND_EFFECT_SORT soundSort) const;
    void ClearSoundPool();
    fen::AudioSource* PlayMusic(fen::Ref<fen::AudioSource>& music, const std::string& path);
    // The first pooled source of the sort that exists and is idle, or null.
    fen::AudioSource* FindIdle(SOUND_EFFECT_SORT soundSort) const;
    const SourceList* PoolList(SOUND_EFFECT_SORT soundSort) const;

    fen::Ref<fen::AudioSource> m_BGMSound;
    float m_BGMStopPosition = 0.0f;
    fen::Ref<fen::AudioSource> m_SubBGMSound;
    fen::Ref<fen::GameObject> m_SoundPoolRoot;
    std::map<std::string, SourceList> m_SoundPoolDic;
    // Each sort's list in m_SoundPoolDic once found (null until then), so a sound played does not build its path
    // and search the map by it again; emptied with the map.
    mutable std::vector<const SourceList*> m_PoolBySort;
    std::map<SOUND_EFFECT_SORT, float> m_SoundOriginVolumeDic;
    bool m_bUseEffectSound = true;
};
