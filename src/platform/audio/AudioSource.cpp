/*
 * Keeps a source's play position as a whole number, m_units, in which one game tick is worth the
 * clip's sample rate and one sample frame is worth kTicksPerSecond. Stepping by ticks and reading
 * out frames therefore build up no rounding error. Playing puts the source on the audio system's
 * list, which then steps it each frame. Commands that move the position also raise m_jumpSerial,
 * so that a back end can tell a jump from normal running.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/resources/Resources.h"

namespace fen {

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    // Stops first, since m_units is measured in the old clip's sample rate and means nothing for
    // another.
    Stop();
    m_clip = std::move(clip);
}

void AudioSource::Play() {
    if (!m_clip) {
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Platform(LogLevel::Warning, "Cannot play a disabled audio source: " + Name());
        return;
    }
    if (m_playing) {
        m_units = 0;
    }
    m_playing = true;
    ++m_jumpSerial;
    // A source stopped and played again before the next step is still on the list; the flag keeps
    // it from being added twice.
    if (!m_tracked) {
        if (AudioSystem* system = AudioSystem::Find(GetEngine())) {
            system->Track(*this);
        }
    }
}

void AudioSource::Stop() {
    if (m_playing || m_units != 0) {
        ++m_jumpSerial;
    }
    m_playing = false;
    m_units = 0;
}

float AudioSource::Time() const {
    if (!m_clip || m_clip->Frequency() <= 0) {
        return 0.0f;
    }
    return static_cast<float>(static_cast<double>(m_units) /
                              (static_cast<double>(kTicksPerSecond) * static_cast<double>(m_clip->Frequency())));
}

void AudioSource::SetTime(float seconds) {
    if (!m_clip || m_clip->Frequency() <= 0) {
        return;
    }
    std::int64_t length = LengthUnits();
    double units = std::isnan(seconds) ? 0.0
                                       : static_cast<double>(seconds) * static_cast<double>(kTicksPerSecond) *
                                             static_cast<double>(m_clip->Frequency());
    std::int64_t at = 0;
    if (units >= static_cast<double>(length)) {
        at = length;
        // An infinite time goes to the end, as fmod of it would be NaN. A finite one wraps: 5 s in
        // a looping 2 s clip becomes 1 s.
        if (m_loop && length > 0 && std::isfinite(units)) {
            at = static_cast<std::int64_t>(std::fmod(units, static_cast<double>(length)));
        }
    } else if (units > 0.0) {
        at = std::llround(units);
        at = std::min(at, length);
    }
    m_units = at;
    ++m_jumpSerial;
}

void AudioSource::SetVolume(float volume) {
    m_volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

glm::vec3 AudioSource::WorldPosition() const {
    return GetTransform().Position();
}

bool AudioSource::InFirstHalf() const {
    // Doubles the position instead of halving the length, so an odd length loses nothing; exactly
    // half still counts.
    return m_playing && m_clip && m_units * 2 <= LengthUnits();
}

std::int64_t AudioSource::PlayFrame() const {
    return m_units / kTicksPerSecond;
}

void AudioSource::Advance(std::int64_t ticks) {
    if (!m_playing || !m_clip || ticks <= 0) {
        return;
    }
    std::int64_t length = LengthUnits();
    // At 600 ticks a second, 10 ticks of a 44100 Hz clip add 441000 units, which is 735 frames.
    m_units += ticks * m_clip->Frequency();
    if (m_units < length) {
        return;
    }
    if (m_loop && length > 0) {
        // Keeps the overshoot, even over several laps, so a loop stays in time with the clock.
        m_units %= length;
    } else {
        m_playing = false;
        // Running out is not a jump, so m_jumpSerial stays as it is.
        m_units = 0;
    }
}

std::int64_t AudioSource::LengthUnits() const {
    return m_clip ? m_clip->Samples() * kTicksPerSecond : 0;
}

// A missing field keeps its current value, as does a null clip, while an empty path removes the
// clip. A wrong type throws, with the fields before it already applied.
void AudioSource::ReadFields(const nlohmann::json& fields) {
    if (auto clip = fields.find("clip"); clip != fields.end() && !clip->is_null()) {
        if (!clip->is_string()) {
            throw std::runtime_error("\"clip\" is not a resource path");
        }
        const std::string& path = clip->get_ref<const std::string&>();
        SetClip(path.empty() ? nullptr : Resources::Load<AudioClip>(path));
    }
    if (auto volume = fields.find("volume"); volume != fields.end()) {
        if (!volume->is_number()) {
            throw std::runtime_error("\"volume\" is not a number");
        }
        SetVolume(volume->get<float>());
    }
    if (auto loop = fields.find("loop"); loop != fields.end()) {
        if (!loop->is_boolean()) {
            throw std::runtime_error("\"loop\" is not true or false");
        }
        m_loop = loop->get<bool>();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

int CountPlayingInFirstHalf(std::span<const Ref<AudioSource>> sources) {
    int count = 0;
    for (const Ref<AudioSource>& source : sources) {
        if (source && source->InFirstHalf()) {
            ++count;
        }
    }
    return count;
}

}  // namespace fen
