#pragma once
// AudioSource: plays one clip from its object's place. The play position moves with the game clock (the audio
// module steps it at the start of every frame by that frame's game time), the same with or without a sound device:
// a source that does not loop stops at its clip's end, one that loops wraps around. Template fields: "clip" (a
// resource path), "volume" (0 to 1), "loop".

#include <cstdint>
#include <memory>
#include <span>

#include <glm/glm.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fen {

class AudioSource : public Component {
  public:
    const std::shared_ptr<const AudioClip>& Clip() const { return m_clip; }
    // A new clip stops the source.
    void SetClip(std::shared_ptr<const AudioClip> clip);

    // Starts the clip from the current time, or from the start when it already plays. Nothing without a clip;
    // refused (logged) while the source is disabled or its object inactive.
    void Play();
    // Stops and rewinds to the start.
    void Stop();
    bool IsPlaying() const { return m_playing; }

    // The play position in seconds (0 when stopped or without a clip).
    float Time() const;
    // Moves the play position: below 0 gives 0; past the end wraps for a looping source, else it is the end (the
    // source stops at the next step). Ignored without a clip.
    void SetTime(float seconds);

    float Volume() const { return m_volume; }
    // Kept within [0, 1] (NaN gives 0).
    void SetVolume(float volume);
    bool Loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }

    // Where it sounds from: its object's world position.
    glm::vec3 WorldPosition() const;

    // Playing and not past half of its clip.
    bool InFirstHalf() const;

    // For back ends: the play position in sample frames of the clip.
    std::int64_t PlayFrame() const;
    // For back ends: changes whenever the position jumps (play, stop, time set, new clip) rather than runs on.
    std::uint64_t JumpSerial() const { return m_jumpSerial; }
    // Runs the play position on by game ticks (the audio module calls it once per frame).
    void Advance(std::int64_t ticks);

    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void OnDisable() override;

  private:
    friend class AudioSystem;

    // The position unit: 1 / (600 x sample rate) s, so game ticks and sample frames both count in whole units.
    std::int64_t LengthUnits() const;

    std::shared_ptr<const AudioClip> m_clip;
    float m_volume = 1.0f;
    bool m_loop = false;
    bool m_playing = false;
    std::int64_t m_units = 0;
    std::uint64_t m_jumpSerial = 0;
    bool m_tracked = false;  // in the audio module's list of playing sources
};

// How many of the sources exist, play, and are not past half of their clip (copies of one sound that have just
// started).
int CountPlayingInFirstHalf(std::span<const Ref<AudioSource>> sources);

}  // namespace fen
