/*
 * Checks the scrambling of data files in two layers: on buffers in memory, then on real files in a
 * temporary folder. A buffer test wraps bytes in an argument record, runs Encrypt or Decrypt on it
 * and reads the result from the record's output buffer. Container results are compared with a
 * second implementation of the cipher written here, and with pinned bytes, so a matching mistake
 * in both directions cannot pass as a good round trip. The file tests give each file an old write
 * time, which makes an unwanted rewrite visible. Random keys come from a process-wide generator,
 * so each fixture seeds it before a test runs.
 */
#include "datafile/nlib/NEncrypt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "datafile/common/Streams.h"
#include "datafile/nlib/NEncryptConstants.h"
#include "platform/runtime/Random.h"
#include "support/TempDir.h"

namespace {

using NLibCs::NEncrypt;
using Kind = NEncrypt::enc_type;
using Bytes = NEncrypt::Bytes;
namespace C = NLibCs::NEncryptConstants;

// Fills a buffer with a repeatable pattern that wraps modulo 256: seed 1 gives 1, 38, 75, 112 and
// so on. Because 37 is odd, no value repeats within 256 bytes, so a moved or swapped byte shows up
// in a comparison.
Bytes Sequence(std::size_t size, std::uint8_t seed = 1) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(seed + i * 37);
    }
    return bytes;
}

// Builds a record whose stated lengths both match the buffer; Encrypt refuses a record where they
// differ. The bytes are copied into a new shared buffer, so the caller's vector stays unchanged
// even when a kind scrambles in place.
NEncrypt::enc_args Args(Kind kind, const Bytes& bytes) {
    NEncrypt::enc_args args(kind, std::make_shared<Bytes>(bytes), static_cast<std::uint32_t>(bytes.size()), nullptr,
                            false);
    args.uiSrcFileSize = static_cast<std::uint32_t>(bytes.size());
    return args;
}

Bytes Scramble(Kind kind, const Bytes& plain, char16_t key = u'\x05') {
    auto args = Args(kind, plain);
    // EXPECT rather than ASSERT, because GoogleTest's fatal assertions can only be used in
    // functions returning void. After a failure the helper still returns, with an empty buffer if
    // there is no output.
    EXPECT_TRUE(NEncrypt::Encrypt(args, key));
    return args.pOutBuf ? *args.pOutBuf : Bytes();
}

Bytes Unscramble(Kind kind, const Bytes& scrambled) {
    auto args = Args(kind, scrambled);
    // The key argument is 0 whatever key was used for scrambling, since the container takes its
    // key from its own header.
    EXPECT_TRUE(NEncrypt::Decrypt(args, u'\0'));
    return args.pOutBuf ? *args.pOutBuf : Bytes();
}

// A plain file of each image kind, as the kinds expect them to start.
Bytes PlainImage(Kind kind, std::size_t size) {
    // The cases below write at fixed indexes without a check, so the caller must pass at least 20
    // bytes for ENC_NIF, 4 for ENC_DDS and 3 for the default case.
    Bytes bytes = Sequence(size);
    switch (kind) {
        case Kind::ENC_NIF:
            std::copy(C::kNifStartText, C::kNifStartText + 20, bytes.begin());
            // The pattern with seed 1 already holds a line feed at index 21 (1 + 21 * 37 = 778,
            // which is 10 modulo 256), but that one lies where scrambling may hide it. Index 30
            // provides one outside that range.
            if (size > 30) {
                bytes[30] = '\n';
            }
            break;
        case Kind::ENC_DDS:
            bytes[0] = 'D';
            bytes[1] = 'D';
            bytes[2] = 'S';
            bytes[3] = ' ';
            break;
        default:
            bytes[2] = 2;  // an uncompressed true-colour image
            break;
    }
    return bytes;
}

