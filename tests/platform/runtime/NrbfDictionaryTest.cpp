#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "NrbfStreamBuilder.h"
#include "platform/runtime/NrbfDictionary.h"
#include "support/TempDir.h"

namespace fen::nrbf {
namespace {

using test::DictionaryMembers;
using test::FirstPair;
using test::Int32Member;
using test::Member;
using test::PairMembers;
using test::StandardStart;
using test::StreamBuilder;
using test::TypeName;

std::vector<std::uint8_t> Golden(const std::string& name) {
    const std::string text = fen::test::ReadFile(fen::test::SourceDir() / "tests/platform/runtime/nrbf" / name);
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> Encoded(const std::vector<Entry>& entries) {
    EncodeResult result = EncodeDictionary(entries);
    EXPECT_TRUE(result.Ok()) << result.error;
    return result.bytes;
}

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
        EXPECT_TRUE(result.bytes.empty()) << c.name;
    }
}

TEST(NrbfCodecTest, RoundTripKeepsOrderWidthAndValue) {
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
        EXPECT_EQ(decoded.entries, entries);
    }
}

std::vector<std::uint8_t> WithTrailingBytes(std::vector<std::uint8_t> bytes) {
    for (char c : std::string("garbage")) {
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    return bytes;
}

// Streams that other writers (or older runtimes) produce for the same dictionary.
TEST(NrbfDecoderTest, AcceptsOtherWritersForms) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::vector<Entry> entries;
    };
    std::vector<Case> cases;
    {
        // Every type in a library record, and a core library of another version.
        const std::string v2 = "2.0.0.0";
        StreamBuilder b;
        b.Header().Library(2, test::CoreLibrary(v2));
        b.Class(1, TypeName(kDictionaryTypePattern, v2),
                {Int32Member("Version"),
                 {"Comparer", BinaryType::Class, 0, TypeName(kComparerTypePattern, v2), 2},
                 Int32Member("HashSize"),
                 {"KeyValuePairs", BinaryType::Class, 0, TypeName(kPairTypePattern, v2) + "[]", 2}},
                2);
        b.I32(1).Reference(3).I32(3).Reference(4);
        b.Class(3, TypeName(kComparerTypePattern, v2), {}, 2);
        b.Record(RecordType::BinaryArray).I32(4).U8(0).I32(1).I32(1);
        b.U8(static_cast<std::uint8_t>(BinaryType::Class)).Text(TypeName(kPairTypePattern, v2)).I32(2);
        b.Class(-5, TypeName(kPairTypePattern, v2), PairMembers(), 2).String(6, "TH_GEM").Int64Value(7);
        b.End();
        cases.push_back({"class records with a library", b.Bytes(), {{"TH_GEM", 7, false}}});
    }
    {
        StreamBuilder b = StandardStart(1);
        b.Library(9, test::CoreLibrary("4.0.0.0"));
        b.Class(-4, TypeName(kPairTypePattern), PairMembers(), 9).String(5, "a").Int32Value(-3).End();
        cases.push_back({"library record before a pair in place", b.Bytes(), {{"a", -3, true}}});
    }
    {
        StreamBuilder b = StandardStart(2);
        b.Reference(10).Reference(12);
        b.SystemClass(10, TypeName(kPairTypePattern), PairMembers()).Reference(11).Int32Value(4);
        b.String(11, "late");
        b.ClassWithId(12, 10).String(13, "later").Int64Value(5);
        b.End();
        cases.push_back({"pairs and keys after the array", b.Bytes(), {{"late", 4, true}, {"later", 5, false}}});
    }
    {
        StreamBuilder b;
        b.Header().SystemClass(1, TypeName(kDictionaryTypePattern), DictionaryMembers(true));
        b.I32(0).Reference(2).I32(0).Null();
        b.SystemClass(2, TypeName(kComparerTypePattern), {}).End();
        cases.push_back({"null pair array of an empty dictionary", b.Bytes(), {}});
    }
    {
        StreamBuilder b = StandardStart(0, 10);
        b.End();
        cases.push_back({"empty pair array with buckets", b.Bytes(), {}});
    }
    // The standard reader stops at the end record and never looks further.
    cases.push_back({"bytes after the end record",
                     WithTrailingBytes(Encoded({{"TH_GEM", 5, false}, {"TH_HERO1", 3, true}})),
                     {{"TH_GEM", 5, false}, {"TH_HERO1", 3, true}}});

    for (const Case& c : cases) {
        const DecodeResult decoded = DecodeDictionary(c.bytes);
        EXPECT_TRUE(decoded.Ok()) << c.name << ": " << decoded.error;
        EXPECT_EQ(decoded.entries, c.entries) << c.name;
    }
}

