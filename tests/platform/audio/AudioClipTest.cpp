// Clip headers: WAV and Ogg Vorbis lengths without decoding, and loading by resource path.

#include <vorbis/vorbisfile.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "SoundFiles.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "support/EngineHarness.h"

namespace fen::test {
namespace {

// Feeds the WAV and Ogg readers byte strings built in memory and checks either the info they
// return or the reason they give for refusing. A refused file gives an empty result and the reason
// in the error string passed in. Shipped music is then measured against a full decode by
// vorbisfile. The last tests go through Resources, where an engine with the audio module must be
// running before a clip is loaded, and compare a plain load with one read ahead along with a
// template.
TEST(AudioClipTest, WavHeadersGiveFormatAndLength) {
    struct Case {
        const char* what;
        WavShape shape;
    };
    // The shape's numbers are format tag, channels, sample rate, bits, frames and whether the
    // header is the extensible kind. 4001 frames of 8-bit mono make an odd-sized data chunk. Zero
    // frames is a valid, empty sound and not an error.
    const Case cases[] = {
        {"16-bit mono", {1, 1, 22050, 16, 11025, false}}, {"16-bit stereo", {1, 2, 44100, 16, 44100, false}},
        {"8-bit", {1, 1, 8000, 8, 4001, false}},          {"24-bit", {1, 2, 48000, 24, 100, false}},
        {"float", {3, 1, 44100, 32, 441, false}},         {"extensible 16-bit", {1, 2, 44100, 16, 2205, true}},
        {"empty", {1, 1, 22050, 16, 0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto info = AudioClip::ReadWav(MakeWav(c.shape), error);
        ASSERT_TRUE(info) << error;
        EXPECT_EQ(info->format, AudioFormat::Wav);
        EXPECT_EQ(info->channels, c.shape.channels);
        EXPECT_EQ(info->sampleRate, c.shape.sampleRate);
        EXPECT_EQ(info->bitsPerSample, c.shape.bitsPerSample);
        EXPECT_EQ(info->frames, c.shape.frames);
    }
}

// Chunks must be walked by their sizes, with an odd size rounded up to even; a reader that forgot
// the pad byte after "odd" would look for the format chunk one byte too early.
TEST(AudioClipTest, WavChunksAreWalkedWithPaddingAndCutFilesKeepWhatIsThere) {
    WavShape shape;
    shape.frames = 1000;
    // 2000 bytes of 16-bit mono are 1000 frames of two bytes each.
    std::string data(2000, '\0');
    // An odd-sized chunk before the format, padded to an even size.
    std::string file = Riff(Chunk("LIST", "odd") + FormatChunk(shape) + Chunk("data", data));
    std::string error;
    auto info = AudioClip::ReadWav(file, error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->frames, 1000);

    // A file cut in the middle of its data (the header still claims all of it).
    auto cut = AudioClip::ReadWav(file.substr(0, file.size() - 501), error);
    ASSERT_TRUE(cut) << error;
    // Of the 2000 data bytes 1499 are left, which is 749 whole frames and one spare byte. The
    // length comes from what is present, and half a frame is not counted.
    EXPECT_EQ(cut->frames, 749);
}

// The broken shapes start from a good one and change a single thing, so the reason reported can
// only come from that change.
TEST(AudioClipTest, BrokenWavFilesAreRefusedWithAReason) {
    WavShape shape;
    shape.frames = 10;
    std::string good = MakeWav(shape);
    WavShape adpcm = shape;
    adpcm.formatTag = 2;
    WavShape noChannels = shape;
    noChannels.channels = 0;
    WavShape odd = shape;
    odd.bitsPerSample = 12;
    std::string badBlock = good;
    // The offset is the 12 bytes of the RIFF/WAVE header, the 8 of the chunk header, then 12 into
    // the format data, where the block size is stored. The right value here would be 2.
    badBlock[12 + 8 + 12] = 7;  // block size 7 for one 16-bit channel
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "not a RIFF/WAVE file"},
        {"other RIFF",
         "RIFF\x04\x00\x00\x00"
         "AVI ",
         "not a RIFF/WAVE file"},
        {"no chunks", Riff(""), "no format chunk"},
        {"no data", Riff(FormatChunk(shape)), "no data chunk"},
        {"data first", Riff(Chunk("data", "abcd") + FormatChunk(shape)), "data before the format chunk"},
        {"short format", Riff(Chunk("fmt ", "abcd")), "format chunk too short"},
        {"compressed", MakeWav(adpcm), "unsupported sample format 2"},
        {"no channels", MakeWav(noChannels), "no channels or no sample rate"},
        {"12-bit", MakeWav(odd), "unsupported sample size 12"},
        {"bad block size", badBlock, "block size does not match the channels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The string is new for each case, so a reason left by an earlier case cannot satisfy the
        // comparison.
        std::string error;
        EXPECT_FALSE(AudioClip::ReadWav(c.bytes, error));
        EXPECT_EQ(error, c.reason);
    }
}

// Builds a stream of five pages. The arguments of OggPage are the flags (0x02 first page, 0x04
// last page), the granule, the stream's serial number, the page number and the body. A granule
// with all bits set means that no packet ends on that page. The bodies after the first are plain
// text, which works because the reader never decodes them.
std::string OggStream(std::uint32_t rate, std::uint64_t lastGranule) {
    return OggPage(0x02, 0, 7, 0, VorbisId(2, rate)) + OggPage(0x00, 0, 7, 1, "comments and setup") +
           OggPage(0x00, 4096, 7, 2, "audio") + OggPage(0x00, ~std::uint64_t{0}, 7, 3, "a packet without an end") +
           OggPage(0x04, lastGranule, 7, 4, "audio");
}

TEST(AudioClipTest, OggLengthIsTheLastGranuleOverTheRate) {
    std::string error;
    auto info = AudioClip::ReadOggVorbis(OggStream(44100, 88200), error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->format, AudioFormat::OggVorbis);
    EXPECT_EQ(info->channels, 2);
    EXPECT_EQ(info->sampleRate, 44100);
    // A granule counts frames, not samples over all channels, so 88200 at 44100 is two seconds
    // although the stream is stereo.
    EXPECT_EQ(info->frames, 88200);

    // Pages of another stream and pages without a granule do not count; nothing after the stream's end does.
    std::string mixed = OggPage(0x02, 0, 7, 0, VorbisId(1, 22050)) + OggPage(0x02, 0, 9, 0, "other") +
                        OggPage(0x00, 11025, 7, 1, "audio") + OggPage(0x00, 999999, 9, 1, "other") +
                        OggPage(0x00, ~std::uint64_t{0}, 7, 2, "partial") + OggPage(0x04, 22050, 7, 3, "end") +
                        OggPage(0x00, 5000000, 7, 4, "after the end");
    info = AudioClip::ReadOggVorbis(mixed, error);
    ASSERT_TRUE(info) << error;
    // 22050 is the granule of the page flagged as last in stream 7. Neither 999999 from stream 9
    // nor 5000000 from the page after the end may replace it, though both are larger.
    EXPECT_EQ(info->frames, 22050);

    // A length the play clock cannot count is refused (the fuzzer's find had 0x0600000000000001).
    info = AudioClip::ReadOggVorbis(OggStream(44100, AudioClip::kMaxFrames), error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->frames, AudioClip::kMaxFrames);
    // The limit itself was accepted just above, so the first value here checks the exact boundary.
    // The last one sets the top bit, which would turn negative in a signed 64-bit count.
    for (std::uint64_t granule :
         {std::uint64_t{AudioClip::kMaxFrames} + 1, std::uint64_t{0x0600000000000001}, std::uint64_t{1} << 63}) {
        SCOPED_TRACE(granule);
        EXPECT_FALSE(AudioClip::ReadOggVorbis(OggStream(44100, granule), error));
        EXPECT_EQ(error, "bad granule position");
    }
}

// A page counts only if it is whole and its checksum fits. Otherwise reading stops and the length
// found so far stands, so a damaged tail shortens the clip instead of losing it.
TEST(AudioClipTest, OggReadingStopsAtADamagedOrCutPage) {
    std::string stream = OggStream(48000, 96000);
    std::string lastPage = OggPage(0x04, 96000, 7, 4, "audio");
    std::string damaged = stream;
    damaged[damaged.size() - 2] ^= 0x20;  // inside the last page's body
    // Three bytes short of the end still falls within the five-byte body "audio", so the page
    // header is intact but its body is not complete.
    std::string cut = stream.substr(0, stream.size() - 3);
    for (const std::string& bytes : {damaged, cut}) {
        std::string error;
        auto info = AudioClip::ReadOggVorbis(bytes, error);
        ASSERT_TRUE(info) << error;
        // The pages before the last have granules 0, 0, 4096 and none, so 4096 is what remains.
        EXPECT_EQ(info->frames, 4096);  // the last whole page's granule
    }
}

TEST(AudioClipTest, OggWithoutAVorbisHeaderIsRefused) {
    std::string id = VorbisId(2, 44100);
    std::string noFraming = id;
    // The identification header is 30 bytes long and its last byte holds the framing bit, which
    // Vorbis requires to be set.
    noFraming[29] = 0;
    // The length in seconds is the frames divided by the rate, so a rate of 0 has to be refused
    // when the header is read.
    std::string zeroRate = VorbisId(2, 0);
    std::string damagedFirst = OggStream(44100, 100);
    // A page header with one segment takes 28 bytes, so byte 30 is inside the Vorbis packet. The
    // change breaks the checksum, and the page is refused as not whole before its contents are
    // looked at.
    damagedFirst[30] ^= 1;
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "no whole Ogg page at the start"},
        {"a WAV file", MakeWavSeconds(0.1), "no whole Ogg page at the start"},
        {"damaged first page", damagedFirst, "no whole Ogg page at the start"},
        {"Opus", OggPage(0x02, 0, 1, 0, "OpusHead\x01\x02\x38\x01\x80\xBB\x00\x00\x00\x00\x00"),
         "the first page holds no Vorbis identification header"},
        {"not the first page", OggPage(0x00, 0, 1, 0, id), "the first page holds no Vorbis identification header"},
        {"no framing bit", OggPage(0x02, 0, 1, 0, noFraming), "bad Vorbis identification header"},
        {"no rate", OggPage(0x02, 0, 1, 0, zeroRate), "bad Vorbis identification header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(AudioClip::ReadOggVorbis(c.bytes, error));
        EXPECT_EQ(error, c.reason);
    }
}

// The shipped music, read by header only, has the length a full decode gives.
TEST(AudioClipTest, ShippedOggLengthsMatchAFullDecode) {
    // Counted so that an empty or moved folder fails the test at the end instead of passing with
    // nothing compared.
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SourceAssetsDir() / "Sound")) {
        if (entry.path().extension() != ".ogg") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        std::string error;
        auto info = AudioClip::ReadOggVorbis(ReadFile(entry.path()), error);
        ASSERT_TRUE(info) << error;
        OggVorbis_File vf;
        ASSERT_EQ(ov_fopen(entry.path().string().c_str(), &vf), 0);
        // -1 asks vorbisfile for the total over the whole file rather than one of its links.
        EXPECT_EQ(info->frames, ov_pcm_total(&vf, -1));
        EXPECT_EQ(info->sampleRate, ov_info(&vf, -1)->rate);
        EXPECT_EQ(info->channels, ov_info(&vf, -1)->channels);
        // Also closes the file that ov_fopen opened, so each pass of the loop leaves nothing open.
        ov_clear(&vf);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// Files are found whatever the case of the path or the extension, and the caller gives no
// extension. The assets are written before the engine starts.
TEST(AudioClipTest, ClipsLoadByPathFromEitherExtension) {
    ScopedLogCapture capture;
    EngineHarness h;
    h.WriteAsset("Sound/UI/Click.WAV", MakeWavSeconds(0.2));
    h.WriteAsset("Sound/BGM/Song.ogg", OggStream(22050, 66150));
    h.WriteAsset("Sound/UI/Broken.wav", "RIFF....WAVEjunk");
    h.WriteAsset("Sound/UI/Notes.txt", "not a sound");
    AudioSystem::Install(h.Start());

    auto click = Resources::Load<AudioClip>("sound/ui/click");
    ASSERT_TRUE(click);
    EXPECT_FLOAT_EQ(click->Length(), 0.2f);
    EXPECT_EQ(click->Path(), "sound/ui/click");
    // Another spelling of the same path gives the very same clip, not a second copy. Its Path
    // stays as it was first asked for.
    EXPECT_EQ(Resources::Load<AudioClip>("Sound/UI/Click"), click);
    auto song = Resources::Load<AudioClip>("Sound/BGM/Song");
    ASSERT_TRUE(song);
    // The last granule of 66150 over a rate of 22050 is 3 seconds.
    EXPECT_FLOAT_EQ(song->Length(), 3.0f);
    EXPECT_EQ(song->Info().format, AudioFormat::OggVorbis);

    EXPECT_FALSE(Resources::Load<AudioClip>("Sound/UI/Broken"));
    // "junk" is too short to hold a chunk header, so the walk ends without having met a format
    // chunk.
    EXPECT_TRUE(capture->Has("PLATFORM, Audio clip Sound/UI/Broken is not a sound file: no format chunk"));
    EXPECT_FALSE(Resources::Load<AudioClip>("Sound/UI/Notes"));
}

// Loads the same bytes from two folders, once directly and once after reading ahead with a
// template that names the clip, and requires the same clip data and the same log lines from both,
// for good and bad files alike.
TEST(AudioClipTest, ClipsThatTemplatesNameAreReadAheadWithThemAndLoadAsTheOthers) {
    struct Case {
        const char* what;
        const char* extension;
        std::string bytes;
        bool removed;  // gone after the index was made
    };
    const Case cases[] = {
        {"wav", ".wav", MakeWavSeconds(0.5), false},
        {"ogg", ".ogg", OggStream(22050, 44100), false},
        {"not a sound", ".wav", "RIFF....WAVEjunk", false},
        {"gone", ".ogg", OggStream(22050, 22050), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineHarness h;
        for (const char* folder : {"Read", "Ahead"}) {
            h.WriteAsset(std::string("Sound/") + folder + "/Clip" + c.extension, c.bytes);
        }
        h.WriteAsset("Sound/Ahead/Player.json",
                     R"({"name": "Player", "components": [{"type": "AudioSource", "clip": "Sound/Ahead/Clip"}]})");
        AudioSystem::Install(h.Start());
        Resources& resources = *Resources::Get();
        const std::filesystem::path ahead = h.AssetsDir() / "Sound" / "Ahead" / (std::string("Clip") + c.extension);
        // The files go after the engine has started, so the paths are still known to it but
        // opening them fails.
        if (c.removed) {
            std::filesystem::remove(h.AssetsDir() / "Sound" / "Read" / (std::string("Clip") + c.extension));
            std::filesystem::remove(ahead);
        }
        ScopedLogCapture capture;
        resources.Prefetch<Template>("Sound/Ahead/Player");
        // The read-ahead has to be finished before the log is checked and the file removed;
        // otherwise the outcome would depend on timing.
        resources.FinishReadAhead();
        // Reading ahead stays silent even for the bad files. The complaint is due when somebody
        // actually loads the clip.
        EXPECT_TRUE(capture->Texts().empty());
        // Read with its template: the file is no longer needed.
        std::filesystem::remove(ahead);

        auto read = Resources::Load<AudioClip>("Sound/Read/Clip");
        const std::vector<std::string> readLog = capture->Texts();
        auto fetched = Resources::Load<AudioClip>("Sound/Ahead/Clip");
        std::vector<std::string> fetchedLog = capture->Texts();
        // The capture runs on over both loads, so the lines of the first are cut off the front,
        // leaving those of the second.
        fetchedLog.erase(fetchedLog.begin(), fetchedLog.begin() + static_cast<std::ptrdiff_t>(readLog.size()));
        ASSERT_EQ(static_cast<bool>(read), static_cast<bool>(fetched));
        if (read) {
            EXPECT_EQ(fetched->Info().format, read->Info().format);
            EXPECT_EQ(fetched->Info().channels, read->Info().channels);
            EXPECT_EQ(fetched->Info().sampleRate, read->Info().sampleRate);
            EXPECT_EQ(fetched->Info().frames, read->Info().frames);
        }
        ASSERT_EQ(fetchedLog.size(), readLog.size());
        // A good load logs nothing, and a failed one logs exactly one line.
        EXPECT_EQ(readLog.size(), read ? 0u : 1u);
        for (std::size_t i = 0; i < readLog.size(); ++i) {
            std::string expected = readLog[i];
            // Rewrites the folder in the expected line, so "Sound/Read/Clip" becomes
            // "Sound/Ahead/Clip" and the two logs can be compared as text. The 6 is the length of
            // "/Read/". The loop ends because the replacement does not contain the text searched
            // for.
            for (std::size_t at = expected.find("/Read/"); at != std::string::npos; at = expected.find("/Read/", at)) {
                expected.replace(at, 6, "/Ahead/");
            }
            EXPECT_EQ(fetchedLog[i], expected);
        }
    }
}

}  // namespace
}  // namespace fen::test