// The container body by the written rule, independent of the implementation.
Bytes ExpectedBody(const Bytes& plain, std::uint8_t key) {
    // Only whole 32-bit words are scrambled. Nine bytes give two words, and the ninth byte passes
    // through unchanged.
    const std::size_t count = plain.size() / 4;
    std::vector<std::uint32_t> words(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Words are read low byte first, whatever the byte order of the machine. The top byte is
        // widened to unsigned before its shift, because a value of 128 or more shifted by 24 does
        // not fit a signed int.
        words[i] = plain[4 * i] | plain[4 * i + 1] << 8 | plain[4 * i + 2] << 16 |
                   static_cast<std::uint32_t>(plain[4 * i + 3]) << 24;
    }
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // The addend falls by one key per word: start - key for word 0, start - 2 * key for word
        // 1. The arithmetic is unsigned and wraps modulo 2^32.
        const std::uint32_t a = C::kContainerStartAddend - key - static_cast<std::uint32_t>(i) * key;
        // Each word is chained to the scrambled word before it, not to the plain one, so a change
        // in one plain word carries on into the words after it.
        words[i] = a + words[i] - previous;
        previous = words[i];
    }
    // Swaps run upwards over the words as they already stand, so a word can move more than once
    // and undoing them needs the opposite order. With no whole word the loop body never runs,
    // which keeps the remainder by count from dividing by zero.
    for (std::size_t j = 0; j < count; ++j) {
        std::swap(words[j], words[(j + C::kSwapOffsets[j % 19]) % count]);
    }
    // Starting from a copy of the plain bytes keeps the last one to three bytes that belong to no
    // word.
    Bytes body = plain;
    for (std::size_t i = 0; i < count; ++i) {
        for (int k = 0; k < 4; ++k) {
            body[4 * i + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(words[i] >> (8 * k));
        }
    }
    return body;
}

// Random keys come from the process's default generator: seeded here, so no test depends on the clock.
class NEncryptTest : public ::testing::Test {
  protected:
    void SetUp() override { fen::Random::SetDefault(std::make_unique<fen::Random>(20240601)); }
};

// Forty-one sizes cover an empty input, inputs shorter than a word and each possible remainder
// after whole words. The keys include zero, one that overflows a byte once the base is added, and
// the sentinel that asks for a random key.
TEST_F(NEncryptTest, ContainerRoundTripsEverySizeFromZeroToForty) {
    for (std::size_t size = 0; size <= 40; ++size) {
        for (char16_t key : {u'\0', u'\x05', u'\xF0', C::kRandomKeySentinel}) {
            const Bytes plain = Sequence(size, static_cast<std::uint8_t>(size));
            const Bytes scrambled = Scramble(Kind::ENC_DEFAULT, plain, key);
            ASSERT_EQ(scrambled.size(), size + 24) << size;
            // The key in use is read back from header byte 12, because with the sentinel the test
            // cannot know it beforehand.
            const std::uint8_t keyByte = scrambled[12];
            const Bytes body(scrambled.begin() + 24, scrambled.end());
            EXPECT_EQ(body, ExpectedBody(plain, keyByte)) << size;
            // Below four bytes there is no whole word, so the body is the plain input behind a
            // 24-byte header.
            if (size < 4) {
                EXPECT_EQ(body, plain) << size;
            }
            EXPECT_EQ(Unscramble(Kind::ENC_DEFAULT, scrambled), plain) << size;
        }
    }
}

