#include "platform/audio/SdlMixerAudioBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/audio/AudioFrame.h"
#include "platform/core/Log.h"

namespace fen {

namespace {

bool g_open = false;

// A voice may run this far from the game's position before it is put back: a long frame (the window caps a frame's
// game time) would otherwise leave the sound behind or ahead for good.
constexpr std::int64_t kMaxDriftFrames = SdlMixerAudioBackend::kFrequency / 5;

// alsa-lib writes its complaints (no sound card, no such device) to standard error as SDL probes it; they belong
// in the log beside our own line saying which output was opened. SDL loads the same libasound, so this handler is
// the one it meets.
void AlsaToLog(const char* file, int line, const char* function, int error, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::string message =
        std::string("Sound library: ") + file + ":" + std::to_string(line) + ":(" + function + ") " + text;
    if (error != 0) {
        message += std::string(": ") + snd_strerror(error);
    }
    Log::Platform(LogLevel::Information, message);
}

// Opens SDL audio and the mixer on one driver ("" for SDL's own choice).
bool OpenDriver(const std::string& driver) {
    if (!driver.empty()) {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
    }
    bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (ok && Mix_OpenAudioDevice(SdlMixerAudioBackend::kFrequency, AUDIO_S16SYS, SdlMixerAudioBackend::kChannels, 1024,
                                  nullptr, 0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ok = false;
    }
    if (!ok) {
        Log::Platform(LogLevel::Warning, "Sound driver " + (driver.empty() ? std::string("(default)") : driver) +
                                             " did not open: " + SDL_GetError());
    }
    if (!driver.empty()) {
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    return ok;
}

}  // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::Open(const char* driver) {
    if (g_open) {
        Log::Platform(LogLevel::Error, "A sound output is open already");
        return nullptr;
    }
    snd_lib_error_set_handler(&AlsaToLog);
    std::vector<std::string> drivers;
    if (driver != nullptr) {
        drivers.emplace_back(driver);
    } else {
        drivers = {"", "dummy"};
    }
    bool opened = false;
    for (const std::string& name : drivers) {
        if (OpenDriver(name)) {
            opened = true;
            break;
        }
    }
    if (!opened) {
        snd_lib_error_set_handler(nullptr);
        return nullptr;
    }
    // Ogg support; the mixer still reads WAV without it.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        Log::Platform(LogLevel::Warning, std::string("Ogg Vorbis decoding is not available: ") + Mix_GetError());
    }
    const char* current = SDL_GetCurrentAudioDriver();
    std::unique_ptr<SdlMixerAudioBackend> backend(new SdlMixerAudioBackend(current != nullptr ? current : ""));
    Mix_HookMusic(&SdlMixerAudioBackend::Callback, backend.get());
    g_open = true;
    Log::Platform(LogLevel::Information, "Sound output: " + backend->m_driver);
    return backend;
}

SdlMixerAudioBackend::SdlMixerAudioBackend(std::string driver)
    : m_driver(std::move(driver)), m_mixer(kChannels, kMaxDriftFrames) {}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    // Unhooking waits for the device thread, so nothing mixes from here on.
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    snd_lib_error_set_handler(nullptr);
    g_open = false;
}

void SdlMixerAudioBackend::Callback(void* self, unsigned char* stream, int length) {
    // The mixer clears the buffer before it asks for music.
    static_cast<SdlMixerAudioBackend*>(self)->m_mixer.Mix(reinterpret_cast<std::int16_t*>(stream),
                                                          length / static_cast<int>(sizeof(std::int16_t) * kChannels));
}

void SdlMixerAudioBackend::Mix(const AudioFrame* frame) {
    std::vector<VoiceRequest> requests;
    if (frame != nullptr) {
        for (const AudioVoice& voice : frame->voices) {
            std::shared_ptr<const PcmSamples> pcm = Decode(voice.clip);
            const int rate = voice.clip->Frequency();
            if (!pcm || rate <= 0) {
                continue;
            }
            requests.push_back({voice.id, std::move(pcm), voice.playFrame * kFrequency / rate, voice.jumpSerial,
                                voice.volume, voice.loop});
        }
    }
    m_mixer.Sync(requests);
    std::erase_if(m_decoded, [](const auto& entry) { return entry.second.clip.expired(); });
}

std::shared_ptr<const PcmSamples> SdlMixerAudioBackend::Decode(const std::shared_ptr<const AudioClip>& clip) {
    // An entry whose clip still lives is this clip (the address cannot have been reused).
    if (auto it = m_decoded.find(clip.get()); it != m_decoded.end() && !it->second.clip.expired()) {
        return it->second.pcm;
    }
    std::shared_ptr<const PcmSamples> pcm;
    if (Mix_Chunk* chunk = Mix_LoadWAV(clip->File().string().c_str())) {
        auto samples = std::make_shared<PcmSamples>(chunk->alen / sizeof(std::int16_t));
        std::memcpy(samples->data(), chunk->abuf, samples->size() * sizeof(std::int16_t));
        Mix_FreeChunk(chunk);
        pcm = std::move(samples);
    } else {
        Log::Platform(LogLevel::Warning, "Sound " + clip->Path() + " could not be decoded: " + Mix_GetError());
    }
    m_decoded.insert_or_assign(clip.get(), Decoded{clip, pcm});
    return pcm;
}

}  // namespace fen
