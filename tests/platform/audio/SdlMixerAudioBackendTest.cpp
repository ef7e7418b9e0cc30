// The SDL2_mixer back end on SDL's dummy driver: it opens once, decodes clips, and its sources keep the same clock
// as headless ones; what alsa-lib says while SDL probes it stays off standard error.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "SoundFiles.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SdlMixerAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/resources/Resources.h"
#include "support/EngineHarness.h"
#include "support/TempDir.h"

namespace fen::test {
namespace {

struct Recording {
    std::vector<float> times;
    std::vector<bool> playing;
};

// Plays a short clip and a looping one for a while, moving and stopping them, and records what the game sees.
Recording PlayScript(std::unique_ptr<AudioBackend> backend, const SdlMixerAudioBackend* device) {
    EngineHarness h;
    h.WriteAsset("Sound/Short.wav", MakeWavSeconds(0.3));
    WavShape stereo;
    stereo.channels = 2;
    stereo.sampleRate = 44100;
    stereo.frames = 22050;
    h.WriteAsset("Sound/Loop.wav", MakeWav(stereo));
    EngineOptions options;
    options.audio = std::move(backend);
    Engine& engine = h.Start(std::move(options));
    AudioSystem::Install(engine);
    AudioSource& shortOne = GameObject::Create("Short").AddComponent<AudioSource>();
    shortOne.SetClip(Resources::Load<AudioClip>("Sound/Short"));
    AudioSource& loop = GameObject::Create("Loop").AddComponent<AudioSource>();
    loop.SetClip(Resources::Load<AudioClip>("Sound/Loop"));
    loop.SetLoop(true);

    Recording run;
    auto record = [&] {
        run.times.push_back(shortOne.Time());
        run.times.push_back(loop.Time());
        run.playing.push_back(shortOne.IsPlaying());
        run.playing.push_back(loop.IsPlaying());
    };
    shortOne.Play();
    loop.Play();
    for (int frame = 0; frame < 40; ++frame) {
        h.Step();
        record();
        if (frame == 5) {
            loop.SetTime(0.45f);
        }
        if (frame == 20) {
            shortOne.Play();
        }
        if (device != nullptr && frame == 7) {
            EXPECT_EQ(device->Mixer().FrameOf(shortOne.GetInstanceID()) >= 0, shortOne.IsPlaying());
            EXPECT_GE(device->Mixer().FrameOf(loop.GetInstanceID()), 0);
        }
    }
    loop.Stop();
    h.Step();
    record();
    if (device != nullptr) {
        EXPECT_EQ(device->Mixer().FrameOf(loop.GetInstanceID()), -1);
    }
    return run;
}

TEST(SdlMixerAudioBackendTest, SourcesKeepTheHeadlessClockOnTheDevice) {
    std::unique_ptr<SdlMixerAudioBackend> device = SdlMixerAudioBackend::Open("dummy");
    if (!device) {
        GTEST_SKIP() << "SDL's dummy sound driver is not available";
    }
    EXPECT_EQ(device->DriverName(), "dummy");
    const SdlMixerAudioBackend* view = device.get();
    Recording mixed = PlayScript(std::move(device), view);
    Recording silent = PlayScript(MakeAudioBackend(AudioOutput::None), nullptr);
    EXPECT_EQ(mixed.times, silent.times);
    EXPECT_EQ(mixed.playing, silent.playing);
    // The short clip ended (0.3 s = 9 frames) and started again.
    EXPECT_FALSE(silent.playing[2 * 10]);
    EXPECT_TRUE(silent.playing[2 * 21]);
}

// What alsa-lib says while SDL probes it (on a machine without a sound card: that there is none) reaches the log,
// never the terminal.
TEST(SdlMixerAudioBackendTest, TheSoundLibraryKeepsOffStandardError) {
    TempDir dir;
    const std::string errFile = (dir / "stderr.txt").string();
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int file = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, 2);
    ::close(file);
    auto capture = std::make_shared<CaptureSink>();
    Log::AddSink(capture);
    const bool opened = SdlMixerAudioBackend::Open("alsa") != nullptr;
    Log::RemoveSink(capture);
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    EXPECT_EQ(ReadFile(errFile).find("ALSA lib"), std::string::npos) << ReadFile(errFile);
    EXPECT_TRUE(opened || capture->Contains("Sound driver alsa did not open"));
}

TEST(SdlMixerAudioBackendTest, OnlyOneOpensAtATime) {
    ScopedLogCapture capture;
    std::unique_ptr<SdlMixerAudioBackend> first = SdlMixerAudioBackend::Open("dummy");
    if (!first) {
        GTEST_SKIP() << "SDL's dummy sound driver is not available";
    }
    EXPECT_FALSE(SdlMixerAudioBackend::Open("dummy"));
    EXPECT_TRUE(capture->Has("PLATFORM, A sound output is open already"));
    first.reset();
    EXPECT_TRUE(SdlMixerAudioBackend::Open("dummy"));
}

TEST(SdlMixerAudioBackendTest, ShippedClipsDecodeAndBrokenOnesPlaySilently) {
    ScopedLogCapture capture;
    std::unique_ptr<SdlMixerAudioBackend> device = SdlMixerAudioBackend::Open("dummy");
    if (!device) {
        GTEST_SKIP() << "SDL's dummy sound driver is not available";
    }
    const SdlMixerAudioBackend* view = device.get();
    EngineHarness h;
    h.WriteAsset("Sound/UI/UIClick.wav", ReadFile(SourceAssetsDir() / "Sound/UI/UIClick.wav"));
    h.WriteAsset("Sound/BGM/SceneInit.ogg", ReadFile(SourceAssetsDir() / "Sound/BGM/SceneInit.ogg"));
    // A header we read over samples the device's decoder does not take (64-bit float).
    WavShape wide;
    wide.formatTag = 3;
    wide.bitsPerSample = 64;
    wide.frames = 1000;
    h.WriteAsset("Sound/Odd.wav", MakeWav(wide));
    EngineOptions options;
    options.audio = std::move(device);
    AudioSystem::Install(h.Start(std::move(options)));
    std::vector<AudioSource*> sources;
    for (const char* path : {"Sound/UI/UIClick", "Sound/BGM/SceneInit", "Sound/Odd"}) {
        AudioSource& source = GameObject::Create(path).AddComponent<AudioSource>();
        source.SetClip(Resources::Load<AudioClip>(path));
        source.Play();
        sources.push_back(&source);
    }
    h.Step();
    EXPECT_GE(view->Mixer().FrameOf(sources[0]->GetInstanceID()), 0);
    EXPECT_GE(view->Mixer().FrameOf(sources[1]->GetInstanceID()), 0);
    ASSERT_TRUE(sources[2]->Clip());
    EXPECT_EQ(view->Mixer().FrameOf(sources[2]->GetInstanceID()), -1);
    EXPECT_TRUE(capture->Contains("PLATFORM, Sound Sound/Odd could not be decoded: "));
    EXPECT_TRUE(sources[2]->IsPlaying());  // the game's clock goes on regardless
}

// A clip told ahead is decoded beside the drawing and plays once mixed; one told ahead and let go unplayed is let
// go there too; one mixed without being told ahead is decoded as it is mixed, and a broken one is logged then.
TEST(SdlMixerAudioBackendTest, ClipsToldAheadOrNotPlayTheSameAndOnesLetGoAreDropped) {
    ScopedLogCapture capture;
    std::unique_ptr<SdlMixerAudioBackend> device = SdlMixerAudioBackend::Open("dummy");
    if (!device) {
        GTEST_SKIP() << "SDL's dummy sound driver is not available";
    }
    TempDir dir;
    WriteFile(dir / "Short.wav", MakeWavSeconds(0.3));
    WavShape wide;
    wide.formatTag = 3;
    wide.bitsPerSample = 64;
    wide.frames = 1000;
    WriteFile(dir / "Odd.wav", MakeWav(wide));
    // Looping, so that a slow machine cannot see a voice end before it is looked at.
    const auto voice = [](std::int64_t id, std::shared_ptr<const AudioClip> clip) {
        AudioVoice v;
        v.id = id;
        v.clip = std::move(clip);
        v.loop = true;
        return v;
    };
    std::shared_ptr<const AudioClip> told = AudioClip::LoadFile(dir / "Short.wav", "Sound/Told");
    std::shared_ptr<const AudioClip> untold = AudioClip::LoadFile(dir / "Short.wav", "Sound/Untold");
    std::shared_ptr<const AudioClip> dropped = AudioClip::LoadFile(dir / "Short.wav", "Sound/Dropped");
    std::shared_ptr<const AudioClip> odd = AudioClip::LoadFile(dir / "Odd.wav", "Sound/Odd");
    ASSERT_TRUE(told && untold && dropped && odd);
    AudioFrame ahead;
    ahead.voices = {voice(1, told), voice(3, dropped)};
    device->Expect(ahead);
    ahead.voices.clear();
    dropped.reset();
    AudioFrame mixed;
    mixed.voices = {voice(1, told), voice(2, untold), voice(4, odd)};
    device->Mix(&mixed);
    EXPECT_GE(device->Mixer().FrameOf(1), 0);
    EXPECT_GE(device->Mixer().FrameOf(2), 0);
    EXPECT_EQ(device->Mixer().FrameOf(3), -1);
    EXPECT_EQ(device->Mixer().FrameOf(4), -1);
    EXPECT_TRUE(capture->Contains("PLATFORM, Sound Sound/Odd could not be decoded: "));
    EXPECT_FALSE(capture->Contains("Sound/Told could not"));
    device->Mix(nullptr);
    EXPECT_EQ(device->Mixer().FrameOf(1), -1);
}

// A length in the header larger than the file, up to gigabytes, decodes what the file holds, as the clip reader
// counts it, instead of taking memory for what the header claims.
TEST(SdlMixerAudioBackendTest, LengthsPastTheEndOfAWavDecodeWhatTheFileHolds) {
    std::unique_ptr<SdlMixerAudioBackend> device = SdlMixerAudioBackend::Open("dummy");
    if (!device) {
        GTEST_SKIP() << "SDL's dummy sound driver is not available";
    }
    WavShape shape;
    shape.sampleRate = SdlMixerAudioBackend::kFrequency;
    shape.frames = 441;
    const std::string whole = MakeWav(shape);
    std::string error;
    const auto expected = SdlMixerAudioBackend::DecodeBytes(whole, error);
    ASSERT_TRUE(expected) << error;
    const std::size_t dataLengthAt = whole.size() - 882 - 4;  // the data chunk's length, before its 882 bytes
    auto withLength = [&](std::size_t at, std::uint32_t length) {
        std::string bytes = whole;
        for (int i = 0; i < 4; ++i) {
            bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
        }
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a data chunk claiming 3.5 GiB", withLength(dataLengthAt, 0xE0000000u)},
        {"a RIFF header claiming 4 GiB", withLength(4, 0xFFFFFFF0u)},
        {"both", withLength(4, 0xFFFFFFF0u).replace(dataLengthAt, 4, "\xff\xff\xff\x7f")},
    };
    for (const auto& c : cases) {
        const auto pcm = SdlMixerAudioBackend::DecodeBytes(c.bytes, error);
        ASSERT_TRUE(pcm) << c.what << ": " << error;
        EXPECT_EQ(*pcm, *expected) << c.what;
    }
}

}  // namespace
}  // namespace fen::test