TEST_F(NEncryptTest, ContainerHeaderBytes) {
    const Bytes plain = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'};
    const Bytes scrambled = Scramble(Kind::ENC_DEFAULT, plain, u'\x05');
    const Bytes header(scrambled.begin(), scrambled.begin() + 24);
    // The fields checked elsewhere sit low byte first in this header: encode type 3 at byte 6,
    // data size 9 at byte 8, and at byte 12 the key, which is the base plus 5.
    const Bytes golden = {'N', 'C', 'R', 0, 1, 0, 3, 0, 9, 0, 0, 0, 0x26, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(header, golden);
    // The body of this source, pinned: any change of the constants makes files written before unreadable.
    const Bytes body(scrambled.begin() + 24, scrambled.end());
    // The second word can be checked by hand because the start addend cancels out: 0x68676665 -
    // 0x64636261 - 0x26 = 0x040403DE, stored as DE 03 04 04. The final 'i' is the ninth byte,
    // outside both words.
    EXPECT_EQ(body, (Bytes{0x56, 0x9E, 0xBD, 0xD2, 0xDE, 0x03, 0x04, 0x04, 'i'}));
    NEncrypt::Header h;
    EXPECT_EQ(NEncrypt::Header::Init(h, 9, 0x26), golden);
    EXPECT_EQ(h.iDataSize, 9);
    EXPECT_EQ(h.encodeType, 3);
}

TEST_F(NEncryptTest, KeySelection) {
    EXPECT_EQ(Scramble(Kind::ENC_DEFAULT, Sequence(8), u'\x10')[12], C::kKeyBase + 0x10);
    // The sum no longer fits in a byte, so the expected value is cut to eight bits just as the
    // stored key is.
    EXPECT_EQ(Scramble(Kind::ENC_DEFAULT, Sequence(8), u'\xF0')[12], static_cast<std::uint8_t>(C::kKeyBase + 0xF0));
    for (int i = 0; i < 50; ++i) {
        const std::uint8_t key = Scramble(Kind::ENC_DEFAULT, Sequence(8), C::kRandomKeySentinel)[12];
        EXPECT_GE(key, C::kKeyBase);
        // The upper bound is exclusive: a random key lies from the base up to base + range - 1.
        EXPECT_LT(key, C::kKeyBase + C::kKeyRange);
    }
    // Unscrambling takes the key from the header alone.
    auto args = Args(Kind::ENC_DEFAULT, Scramble(Kind::ENC_DEFAULT, Sequence(12), u'\x33'));
    // A deliberately wrong key is passed; the result must still be right, and the record must
    // report the key found in the header.
    ASSERT_TRUE(NEncrypt::Decrypt(args, u'\x01'));
    EXPECT_EQ(args.key, C::kKeyBase + 0x33);
    EXPECT_EQ(*args.pOutBuf, Sequence(12));
    EXPECT_EQ(args.nOutSize, 12u);
}

TEST_F(NEncryptTest, ImageKindsRoundTripAndRefuseShortOrForeignFiles) {
    for (Kind kind : {Kind::ENC_NIF, Kind::ENC_DDS, Kind::ENC_TGA}) {
        // The smallest size each image kind accepts: 65 bytes for ENC_NIF, 32 for ENC_DDS and 18
        // for ENC_TGA. The loop starts at 0 and runs 40 bytes past this limit, so both sides of it
        // are tested.
        const std::size_t minimum = kind == Kind::ENC_NIF ? 65 : kind == Kind::ENC_DDS ? 32 : 18;
        for (std::size_t size = 0; size <= 40 + minimum; ++size) {
            Bytes plain = Sequence(size);
            // Under these sizes PlainImage would write past the end of the buffer, so the bare
            // pattern is used; such inputs are below the minimum anyway.
            if (size >= (kind == Kind::ENC_NIF ? 20u : 4u)) {
                plain = PlainImage(kind, size);  // well formed, so only a short size is refused
            }
            auto args = Args(kind, plain);
            const bool scrambled = NEncrypt::Encrypt(args, u'\0');
            EXPECT_EQ(scrambled, size >= minimum) << static_cast<int>(kind) << " " << size;
            if (!scrambled) {
                EXPECT_EQ(*args.pSrcBuf, plain) << "a refused source stays as it was";
                continue;
            }
            // This compares the shared pointers, not the bytes: input and output are one buffer. A
            // caller that still needs the plain image must keep its own copy, as this test does
            // with plain.
            EXPECT_EQ(args.pOutBuf, args.pSrcBuf) << "image kinds work in place";
            EXPECT_NE(*args.pOutBuf, plain);
            EXPECT_EQ(NEncrypt::IsForwarded(*args.pOutBuf, static_cast<std::uint32_t>(size), kind), true);
            EXPECT_EQ(Unscramble(kind, *args.pOutBuf), plain) << static_cast<int>(kind) << " " << size;
        }
    }
}

TEST_F(NEncryptTest, ImageKindsCheckTheirFormatBeforeScrambling) {
    Bytes notDds = PlainImage(Kind::ENC_DDS, 40);
    // The fourth byte of the DDS signature, a space, counts as much as the three letters.
    notDds[3] = 'X';
    auto dds = Args(Kind::ENC_DDS, notDds);
    EXPECT_FALSE(NEncrypt::Encrypt(dds, u'\0'));
    Bytes notNif = PlainImage(Kind::ENC_NIF, 80);
    notNif[5] = '#';
    auto nif = Args(Kind::ENC_NIF, notNif);
    EXPECT_FALSE(NEncrypt::Encrypt(nif, u'\0'));
    // Line feeds only inside bytes 21-24 could vanish under the addend: refused.
    Bytes hidden = PlainImage(Kind::ENC_NIF, 80);
    // Clears the pattern's own line feed at index 21 and the one PlainImage put at index 30, so
    // that the one set next at index 22 is the only one left in this stretch.
    std::replace(hidden.begin() + 20, hidden.begin() + 64, std::uint8_t{10}, std::uint8_t{'.'});
    hidden[22] = '\n';
    auto hiddenArgs = Args(Kind::ENC_NIF, hidden);
    EXPECT_FALSE(NEncrypt::Encrypt(hiddenArgs, u'\0'));
    Bytes noLineFeed = hidden;
    noLineFeed[22] = '.';
    // An image with no line feed in that stretch is accepted and comes back intact. It is the
    // position of a lone line feed that gets a file refused, not the lack of one.
    EXPECT_EQ(Unscramble(Kind::ENC_NIF, Scramble(Kind::ENC_NIF, noLineFeed)), noLineFeed);
    // A TGA whose image type the offset cannot carry past the threshold would not be recognised again.
    Bytes oddTga = PlainImage(Kind::ENC_TGA, 30);
    oddTga[2] = 0x50;
    auto tga = Args(Kind::ENC_TGA, oddTga);
    EXPECT_FALSE(NEncrypt::Encrypt(tga, u'\0'));
    // No kind scrambles twice.
    auto twice = Args(Kind::ENC_DDS, Scramble(Kind::ENC_DDS, PlainImage(Kind::ENC_DDS, 40)));
    EXPECT_FALSE(NEncrypt::Encrypt(twice, u'\0'));
    auto container = Args(Kind::ENC_DEFAULT, Scramble(Kind::ENC_DEFAULT, Sequence(30)));
    EXPECT_FALSE(NEncrypt::Encrypt(container, u'\0'));
}

TEST_F(NEncryptTest, RecordsThatDoNotFitTheirBufferAreRefused) {
    // The record claims nine bytes over a buffer of eight. It must be refused before anything is
    // read past the end.
    NEncrypt::enc_args args(Kind::ENC_DEFAULT, std::make_shared<Bytes>(Sequence(8)), 9, nullptr, false);
    args.uiSrcFileSize = 9;
    EXPECT_FALSE(NEncrypt::Encrypt(args, u'\0'));
    auto mismatch = Args(Kind::ENC_DEFAULT, Sequence(8));
    // Here the length matches the buffer but the source file size does not, and that alone is
    // enough for a refusal.
    mismatch.uiSrcFileSize = 4;
    EXPECT_FALSE(NEncrypt::Encrypt(mismatch, u'\0'));
    // The buffer begins with the scrambled DDS letters but has only seven bytes, under the minimum
    // of 32, so the marker by itself is not enough.
    auto shortDds = Args(Kind::ENC_DDS, Bytes{'N', 'D', 'S', '!', 1, 2, 3});
    EXPECT_FALSE(NEncrypt::Decrypt(shortDds, u'\0'));
    // The value 42 stands outside the enumerators and must behave like ENC_NONE: no scrambling, no
    // recognition, and a null pointer from Create.
    for (Kind none : {Kind::ENC_NONE, Kind::ENC_END, static_cast<Kind>(42)}) {
        auto nothing = Args(none, Sequence(40));
        EXPECT_FALSE(NEncrypt::Encrypt(nothing, u'\0'));
        EXPECT_FALSE(NEncrypt::Decrypt(nothing, u'\0'));
        EXPECT_FALSE(NEncrypt::IsForwarded(Sequence(40), 40, none));
        EXPECT_EQ(NEncrypt::Crypto::Create(none), nullptr);
    }
}

TEST_F(NEncryptTest, RecognitionFromTheFirstBytes) {
    const Bytes container = Scramble(Kind::ENC_DEFAULT, Sequence(10));
    EXPECT_EQ(NEncrypt::IsForwarded(container, static_cast<std::uint32_t>(container.size())), Kind::ENC_DEFAULT);
    Bytes nif = PlainImage(Kind::ENC_NIF, 70);
    std::copy(C::kNifMarker, C::kNifMarker + 20, nif.begin());
    EXPECT_EQ(NEncrypt::IsForwarded(nif, 70), Kind::ENC_NIF);
    // Only the first three letters are set; the fourth byte stays 112 from the pattern, so
    // recognition of a scrambled DDS does not depend on it.
    Bytes dds = Sequence(40);
    dds[0] = 'N';
    dds[1] = 'D';
    dds[2] = 'S';
    EXPECT_EQ(NEncrypt::IsForwarded(dds, 40), Kind::ENC_DDS);
    Bytes tga = Sequence(24);
    // The threshold itself already counts as scrambled, and one below it does not.
    tga[2] = C::kTgaThreshold;
    EXPECT_EQ(NEncrypt::IsForwarded(tga, 24), Kind::ENC_TGA);
    tga[2] = C::kTgaThreshold - 1;
    EXPECT_EQ(NEncrypt::IsForwarded(tga, 24), Kind::ENC_NONE);

    // Streams: only a seekable stream of 24 bytes or more, left at position 0.
    std::istringstream stream(std::string(container.begin(), container.end()));
    // From position 5 the 34-byte container still has 29 bytes, more than a header needs, so the
    // miss comes from the position and not from a short read. The call then rewinds to 0, which is
    // why the same call succeeds the second time.
    stream.seekg(5);
    EXPECT_EQ(NEncrypt::IsForwarded(stream), Kind::ENC_NONE) << "read from the current position";
    EXPECT_EQ(stream.tellg(), 0);
    EXPECT_EQ(NEncrypt::IsForwarded(stream), Kind::ENC_DEFAULT);
    EXPECT_EQ(stream.tellg(), 0);
    std::istringstream shortStream(std::string(container.begin(), container.begin() + 23));
    EXPECT_EQ(NEncrypt::IsForwarded(shortStream), Kind::ENC_NONE);
}

TEST_F(NEncryptTest, ADataSizeBeyondTheBodyIsCaughtOnlyWhereTheSizeIsKnown) {
    Bytes container = Scramble(Kind::ENC_DEFAULT, Sequence(10));
    // Byte 8 is the low byte of the data size, so the header now claims 200 bytes over a body of
    // 10. The stream check accepts this, while the buffer check and Decrypt compare it with the
    // real length and refuse.
    container[8] = 200;
    std::istringstream stream(std::string(container.begin(), container.end()));
    EXPECT_TRUE(NEncrypt::IsForwarded(stream, Kind::ENC_DEFAULT));
    EXPECT_FALSE(NEncrypt::IsForwarded(container, static_cast<std::uint32_t>(container.size()), Kind::ENC_DEFAULT));
    auto args = Args(Kind::ENC_DEFAULT, container);
    EXPECT_FALSE(NEncrypt::Decrypt(args, u'\0'));
}

TEST_F(NEncryptTest, EncodeTypesOneAndTwoHandBackTheWholeInput) {
    for (std::uint8_t type : {1, 2}) {
        Bytes container = Scramble(Kind::ENC_DEFAULT, Sequence(16));
        // Byte 6 holds the low byte of the encode type, normally 3. With 1 or 2 the file still
        // counts as a container, but decrypting returns the header along with the body.
        container[6] = type;
        EXPECT_EQ(NEncrypt::IsForwarded(container, static_cast<std::uint32_t>(container.size())), Kind::ENC_DEFAULT);
        auto args = Args(Kind::ENC_DEFAULT, container);
        ASSERT_TRUE(NEncrypt::Decrypt(args, u'\0'));
        EXPECT_EQ(*args.pOutBuf, container);
        EXPECT_TRUE(args.bOutRefPtr);
    }
}

class NEncryptFileTest : public ::testing::Test {
  protected:
    void SetUp() override { fen::Random::SetDefault(std::make_unique<fen::Random>(7)); }
    std::string Write(const std::string& name, const Bytes& bytes) {
        const auto path = m_dir / name;
        fen::test::WriteFile(path, std::string(bytes.begin(), bytes.end()));
        // The time is set after writing, as writing moves it. It lies 30 hours back, so a file
        // rewritten during the test cannot have the same time by chance.
        std::filesystem::last_write_time(path, m_time);
        return path.string();
    }
    Bytes Read(const std::string& path) {
        const std::string text = fen::test::ReadFile(path);
        return Bytes(text.begin(), text.end());
    }
    // Counts the direct entries of the folder, so a temporary file that was not renamed or removed
    // raises the number.
    void ExpectOnlyFiles(std::size_t count) {
        std::size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path())) {
            (void)entry;
            ++files;
        }
        EXPECT_EQ(files, count) << "no temporary file is left behind";
    }

    fen::test::TempDir m_dir;
    std::filesystem::file_time_type m_time = std::filesystem::file_time_type::clock::now() - std::chrono::hours(30);
};