std::vector<std::uint8_t> EmptyDictionary(const std::string& dictionaryType, const std::string& comparerType) {
    StreamBuilder b;
    b.Header().SystemClass(1, dictionaryType, DictionaryMembers(false)).I32(0).Reference(2).I32(0);
    b.SystemClass(2, comparerType, {}).End();
    return b.Bytes();
}

struct Malformed {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string reason;
};

std::vector<Malformed> MalformedStreams() {
    const std::string dictionary = TypeName(kDictionaryTypePattern);
    const std::string comparer = TypeName(kComparerTypePattern);
    const std::string pair = TypeName(kPairTypePattern);
    std::vector<Malformed> cases;
    auto add = [&cases](const char* name, const StreamBuilder& b, std::string reason) {
        cases.push_back({name, b.Bytes(), std::move(reason)});
    };

    cases.push_back({"empty input", {}, "data ends inside the stream header (at byte 0)"});
    add("no header", StreamBuilder().End(), "the stream does not start with a header record (at byte 0)");
    add("format version 2.0", StreamBuilder().Header(1, 2, 0).End(), "format version 2.0 is not supported");
    {
        std::vector<std::uint8_t> bytes = Encoded({{"TH_GEM", 5, false}});
        bytes.pop_back();
        cases.push_back({"no end record", bytes, "data ends before the end record"});
    }
    add("unknown record", StreamBuilder().Header().U8(99), "unknown record (type 99) is not allowed here (at byte 17)");
    add("array of objects", StreamBuilder().Header().U8(16).I32(1).I32(0),
        "ArraySingleObject record (type 16) is not allowed here");
    add("class without member types", StreamBuilder().Header().U8(2),
        "SystemClassWithMembers record (type 2) is not allowed here");
    add("method call", StreamBuilder().Header().U8(21), "MethodCall record (type 21) is not allowed here");
    add("value record at the top", StreamBuilder().Header().Int32Value(1),
        "MemberPrimitiveTyped record (type 8) is not allowed here");
    {
        StreamBuilder b = StandardStart(1);
        b.SystemClass(-4, pair, PairMembers()).String(5, "a");
        b.Record(RecordType::MemberPrimitiveTyped).U8(6).I64(0).End();
        add("Double value", b, "primitive type 6 is not supported (only Int32 and Int64)");
    }
    {
        StreamBuilder b;
        b.Header().SystemClass(1, dictionary, {{"Version", BinaryType::Primitive, 1, {}, 0}});
        add("Boolean member", b, "primitive type 1 is not supported (only Int32 and Int64)");
    }
    {
        StreamBuilder b;
        b.Header().SystemClass(1, dictionary, {{"KeyValuePairs", BinaryType::ObjectArray, 0, {}, 0}});
        add("object array member", b, "member type 5 of \"KeyValuePairs\" is not supported");
    }
    add("string past the data", StreamBuilder().Header().Record(RecordType::BinaryObjectString).I32(1).U8(100).U8('a'),
        "string length of a string (100) runs past the data");
    add("string length over 31 bits",
        StreamBuilder()
            .Header()
            .Record(RecordType::BinaryObjectString)
            .I32(1)
            .U8(0xFF)
            .U8(0xFF)
            .U8(0xFF)
            .U8(0xFF)
            .U8(8),
        "string length of a string is out of range");
    {
        StreamBuilder b = StandardStart(1);
        b.SystemClass(-4, pair, PairMembers()).String(5, "\xC3\x28").Int64Value(1).End();
        add("key not UTF-8", b, "a string is not valid UTF-8");
    }
    {
        StreamBuilder b = StandardStart(2);
        FirstPair(b, "a", 1).ClassWithId(-6, -4).String(5, "b");
        add("object id twice", b, "object id 5 is used twice");
    }
    {
        StreamBuilder b = StandardStart(1);
        b.SystemClass(-4, pair, PairMembers()).String(4, "a");
        add("value-type id clashing with a string id", b, "object id 4 is used twice");
    }
    add("object id 0", StreamBuilder().Header(0).String(0, "x"), "object id 0 is not allowed");
    {
        StreamBuilder b;
        b.Header();
        for (std::size_t i = 1; i <= kMaxObjects + 1; ++i) {
            b.String(static_cast<std::int32_t>(i), "x");
        }
        add("too many objects", b, "more than " + std::to_string(kMaxObjects) + " objects");
    }
    {
        StreamBuilder b;
        b.Header();
        for (int i = 1; i <= 10; ++i) {
            b.SystemClass(i, "Nest", {{"inner", BinaryType::Object, 0, {}, 0}});
        }
        add("nesting too deep", b, "class records nest deeper than 8");
    }
    {
        StreamBuilder b;
        b.Header();
        for (int i = 0; i < 3; ++i) {
            b.Library(2, "lib");
        }
        add("library id twice", b, "library id 2 is used twice");
    }
    add("unknown library", StreamBuilder().Header().Class(1, dictionary, DictionaryMembers(false), 7),
        "unknown library id 7");
    {
        StreamBuilder b = StandardStart(1);
        b.ClassWithId(-4, -99);
        add("unknown metadata", b, "class record refers to unknown metadata id -99");
    }
    {
        StreamBuilder b = StandardStart(kMaxEntries + 1);
        add("array too long", b, "array length 4097 is out of range");
    }
    {
        StreamBuilder b;
        b.Header().Record(RecordType::BinaryArray).I32(3).U8(0).I32(2).I32(1).I32(1);
        add("two-dimensional array", b, "array rank 2 is not supported");
    }
    {
        StreamBuilder b;
        b.Header().Record(RecordType::BinaryArray).I32(3).U8(1).I32(1).I32(1);
        add("jagged array", b, "array kind 1 is not supported (only single-dimension)");
    }
    {
        StreamBuilder b;
        b.Header().Record(RecordType::BinaryArray).I32(3).U8(0).I32(1).I32(1).U8(2);
        add("array of objects", b, "array element type 2 is not supported (only classes)");
    }
    {
        StreamBuilder b = StandardStart(2);
        b.NullRun(3);
        add("null run past the array", b, "null run of 3 runs past the array's end");
    }
    {
        StreamBuilder b = StandardStart(1);
        b.SystemClass(-4, pair, PairMembers()).String(5, "a").NullRun(1);
        add("null run in a class", b, "a null run is only allowed in an array");
    }
    {
        StreamBuilder b = StandardStart(1);
        b.SystemClass(-4, pair, PairMembers()).Reference(77).Int64Value(1).End();
        add("reference to nothing", b, "reference to unknown object 77");
    }
    {
        StreamBuilder b = StandardStart(1);
        b.Reference(3).End();
        add("array holding itself", b, "reference cycle through object 3");
    }
    {
        StreamBuilder b;
        b.Header().SystemClass(1, dictionary, DictionaryMembers(false)).I32(0).Reference(2).I32(0);
        b.SystemClass(2, "Holder", {{"back", BinaryType::Object, 0, {}, 0}}).Reference(1).End();
        add("comparer pointing back at the dictionary", b, "reference cycle through object 1");
    }
    add("root missing", StreamBuilder().Header(9).String(1, "x").End(), "the root object 9 is missing");
    add("root is a string", StreamBuilder().Header().String(1, "x").End(),
        "the root object is not a Dictionary<string, object>");
    cases.push_back({"dictionary of Int64",
                     EmptyDictionary("System.Collections.Generic.Dictionary`2[[System.String, " + test::CoreLibrary() +
                                         "],[System.Int64, " + test::CoreLibrary() + "]]",
                                     comparer),
                     "the root object is not a Dictionary<string, object>"});
    cases.push_back({"core library version not a number",
                     EmptyDictionary(TypeName(kDictionaryTypePattern, "4.x"), comparer),
                     "the root object is not a Dictionary<string, object>"});
    {
        StreamBuilder b;
        b.Header().Library(2, "FenBulwark, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
        b.Class(1, dictionary, DictionaryMembers(false), 2).I32(0).Reference(3).I32(0);
        b.SystemClass(3, comparer, {}).End();
        add("dictionary from another library", b, "the root object is not a Dictionary<string, object>");
    }
    cases.push_back({"case-insensitive comparer", EmptyDictionary(dictionary, "System.OrdinalComparer"),
                     "the dictionary's Comparer is not the default string comparer"});
    {
        StreamBuilder b;
        std::vector<Member> members = DictionaryMembers(false);
        members.push_back(Int32Member("Extra"));
        b.Header().SystemClass(1, dictionary, members).I32(0).Reference(2).I32(0).I32(0);
        b.SystemClass(2, comparer, {}).End();
        add("extra dictionary member", b, "the dictionary has an unexpected member \"Extra\"");
    }
    {
        StreamBuilder b;
        b.Header().SystemClass(1, dictionary, {Int32Member("Version"), Int32Member("HashSize")}).I32(0).I32(0).End();
        add("no comparer", b, "the dictionary's Comparer is missing or null");
    }
    {
        StreamBuilder b;
        b.Header().SystemClass(1, dictionary, DictionaryMembers(false)).I32(0).Null().I32(0).End();
        add("null comparer", b, "the dictionary's Comparer is missing or null");
    }
    {
        StreamBuilder b;
        b.Header().SystemClass(1, dictionary, DictionaryMembers(false)).I32(0).Reference(2).I32(3);
        b.SystemClass(2, comparer, {}).End();
        add("buckets without pairs", b, "the dictionary has a HashSize but no KeyValuePairs");
    }
    {
        StreamBuilder b = StandardStart(1, 0);
        FirstPair(b, "a", 1).End();
        add("pairs without buckets", b, "the dictionary has pairs but a HashSize of 0");
    }
    {
        StreamBuilder b = StandardStart(1, -1);
        FirstPair(b, "a", 1).End();
        add("negative HashSize", b, "the dictionary's HashSize is missing, negative or not an Int32");
    }
    {
        StreamBuilder b;
        b.Header().SystemClass(1, dictionary, DictionaryMembers(true)).I32(1).Reference(2).I32(3).Reference(2);
        b.SystemClass(2, comparer, {}).End();
        add("pairs member is not an array", b,
            "the dictionary's KeyValuePairs is not an array of KeyValuePair<string, object>");
    }
    {
        StreamBuilder b = StandardStart(2);
        FirstPair(b, "a", 1).ClassWithId(-6, -4).String(7, "a").Int32Value(2).End();
        add("key twice", b, "key \"a\" appears twice");
    }
    {
        StreamBuilder b = StandardStart(2);
        FirstPair(b, "a", 1).Reference(-4).End();
        add("one pair twice", b, "key \"a\" appears twice");
    }
    {
        StreamBuilder b = StandardStart(1);
        b.Null().End();
        add("null pair", b, "pair 0 is not a KeyValuePair<string, object>");
    }
    {
        StreamBuilder b = StandardStart(1);
        b.SystemClass(-4, pair, PairMembers()).Int32Value(1).Int64Value(1).End();
        add("key not a string", b, "the key of pair 0 is not a string");
    }
    {
        StreamBuilder b = StandardStart(1);
        b.SystemClass(-4, pair, PairMembers()).String(5, "a").Null().End();
        add("null value", b, "the value of key \"a\" is not a 32- or 64-bit integer");
    }
    {
        StreamBuilder b = StandardStart(1);
        b.SystemClass(-4, pair, PairMembers()).String(5, "a").String(6, "7").End();
        add("text value", b, "the value of key \"a\" is not a 32- or 64-bit integer");
    }
    {
        StreamBuilder b = StandardStart(1);
        b.SystemClass(-4, pair, {{"key", BinaryType::String, 0, {}, 0}}).String(5, "a").End();
        add("pair without a value", b, "pair 0 does not have exactly the members key and value");
    }
    return cases;
}

TEST(NrbfDecoderTest, RejectsMalformedStreamsWithTheirReason) {
    for (const Malformed& c : MalformedStreams()) {
        const DecodeResult decoded = DecodeDictionary(c.bytes);
        EXPECT_FALSE(decoded.Ok()) << c.name;
        EXPECT_TRUE(decoded.entries.empty()) << c.name;
        EXPECT_NE(decoded.error.find(c.reason), std::string::npos)
            << c.name << ": expected \"" << c.reason << "\", got \"" << decoded.error << "\"";
    }
}

TEST(NrbfDecoderTest, EveryTruncationFailsInsideTheData) {
    const std::vector<std::uint8_t> bytes =
        Encoded({{"TH_GEM", 5, false}, {"TH_HERO1", 3, true}, {"TH_MAP2", 2, true}});
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const DecodeResult decoded = DecodeDictionary(std::span(bytes.data(), length));
        ASSERT_FALSE(decoded.Ok()) << length;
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
        for (std::uint8_t replacement : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
            std::vector<std::uint8_t> bytes = valid;
            bytes[i] = replacement;
            const DecodeResult decoded = DecodeDictionary(bytes);
            if (decoded.Ok()) {
                EXPECT_TRUE(EncodeDictionary(decoded.entries).Ok()) << i;
            } else {
                EXPECT_TRUE(decoded.entries.empty()) << i;
            }
        }
    }
}

}  // namespace
}  // namespace fen::nrbf
