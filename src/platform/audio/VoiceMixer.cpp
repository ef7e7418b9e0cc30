/*
 * Keeps the list of playing voices and adds their samples into the device's buffer. Sync builds a
 * fresh list from the requests, carrying over the play position of voices that still match, and
 * swaps it in; Mix then moves each position on as it reads. One mutex guards the list, since the
 * two run on different threads.
 */
#include "platform/audio/VoiceMixer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace fen {

// At least one channel, since Frames divides by it.
VoiceMixer::VoiceMixer(int channels, std::int64_t maxDriftFrames)
    : m_channels(std::max(channels, 1)), m_maxDrift(maxDriftFrames) {}

void VoiceMixer::Sync(const std::vector<VoiceRequest>& requests) {
    // Declared before the lock, so it is destroyed after the mutex is released: the old voices
    // swapped into it are freed without holding up Mix.
    std::vector<Voice> next;
    next.reserve(requests.size());
    std::lock_guard lock(m_mutex);
    for (const VoiceRequest& request : requests) {
        if (!request.pcm) {
            continue;
        }
        std::int64_t length = Frames(*request.pcm);
        std::int64_t target = std::clamp<std::int64_t>(request.frame, 0, length);
        auto old =
            std::find_if(m_voices.begin(), m_voices.end(), [&](const Voice& voice) { return voice.id == request.id; });
        Voice voice{request.id, request.pcm, target, request.jumpSerial, request.volume, request.loop, false};
        if (old != m_voices.end() && old->pcm == request.pcm && old->jumpSerial == request.jumpSerial) {
            std::int64_t drift = std::llabs(old->frame - target);
            // A loop's ends meet, so the shorter way round counts: with length 1000, a voice at
            // 990 and a target of 10 are 20 apart, not 980.
            if (request.loop && length > 0) {
                drift = std::min(drift, length - drift);
            }
            if (drift <= m_maxDrift) {
                voice.frame = old->frame;
                // Carried over so that a sound that has run out stays silent while it is still
                // requested.
                voice.done = old->done;
            }
        }
        next.push_back(std::move(voice));
    }
    m_voices.swap(next);
    // The voices let go of here free their samples on this thread, not the device's.
}

void VoiceMixer::Mix(std::int16_t* stream, int frames) {
    std::lock_guard lock(m_mutex);
    for (Voice& voice : m_voices) {
        const PcmSamples& pcm = *voice.pcm;
        std::int64_t length = Frames(pcm);
        // A muted voice does not advance here; it stays at its frame until Sync finds it too far
        // off and moves it.
        if (voice.done || length == 0 || voice.volume <= 0.0f) {
            continue;
        }
        for (int i = 0; i < frames; ++i) {
            if (voice.frame >= length) {
                if (!voice.loop) {
                    voice.done = true;
                    break;
                }
                voice.frame = 0;
            }
            const std::int16_t* in = pcm.data() + voice.frame * m_channels;
            std::int16_t* out = stream + static_cast<std::ptrdiff_t>(i) * m_channels;
            for (int c = 0; c < m_channels; ++c) {
                // Summed in a wider type and clamped after each voice: 30000 plus 10000 becomes
                // 32767, where 16 bits would wrap to a negative sample.
                long mixed = out[c] + std::lround(static_cast<float>(in[c]) * voice.volume);
                out[c] = static_cast<std::int16_t>(std::clamp<long>(mixed, INT16_MIN, INT16_MAX));
            }
            ++voice.frame;
        }
    }
}

std::int64_t VoiceMixer::FrameOf(std::int64_t id) const {
    std::lock_guard lock(m_mutex);
    for (const Voice& voice : m_voices) {
        if (voice.id == id) {
            return voice.frame;
        }
    }
    return -1;
}

int VoiceMixer::SoundingCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return !v.done; }));
}

}  // namespace fen