TEST_F(NEncryptFileTest, AutoScramblesByExtensionAndUnscramblesKeepingTheLastWriteTime) {
    struct Case {
        const char* name;
        Kind kind;
        Bytes plain;
    };
    // The extension decides the kind and its case matters: "T.NIF" is scrambled as a container
    // although its content is a well-formed NIF image.
    const std::vector<Case> cases = {
        {"a.ndt", Kind::ENC_DEFAULT, Sequence(50)},
        {"a.ntx", Kind::ENC_DEFAULT, Sequence(3)},
        {"a.txt", Kind::ENC_DEFAULT, Sequence(41)},
        {"m.nif", Kind::ENC_NIF, PlainImage(Kind::ENC_NIF, 100)},
        {"t.dds", Kind::ENC_DDS, PlainImage(Kind::ENC_DDS, 64)},
        {"t.tga", Kind::ENC_TGA, PlainImage(Kind::ENC_TGA, 44)},
        {"T.NIF", Kind::ENC_DEFAULT, PlainImage(Kind::ENC_NIF, 100)},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.name, c.plain);
        // PT_AUTO picks the direction from the file's present state: it scrambles the plain file
        // here and unscrambles it on the next PT_AUTO call.
        ASSERT_TRUE(NEncrypt::ProcessFile(path, u'\x09', NEncrypt::PT::PT_AUTO)) << c.name;
        EXPECT_EQ(NEncrypt::IsForwarded(path), c.kind) << c.name;
        EXPECT_EQ(std::filesystem::last_write_time(path), m_time) << c.name;
        const Bytes scrambled = Read(path);
        // Already in its form: PT_ENC leaves it alone.
        ASSERT_TRUE(NEncrypt::ProcessFile(path, u'\x09', NEncrypt::PT::PT_ENC)) << c.name;
        EXPECT_EQ(Read(path), scrambled) << c.name;
        ASSERT_TRUE(NEncrypt::ProcessFile(path, u'\x09', NEncrypt::PT::PT_AUTO)) << c.name;
        EXPECT_EQ(Read(path), c.plain) << c.name;
        EXPECT_EQ(std::filesystem::last_write_time(path), m_time) << c.name;
        ASSERT_TRUE(NEncrypt::ProcessFile(path, u'\x09', NEncrypt::PT::PT_ENC)) << c.name;
        ASSERT_TRUE(NEncrypt::ProcessFile(path, u'\x09', NEncrypt::PT::PT_DEC)) << c.name;
        EXPECT_EQ(Read(path), c.plain) << c.name;
    }
    ExpectOnlyFiles(cases.size());
}

