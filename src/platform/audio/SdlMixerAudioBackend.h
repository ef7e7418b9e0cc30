#pragma once
// SdlMixerAudioBackend: sound through SDL2_mixer. It opens the device (44.1 kHz, 16-bit stereo), decodes each clip
// once on first play (on a thread of its own while the frame that starts it draws) and mixes the playing sources itself
// at their game-clock positions and volumes. Where no sound device works it runs on SDL's dummy driver, which consumes
// the sound in real time and outputs nothing. One may be open at a time in a process.

#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/audio/VoiceMixer.h"
#include "platform/core/Backends.h"

namespace fen {

class SdlMixerAudioBackend : public AudioBackend {
  public:
    static constexpr int kFrequency = 44100;
    static constexpr int kChannels = 2;

    // Opens the named SDL audio driver, or (none named) the default one and then the dummy one. Null, logged, when
    // nothing opens or another one is open.
    static std::unique_ptr<SdlMixerAudioBackend> Open(const char* driver = nullptr);
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    // Hands the packet's voices to the mix; no packet silences every voice.
    void Mix(const AudioFrame* frame) override;
    // Starts decoding the clips of the packet's voices that are neither decoded nor being decoded.
    void Expect(const AudioFrame& frame) override;

    // The SDL driver in use ("pulseaudio", "alsa", "dummy", ...).
    const std::string& DriverName() const { return m_driver; }
    const VoiceMixer& Mixer() const { return m_mixer; }
    // A sound file's bytes decoded in the device's format as a clip is; null, with the mixer's reason in error, when
    // they cannot be. Only while a back end is open.
    static std::shared_ptr<const PcmSamples> DecodeBytes(std::string_view bytes, std::string& error);

  private:
    struct Decoded {
        std::weak_ptr<const AudioClip> clip;
        std::shared_ptr<const PcmSamples> pcm;  // null when the clip could not be decoded
    };

    // A clip's file read and decoded; the reason in error when it could not be.
    struct Read {
        std::shared_ptr<const PcmSamples> pcm;
        std::string error;
    };
    struct Pending {
        std::shared_ptr<const AudioClip> clip;  // kept, so the address is not reused while it decodes
        std::future<Read> read;
    };

    explicit SdlMixerAudioBackend(std::string driver);
    // The clip in the device's format, decoded on first use; null when it cannot be.
    std::shared_ptr<const PcmSamples> Decode(const std::shared_ptr<const AudioClip>& clip);
    static void Callback(void* self, unsigned char* stream, int length);
    static Read ReadClip(const std::filesystem::path& file);

    std::string m_driver;
    VoiceMixer m_mixer;
    std::map<const AudioClip*, Decoded> m_decoded;
    std::map<const AudioClip*, Pending> m_pending;
};

}  // namespace fen
