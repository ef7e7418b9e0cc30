#pragma once
// VoiceMixer: the software mix under the sound device. The main thread tells it once per frame which sounds should
// play, from where and how loud (Sync); the device's thread adds them into its buffer (Mix). A voice keeps running
// on its own between syncs and follows the game's play position only when that jumps (play, time set) or drifts too
// far, so the sound stays smooth while the game's clock decides where it is.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace fen {

// Decoded sound in the device's format: interleaved 16-bit samples.
using PcmSamples = std::vector<std::int16_t>;

struct VoiceRequest {
    std::int64_t id = 0;  // the source's instance id
    std::shared_ptr<const PcmSamples> pcm;
    std::int64_t frame = 0;        // where the game says it is, in device frames
    std::uint64_t jumpSerial = 0;  // a change means the game moved it: follow at once
    float volume = 1.0f;           // 0 to 1
    bool loop = false;
};

class VoiceMixer {
  public:
    // channels: interleaved samples per frame; maxDriftFrames: how far a voice may run from the game's position
    // before it is put back.
    VoiceMixer(int channels, std::int64_t maxDriftFrames);

    // Main thread: the voices that should sound now; any other voice ends.
    void Sync(const std::vector<VoiceRequest>& requests);
    // Device thread: adds every voice's next frames into stream (frames x channels samples), saturating.
    void Mix(std::int16_t* stream, int frames);

    // The frame a voice is at, or -1 when there is no such voice.
    std::int64_t FrameOf(std::int64_t id) const;
    // Voices that still sound (not run out).
    int SoundingCount() const;

  private:
    struct Voice {
        std::int64_t id;
        std::shared_ptr<const PcmSamples> pcm;
        std::int64_t frame;
        std::uint64_t jumpSerial;
        float volume;
        bool loop;
        bool done;
    };
    std::int64_t Frames(const PcmSamples& pcm) const { return static_cast<std::int64_t>(pcm.size()) / m_channels; }

    int m_channels;
    std::int64_t m_maxDrift;
    mutable std::mutex m_mutex;
    std::vector<Voice> m_voices;
};

}  // namespace fen