TEST_F(NEncryptFileTest, APlainFileIsNeverTakenForAnotherKindAndRewritten) {
    // A UTF-8 text whose third byte is high looks like a scrambled TGA to recognition by first bytes.
    const std::string text = "\xEA\xB0\x80\xEB\x82\x98\xEB\x8B\xA4\t1\r\nmore text to pass 24 bytes\r\n";
    const Bytes plain(text.begin(), text.end());
    const std::string path = Write("texts.txt", plain);
    EXPECT_EQ(NEncrypt::IsForwarded(path), Kind::ENC_TGA);
    // The .txt extension calls for the container form, which this file does not have, so PT_DEC
    // refuses it instead of unscrambling it as a TGA.
    EXPECT_FALSE(NEncrypt::ProcessFile(path, u'\0', NEncrypt::PT::PT_DEC));
    EXPECT_EQ(Read(path), plain);
    ASSERT_TRUE(NEncrypt::ProcessFile(path, u'\0', NEncrypt::PT::PT_AUTO));
    EXPECT_EQ(NEncrypt::IsForwarded(path, Kind::ENC_DEFAULT), true) << "scrambled as a container, not unscrambled";
    ASSERT_TRUE(NEncrypt::ProcessFile(path, u'\0', NEncrypt::PT::PT_AUTO));
    EXPECT_EQ(Read(path), plain);
    EXPECT_FALSE(NEncrypt::ProcessFile(path, u'\0', static_cast<NEncrypt::PT>(7)));
}

