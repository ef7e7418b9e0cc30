#pragma once
// AudioSystem: the audio module of one engine. Installing it makes .wav and .ogg files loadable as AudioClip,
// registers the "AudioSource" component for templates and scenes, and steps every playing source at the start of
// each frame by that frame's game time, whichever back end outputs the sound. It builds the packet a sound back end
// mixes from.

#include <cstdint>
#include <vector>

#include "platform/audio/AudioFrame.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

namespace fen {

class AudioSystem : public EngineModule, public AudioFrameSource {
  public:
    // Installs resources when they are not yet, then the module (once; a second call gives the first).
    static AudioSystem& Install(Engine& engine);
    // The engine's audio module, or null.
    static AudioSystem* Find(const Engine& engine);

    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Sources played since the last step, and those still playing; some may have stopped or gone meanwhile.
    const std::vector<Ref<AudioSource>>& Playing() const { return m_playing; }
    // Runs every playing source on by ticks, then forgets those that stopped or went.
    void Advance(std::int64_t ticks);
    // The sources playing now with a clip, where each is on the game clock.
    const AudioFrame& BuildAudioFrame() override;

  private:
    friend class AudioSource;
    explicit AudioSystem(Engine& engine);
    // A source began to play.
    void Track(AudioSource& source);

    Engine& m_engine;
    int m_hook = 0;
    std::vector<Ref<AudioSource>> m_playing;
    AudioFrame m_frame;
};

}  // namespace fen
