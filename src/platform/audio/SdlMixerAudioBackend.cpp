#include "platform/audio/SdlMixerAudioBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/audio/AudioFrame.h"
#include "platform/core/Log.h"
#include "platform/resources/BoundedRead.h"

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

// A sound file larger than this is not decoded whole.
constexpr std::size_t kMaxSoundFileBytes = std::size_t{64} << 20;

void WriteU32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

std::uint32_t ReadU32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

// SDL's WAV reader takes memory for the length the RIFF header and each chunk claim before it reads them, so a
// damaged length of gigabytes would take gigabytes for a file of a few bytes. The copy it reads claims no more than
// the file holds; the clip reader already counts a file cut short as what it holds.
std::string WithLengthsInsideTheFile(std::string_view bytes) {
    std::string out(bytes);
    if (out.size() < 12 || out.compare(0, 4, "RIFF") != 0 || out.compare(8, 4, "WAVE") != 0) {
        return out;
    }
    const auto held = static_cast<std::uint32_t>(std::min<std::size_t>(out.size() - 8, 0xFFFFFFFFu));
    if (ReadU32(out, 4) > held) {
        WriteU32(out, 4, held);
    }
    std::size_t at = 12;
    while (out.size() - at >= 8) {
        const std::uint64_t length = ReadU32(out, at + 4);
        const std::size_t present = out.size() - at - 8;
        if (length > present) {
            WriteU32(out, at + 4, static_cast<std::uint32_t>(present));
            break;
        }
        at += 8 + static_cast<std::size_t>(length) + static_cast<std::size_t>(length & 1);
        if (at > out.size()) {
            break;
        }
    }
    return out;
}

// The whole sound in the device's format; the source is closed. Null, with the reason, when the mixer refuses it.
std::shared_ptr<const PcmSamples> DecodeFrom(SDL_RWops* source, std::string& error) {
    // Closed here: the mixer leaves a source it was told to close open when it cannot tell the file's kind.
    Mix_Chunk* chunk = source != nullptr ? Mix_LoadWAV_RW(source, 0) : nullptr;
    if (source != nullptr) {
        SDL_RWclose(source);
    }
    if (chunk == nullptr) {
        error = Mix_GetError();
        return nullptr;
    }
    auto samples = std::make_shared<PcmSamples>(chunk->alen / sizeof(std::int16_t));
    if (!samples->empty()) {  // a sound of no samples may come with no buffer at all
        std::memcpy(samples->data(), chunk->abuf, samples->size() * sizeof(std::int16_t));
    }
    Mix_FreeChunk(chunk);
    return samples;
}

}  // namespace

std::shared_ptr<const PcmSamples> SdlMixerAudioBackend::DecodeBytes(std::string_view bytes, std::string& error) {
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = "file too large";
        return nullptr;
    }
    const std::string bounded = WithLengthsInsideTheFile(bytes);
    // One decode at a time, whichever thread asks: the mixer's loaders are not known to be safe side by side.
    static std::mutex decoding;
    const std::lock_guard lock(decoding);
    return DecodeFrom(SDL_RWFromConstMem(bounded.data(), static_cast<int>(bounded.size())), error);
}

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
    // Decodes still running end before the mixer closes.
    m_pending.clear();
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
    // A clip expected and then let go unplayed: nothing else holds it.
    std::erase_if(m_pending, [](const auto& entry) { return entry.second.clip.use_count() == 1; });
}

void SdlMixerAudioBackend::Expect(const AudioFrame& frame) {
    for (const AudioVoice& voice : frame.voices) {
        const std::shared_ptr<const AudioClip>& clip = voice.clip;
        if (!clip || m_pending.contains(clip.get())) {
            continue;
        }
        if (auto it = m_decoded.find(clip.get()); it != m_decoded.end() && !it->second.clip.expired()) {
            continue;
        }
        try {
            m_pending.emplace(clip.get(), Pending{clip, std::async(std::launch::async, [file = clip->File()] {
                                                      Read read = ReadClip(file);
                                                      // SDL keeps this thread's error text until told; it was copied.
                                                      SDL_TLSCleanup();
                                                      return read;
                                                  })});
        } catch (const std::system_error&) {
            // No thread to spare: Mix decodes it.
        }
    }
}

SdlMixerAudioBackend::Read SdlMixerAudioBackend::ReadClip(const std::filesystem::path& file) {
    Read read;
    if (std::optional<std::string> bytes = ReadFileBounded(file, kMaxSoundFileBytes, read.error)) {
        read.pcm = DecodeBytes(*bytes, read.error);
    }
    return read;
}

std::shared_ptr<const PcmSamples> SdlMixerAudioBackend::Decode(const std::shared_ptr<const AudioClip>& clip) {
    // An entry whose clip still lives is this clip (the address cannot have been reused).
    if (auto it = m_decoded.find(clip.get()); it != m_decoded.end() && !it->second.clip.expired()) {
        return it->second.pcm;
    }
    Read read;
    if (auto pending = m_pending.find(clip.get()); pending != m_pending.end()) {
        read = pending->second.read.get();
        m_pending.erase(pending);
    } else {
        read = ReadClip(clip->File());
    }
    if (!read.pcm) {
        Log::Platform(LogLevel::Warning, "Sound " + clip->Path() + " could not be decoded: " + read.error);
    }
    m_decoded.insert_or_assign(clip.get(), Decoded{clip, read.pcm});
    return read.pcm;
}

}  // namespace fen