TEST_F(NEncryptFileTest, RefusedFilesAreLeftUntouched) {
    // The bare pattern lacks the DDS signature, so its 64 bytes are long enough but not a DDS
    // image.
    Bytes notDds = Sequence(64);
    const std::string path = Write("x.dds", notDds);
    EXPECT_FALSE(NEncrypt::ProcessFile(path, u'\0', NEncrypt::PT::PT_ENC));
    EXPECT_FALSE(NEncrypt::EncryptFile(path, Kind::ENC_DDS, u'\0', "ignored.dds"));
    EXPECT_FALSE(NEncrypt::Enc_Dec_File(path, Kind::ENC_DDS, static_cast<NEncrypt::process_type>(5), u'\0', ""));
    EXPECT_FALSE(NEncrypt::DecryptFile(path, Kind::ENC_DEFAULT, u'\0', ""));
    EXPECT_EQ(Read(path), notDds);
    EXPECT_EQ(std::filesystem::last_write_time(path), m_time);
    ExpectOnlyFiles(1);
    // A missing file is reported in two ways: EncryptFile throws a read error, while ProcessFile
    // returns false. Callers must handle the one they use.
    EXPECT_THROW(NEncrypt::EncryptFile((m_dir / "missing.ndt").string(), Kind::ENC_DEFAULT, u'\0', ""),
                 DataFile::ReadError);
    EXPECT_FALSE(NEncrypt::ProcessFile((m_dir / "missing.ndt").string(), u'\0', NEncrypt::PT::PT_DEC));
}

