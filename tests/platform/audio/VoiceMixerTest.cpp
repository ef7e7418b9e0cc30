// The software mix under the device: volumes, saturation, ends and loops, and how voices follow the game.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/VoiceMixer.h"

namespace fen::test {
namespace {

// Mono samples 0, step, 2 x step, ...
std::shared_ptr<const PcmSamples> Ramp(int frames, std::int16_t step) {
    auto pcm = std::make_shared<PcmSamples>();
    for (int i = 0; i < frames; ++i) {
        pcm->push_back(static_cast<std::int16_t>(i * step));
    }
    return pcm;
}

std::vector<std::int16_t> MixFrames(VoiceMixer& mixer, int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames), 0);
    mixer.Mix(out.data(), frames);
    return out;
}

TEST(VoiceMixerTest, VoicesAddAtTheirVolumesAndSaturate) {
    VoiceMixer mixer(1, 100);
    auto loud = std::make_shared<const PcmSamples>(PcmSamples{30000, -30000, 20000, 0});
    mixer.Sync({{1, Ramp(4, 100), 0, 0, 0.5f, false}, {2, loud, 0, 0, 1.0f, false}, {3, loud, 0, 0, 1.0f, false}});
    EXPECT_EQ(MixFrames(mixer, 4), (std::vector<std::int16_t>{32767, -32768, 32767, 150}));

    mixer.Sync({{1, Ramp(4, 100), 0, 0, 0.0f, false}});  // silent voices add nothing
    EXPECT_EQ(MixFrames(mixer, 2), (std::vector<std::int16_t>{0, 0}));
}

TEST(VoiceMixerTest, AVoiceEndsAtItsLastFrameOrLoops) {
    VoiceMixer mixer(2, 100);
    auto stereo = std::make_shared<const PcmSamples>(PcmSamples{1, -1, 2, -2, 3, -3});
    mixer.Sync({{1, stereo, 1, 0, 1.0f, false}, {2, stereo, 2, 0, 1.0f, true}});
    std::vector<std::int16_t> out(8, 0);
    mixer.Mix(out.data(), 4);
    // Voice 1: frames 1, 2, then done; voice 2: frame 2, then 0, 1, 2 again.
    EXPECT_EQ(out, (std::vector<std::int16_t>{2 + 3, -2 - 3, 3 + 1, -3 - 1, 0 + 2, 0 - 2, 0 + 3, 0 - 3}));
    EXPECT_EQ(mixer.SoundingCount(), 1);
    EXPECT_EQ(mixer.FrameOf(2), 3);
}

TEST(VoiceMixerTest, VoicesFollowTheGameOnJumpsAndLargeDriftsOnly) {
    VoiceMixer mixer(1, 10);
    auto pcm = Ramp(1000, 1);
    mixer.Sync({{7, pcm, 100, 1, 1.0f, false}});
    EXPECT_EQ(mixer.FrameOf(7), 100);
    MixFrames(mixer, 50);
    EXPECT_EQ(mixer.FrameOf(7), 150);

    struct Case {
        const char* what;
        std::int64_t gameFrame;
        std::uint64_t serial;
        std::int64_t after;
    };
    const Case cases[] = {
        {"small drift: runs on", 145, 1, 150},
        {"drift at the limit: runs on", 160, 1, 150},
        {"large drift: put back", 161, 1, 161},
        {"jump: follows at once", 162, 2, 162},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mixer.Sync({{7, pcm, c.gameFrame, c.serial, 1.0f, false}});
        EXPECT_EQ(mixer.FrameOf(7), c.after);
        if (c.after != 150) {
            mixer.Sync({{7, pcm, 150, 9, 1.0f, false}});  // back to 150 for the next case
        }
    }

    // Looping voices measure drift around the loop: frame 995 and frame 3 are 8 apart.
    mixer.Sync({{8, pcm, 995, 1, 1.0f, true}});
    mixer.Sync({{8, pcm, 3, 1, 1.0f, true}});
    EXPECT_EQ(mixer.FrameOf(8), 995);

    // A voice the game no longer lists ends.
    mixer.Sync({});
    EXPECT_EQ(mixer.FrameOf(7), -1);
    EXPECT_EQ(mixer.SoundingCount(), 0);
}

}  // namespace
}  // namespace fen::test
