/*
 * Tests the dictionary encoder and decoder against stored bytes, against each other and against
 * hand-built streams. Encoder tests compare whole byte sequences or the exact refusal text; round
 * trips feed the encoder's output straight into the decoder. The stream tables come from
 * NrbfTestStreams.h, so a case added there runs here without further changes. The last two tests
 * damage valid output by cutting it short or replacing single bytes, and expect a failed decode to
 * return no pairs.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "NrbfTestStreams.h"
#include "platform/runtime/NrbfDecoder.h"
#include "platform/runtime/NrbfEncoder.h"
#include "support/TempDir.h"

namespace fen::nrbf {
namespace {

using test::Encoded;
using test::Malformed;
using test::MalformedStreams;
using test::OtherWritersForms;
using test::Variant;

std::vector<std::uint8_t> Golden(const std::string& name) {
    const std::string text = fen::test::ReadFile(fen::test::SourceDir() / "tests/platform/runtime/nrbf" / name);
    return {text.begin(), text.end()};
}

// Makes distinct keys with values that start at -50 and rise by 7, so the first eight are
// negative. Even positions are marked Int32 and odd ones Int64, which mixes both widths in one
// dictionary.
std::vector<Entry> Numbered(std::size_t count) {
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        entries.push_back({"TH_HERO" + std::to_string(i), static_cast<std::int64_t>(i) * 7 - 50, i % 2 == 0});
    }
    return entries;
}

// The golden files are what the runtime's own serializer writes for these dictionaries.
TEST(NrbfEncoderTest, EmptyDictionaryMatchesGoldenBytes) {
    const std::vector<std::uint8_t> golden = Golden("empty.bin");
    // Encoded returns no bytes when the encoder refuses, so an empty golden file would let a
    // refusal pass as a match.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(Encoded({}), golden);
}

TEST(NrbfEncoderTest, TwoPairDictionaryMatchesGoldenBytes) {
    const std::vector<std::uint8_t> golden = Golden("two_pairs.bin");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(Encoded({{"TH_GEM", 5, false}, {"TH_HERO1", 3, true}}), golden);
}

TEST(NrbfEncoderTest, HashSizeFollowsTheDictionaryGrowth) {
    // Pair counts at which the runtime's dictionary regrows, and the bucket count it then serializes.
    const std::vector<std::pair<std::size_t, std::int32_t>> cases = {
        {0, 0},       {1, 3},       {3, 3},       {4, 7},        {7, 7},        {8, 17},    {17, 17},
        {18, 37},     {37, 37},     {38, 89},     {90, 197},     {198, 431},    {432, 919}, {920, 1931},
        {1932, 4049}, {4049, 4049}, {4050, 8419}, {8420, 17519}, {17520, 36353}};
    // Most sizes are probed at the first count that needs them and some also at the last: 3 pairs
    // still give 3, while a fourth moves to 7.
    for (const auto& [count, hashSize] : cases) {
        EXPECT_EQ(DictionaryHashSize(count), hashSize) << count << " pairs";
    }
}

TEST(NrbfEncoderTest, RefusesWhatTheDictionaryCannotHold) {
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        std::string error;
    };
    // The two Int32 values lie one step outside the 32-bit range and are refused because of their
    // flag; as Int64 entries they would fit.
    const std::vector<Case> cases = {
        {"repeated key",
         {{"TH_GEM", 1, false}, {"TH_GOLD", 2, false}, {"TH_GEM", 3, false}},
         "repeated key \"TH_GEM\""},
        {"key not UTF-8", {{"TH_\xFF", 1, false}}, "key is not valid UTF-8"},
        {"Int32 too large", {{"TH_MAP1", 2147483648LL, true}}, "value of key \"TH_MAP1\" does not fit in 32 bits"},
        {"Int32 too small", {{"TH_MAP1", -2147483649LL, true}}, "value of key \"TH_MAP1\" does not fit in 32 bits"},
        {"too many pairs", Numbered(kMaxEntries + 1), "more than 4096 pairs"},
    };
    for (const Case& c : cases) {
        const EncodeResult result = EncodeDictionary(c.entries);
        EXPECT_EQ(result.error, c.error) << c.name;
        // A refusal must not leave a partly written stream behind for a caller who overlooks the
        // error.
        EXPECT_TRUE(result.bytes.empty()) << c.name;
    }
}

TEST(NrbfCodecTest, RoundTripKeepsOrderWidthAndValue) {
    // The 200 and 20000 byte keys need length prefixes of two and three bytes, since each prefix
    // byte carries 7 bits. Numbered(kMaxEntries) is the largest dictionary the encoder takes; one
    // pair more is refused above.
    const std::vector<std::vector<Entry>> cases = {
        {},
        {{"TH_GEM", std::numeric_limits<std::int64_t>::max(), false}},
        {{"TH_GOLD", std::numeric_limits<std::int64_t>::min(), false},
         {"TH_RELIC12", std::numeric_limits<std::int32_t>::min(), true},
         {"TH_RELIC3", std::numeric_limits<std::int32_t>::max(), true},
         {"TH_HONOR", 0, false}},
        // The Int32 flag survives even where the value would fit either way.
        {{"b", 1, true}, {"a", 1, false}},
        {{"", -1, true}, {"Schlüssel €", 42, false}, {"\xF0\x9F\x8F\xB0", 7, true}},
        {{std::string(200, 'k'), 1, true}, {std::string(20000, 'x'), 2, false}},
        Numbered(20),
        Numbered(kMaxEntries),
    };
    for (const std::vector<Entry>& entries : cases) {
        const DecodeResult decoded = DecodeDictionary(Encoded(entries));
        ASSERT_TRUE(decoded.Ok()) << decoded.error << " (" << entries.size() << " pairs)";
        // Vectors compare element by element, so pairs that come back in another order fail too.
        EXPECT_EQ(decoded.entries, entries);
    }
}

TEST(NrbfDecoderTest, AcceptsOtherWritersForms) {
    for (const Variant& c : OtherWritersForms()) {
        const DecodeResult decoded = DecodeDictionary(c.bytes);
        EXPECT_TRUE(decoded.Ok()) << c.name << ": " << decoded.error;
        EXPECT_EQ(decoded.entries, c.entries) << c.name;
    }
}

TEST(NrbfDecoderTest, RejectsMalformedStreamsWithTheirReason) {
    for (const Malformed& c : MalformedStreams()) {
        const DecodeResult decoded = DecodeDictionary(c.bytes);
        EXPECT_FALSE(decoded.Ok()) << c.name;
        EXPECT_TRUE(decoded.entries.empty()) << c.name;
        // The reason is searched for within the message, so a case may leave out the byte position
        // that the decoder appends.
        EXPECT_NE(decoded.error.find(c.reason), std::string::npos)
            << c.name << ": expected \"" << c.reason << "\", got \"" << decoded.error << "\"";
    }
}

TEST(NrbfDecoderTest, EveryTruncationFailsInsideTheData) {
    const std::vector<std::uint8_t> bytes =
        Encoded({{"TH_GEM", 5, false}, {"TH_HERO1", 3, true}, {"TH_MAP2", 2, true}});
    // The full length is left out because it is the one that decodes. Dropping even the final byte
    // removes the end record, so each shorter prefix has to fail.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const DecodeResult decoded = DecodeDictionary(std::span(bytes.data(), length));
        ASSERT_FALSE(decoded.Ok()) << length;
        // Two messages are possible: the data can stop between or inside fixed-size fields, or a
        // string's length prefix can promise more bytes than are left.
        const bool truncated = decoded.error.find("data ends") != std::string::npos ||
                               decoded.error.find("runs past the data") != std::string::npos;
        EXPECT_TRUE(truncated) << length << ": " << decoded.error;
    }
}

// Every single-byte change either still decodes to pairs that encode again, or fails with a reason and no pairs;
// the sanitizers watch the reads.
TEST(NrbfDecoderTest, CorruptedBytesNeverReadOutside) {
    const std::vector<std::uint8_t> valid = Encoded({{"TH_GEM", 5, false}, {"TH_HERO1", 3, true}});
    for (std::size_t i = 0; i < valid.size(); ++i) {
        // 0x7F and 0x80 lie on either side of the bit that continues a length prefix. A
        // replacement equal to the byte already there leaves the stream valid and takes the first
        // branch.
        for (std::uint8_t replacement : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
            std::vector<std::uint8_t> bytes = valid;
            bytes[i] = replacement;
            const DecodeResult decoded = DecodeDictionary(bytes);
            if (decoded.Ok()) {
                // Encoding again proves that the accepted pairs still obey the encoder's rules,
                // such as distinct UTF-8 keys and Int32 values in range.
                EXPECT_TRUE(EncodeDictionary(decoded.entries).Ok()) << i;
            } else {
                EXPECT_TRUE(decoded.entries.empty()) << i;
            }
        }
    }
}

}  // namespace
}  // namespace fen::nrbf