TEST_F(NEncryptFileTest, FileQueries) {
    const std::string container = Write("c.ndt", Scramble(Kind::ENC_DEFAULT, Sequence(5)));
    const std::string plain = Write("p.ndt", Sequence(30));
    // One byte less than the 24-byte header. CheckCrypt answers false for a file this short, but
    // throws for one that does not exist.
    const std::string tiny = Write("t.ndt", Sequence(23));
    EXPECT_TRUE(NEncrypt::CheckCrypt(container));
    EXPECT_FALSE(NEncrypt::CheckCrypt(plain));
    EXPECT_FALSE(NEncrypt::CheckCrypt(tiny));
    EXPECT_THROW(NEncrypt::CheckCrypt((m_dir / "none").string()), DataFile::ReadError);
    // 24 header bytes plus 5 data bytes. A missing file gives size 0 rather than an exception.
    EXPECT_EQ(NEncrypt::GetFileSize(container), 29u);
    EXPECT_EQ(NEncrypt::GetFileSize((m_dir / "none").string()), 0u);
    EXPECT_TRUE(NEncrypt::IsExistFile(plain));
    EXPECT_FALSE(NEncrypt::IsExistFile((m_dir / "none").string()));
    // A folder exists but is not a file, so the answer is false.
    EXPECT_FALSE(NEncrypt::IsExistFile(m_dir.Str()));
    EXPECT_EQ(NEncrypt::IsForwarded((m_dir / "none").string()), Kind::ENC_NONE);
    std::uint32_t a = 1;
    std::uint32_t b = 2;
    NEncrypt::Swap(a, b);
    EXPECT_EQ(a, 2u);
    EXPECT_EQ(b, 1u);
}

}  // namespace
