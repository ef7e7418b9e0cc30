/*
 * Ties audio sources to one engine's frame. A source that starts to play adds itself to m_playing;
 * the frame-start hook steps every listed source and then drops those that ended or went away.
 * When a frame is built, the sources still playing are copied into voices for the back end, in
 * list order.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <memory>

#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Resources.h"

namespace fen {

AudioSystem& AudioSystem::Install(Engine& engine) {
    if (AudioSystem* existing = Find(engine)) {
        return *existing;
    }
    AudioClip::RegisterKind(Resources::Install(engine));
    ComponentRegistry::Register<AudioSource>("AudioSource");
    // The constructor is private, so make_unique cannot be used here.
    return engine.AddModule(std::unique_ptr<AudioSystem>(new AudioSystem(engine)));
}

AudioSystem* AudioSystem::Find(const Engine& engine) {
    return engine.FindModule<AudioSystem>();
}

AudioSystem::AudioSystem(Engine& engine) : m_engine(engine) {
    // Frame start: the clock has just counted the time since the last frame, which is how far the sound ran.
    m_hook = m_engine.AddHook(HookPoint::FrameStart, [this] { Advance(m_engine.GetTimeState().deltaTicks); });
    m_engine.SetAudioFrameSource(this);
}

// Both registrations hold this object's address, so they are withdrawn before it goes.
AudioSystem::~AudioSystem() {
    m_engine.RemoveHook(m_hook);
    m_engine.SetAudioFrameSource(nullptr);
}

const AudioFrame& AudioSystem::BuildAudioFrame() {
    // The one frame is reused, so the reference returned holds its contents only until the next
    // call.
    m_frame.voices.clear();
    for (const Ref<AudioSource>& ref : m_playing) {
        AudioSource* source = ref.Get();
        if (source == nullptr || !source->IsPlaying() || !source->Clip()) {
            continue;
        }
        m_frame.voices.push_back({source->GetInstanceID(), source->Clip(), source->PlayFrame(), source->JumpSerial(),
                                  source->Volume(), source->Loop()});
    }
    return m_frame;
}

void AudioSystem::Track(AudioSource& source) {
    source.m_tracked = true;
    m_playing.emplace_back(&source);
    // Told as it starts, a back end readies the sound while the rest of the frame runs, not while it draws.
    AudioBackend& backend = m_engine.GetAudio();
    if (source.Clip() && backend.WantsFrame()) {
        // A separate packet, which leaves m_frame and any reference to it untouched.
        AudioFrame starting;
        starting.voices.push_back({source.GetInstanceID(), source.Clip(), source.PlayFrame(), source.JumpSerial(),
                                   source.Volume(), source.Loop()});
        backend.Expect(starting);
    }
}

void AudioSystem::Advance(std::int64_t ticks) {
    for (const Ref<AudioSource>& source : m_playing) {
        if (source) {
            source->Advance(ticks);
        }
    }
    // Runs after the stepping, so a source that ended in this step leaves at once. Clearing its
    // flag lets the next Play list it again; the order of the others is kept.
    std::erase_if(m_playing, [](const Ref<AudioSource>& source) {
        if (!source) {
            return true;
        }
        if (!source->IsPlaying()) {
            source->m_tracked = false;
            return true;
        }
        return false;
    });
}

}  // namespace fen
