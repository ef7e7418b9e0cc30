/*
 * Supplies the codec tests with two tables of hand-built streams: unusual forms that must decode
 * to known pairs, and malformed ones with the reason expected from the decoder. StreamBuilder
 * appends records to a byte vector without checking them, which lets a case break exactly one
 * rule. Most cases start from StandardStart, which leaves the stream just before its first pair,
 * then add the pairs and the end record. Each malformed case can also state what the runtime's own
 * reader does with the same bytes, so a change to a stream has to keep both expectations true.
 */
#pragma once
// Streams written record by record: the forms other writers produce and broken ones, shared by the codec tests.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/NrbfDecoder.h"
#include "platform/runtime/NrbfEncoder.h"
#include "platform/runtime/NrbfFormat.h"

namespace fen::nrbf::test {

inline std::string CoreLibrary(std::string_view version = "4.0.0.0") {
    return "mscorlib, Version=" + std::string(version) + ", Culture=neutral, PublicKeyToken=b77a5c561934e089";
}

// The pattern with the core library (of that version) in every "@".
inline std::string TypeName(std::string_view pattern, std::string_view version = "4.0.0.0") {
    // Replaces each "@" with the full library name and copies other characters, so one pattern
    // serves several versions.
    std::string out;
    for (char c : pattern) {
        out += c == '@' ? CoreLibrary(version) : std::string(1, c);
    }
    return out;
}

// Describes one member for ClassInfo. Fields that do not belong to the chosen type are left out of
// the stream, so they can keep their defaults.
struct Member {
    std::string name;
    BinaryType type = BinaryType::Object;
    std::uint8_t primitive = 0;  // Primitive members
    std::string className;       // SystemClass and Class members
    std::int32_t library = 0;    // Class members
};

// Methods return the builder itself so that records can be chained, and raw bytes can be mixed in
// with U8 wherever a test needs a value the named methods cannot write.
class StreamBuilder {
  public:
    StreamBuilder& U8(std::uint8_t value) {
        m_bytes.push_back(value);
        return *this;
    }
    StreamBuilder& Record(RecordType type) { return U8(static_cast<std::uint8_t>(type)); }
    // Bytes go out lowest first. Shifting the unsigned form makes negative ids come out in two's
    // complement, for example -1 as FF FF FF FF.
    StreamBuilder& I32(std::int32_t value) {
        for (int i = 0; i < 4; ++i) {
            U8(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        }
        return *this;
    }
    StreamBuilder& I64(std::int64_t value) {
        for (int i = 0; i < 8; ++i) {
            U8(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i)));
        }
        return *this;
    }
    // Writes the byte count 7 bits at a time, lowest first, with the top bit set while more
    // follow. A 200-byte text gets C8 01: 200 has 48 in its low 7 bits, plus the continuation bit,
    // and 200 >> 7 is 1.
    StreamBuilder& Text(std::string_view text) {
        auto length = static_cast<std::uint32_t>(text.size());
        while (length >= 0x80) {
            U8(static_cast<std::uint8_t>(length | 0x80));
            length >>= 7;
        }
        U8(static_cast<std::uint8_t>(length));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }

    // The parameters let a case name a root that does not exist or a version the decoder refuses.
    // At 1 + 4 * 4 = 17 bytes, the header puts the next record at offset 17, which some expected
    // messages quote.
    StreamBuilder& Header(std::int32_t root = 1, std::int32_t major = 1, std::int32_t minor = 0) {
        return Record(RecordType::SerializedStreamHeader).I32(root).I32(-1).I32(major).I32(minor);
    }
    StreamBuilder& Library(std::int32_t id, std::string_view name) {
        return Record(RecordType::BinaryLibrary).I32(id).Text(name);
    }
    // Member values are not part of this call; they have to follow at once and in declared order.
    StreamBuilder& SystemClass(std::int32_t id, std::string_view name, const std::vector<Member>& members) {
        Record(RecordType::SystemClassWithMembersAndTypes);
        return ClassInfo(id, name, members);
    }
    // The library id comes after the whole member description, which is why ClassInfo runs first.
    StreamBuilder& Class(std::int32_t id, std::string_view name, const std::vector<Member>& members,
                         std::int32_t library) {
        Record(RecordType::ClassWithMembersAndTypes);
        return ClassInfo(id, name, members).I32(library);
    }
    // Repeats the shape of an earlier class record, so names and types are not written again.
    StreamBuilder& ClassWithId(std::int32_t id, std::int32_t metadataId) {
        return Record(RecordType::ClassWithId).I32(id).I32(metadataId);
    }
    StreamBuilder& String(std::int32_t id, std::string_view text) {
        return Record(RecordType::BinaryObjectString).I32(id).Text(text);
    }
    // The target may come later in the stream; StandardStart relies on this for the comparer and
    // the pair array.
    StreamBuilder& Reference(std::int32_t id) { return Record(RecordType::MemberReference).I32(id); }
    // Puts the type byte before the value, unlike a bare I32, which suits only members already
    // declared as Int32.
    StreamBuilder& Int32Value(std::int32_t value) {
        return Record(RecordType::MemberPrimitiveTyped).U8(static_cast<std::uint8_t>(PrimitiveType::Int32)).I32(value);
    }
    StreamBuilder& Int64Value(std::int64_t value) {
        return Record(RecordType::MemberPrimitiveTyped).U8(static_cast<std::uint8_t>(PrimitiveType::Int64)).I64(value);
    }
    StreamBuilder& Null() { return Record(RecordType::ObjectNull); }
    // The count is a single byte. Cases with larger counts write the ObjectNullMultiple record by
    // hand with a 32-bit count.
    StreamBuilder& NullRun(std::uint8_t count) { return Record(RecordType::ObjectNullMultiple256).U8(count); }
    StreamBuilder& End() { return Record(RecordType::MessageEnd); }
    // A single-dimension array of system-class elements; the elements follow.
    StreamBuilder& PairArray(std::int32_t id, std::int32_t length, std::string_view elementType) {
        // The I32(1) at the end is the rank; the length goes next because a single-dimension array
        // has just one.
        Record(RecordType::BinaryArray).I32(id).U8(static_cast<std::uint8_t>(BinaryArrayType::Single)).I32(1);
        return I32(length).U8(static_cast<std::uint8_t>(BinaryType::SystemClass)).Text(elementType);
    }

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

  private:
    // Writes names, type bytes and type details as three separate runs, as the format lays them
    // out.
    StreamBuilder& ClassInfo(std::int32_t id, std::string_view name, const std::vector<Member>& members) {
        I32(id).Text(name).I32(static_cast<std::int32_t>(members.size()));
        for (const Member& member : members) {
            Text(member.name);
        }
        for (const Member& member : members) {
            U8(static_cast<std::uint8_t>(member.type));
        }
        // The details depend on the type: a primitive code, a class name, or a class name with its
        // library id. String and Object members have none.
        for (const Member& member : members) {
            if (member.type == BinaryType::Primitive) {
                U8(member.primitive);
            } else if (member.type == BinaryType::SystemClass) {
                Text(member.className);
            } else if (member.type == BinaryType::Class) {
                Text(member.className).I32(member.library);
            }
        }
        return *this;
    }

    std::vector<std::uint8_t> m_bytes;
};

inline Member Int32Member(std::string name) {
    return {std::move(name), BinaryType::Primitive, static_cast<std::uint8_t>(PrimitiveType::Int32), {}, 0};
}

// The dictionary's members as the standard serializer declares them.
inline std::vector<Member> DictionaryMembers(bool withPairs, std::string_view version = "4.0.0.0") {
    std::vector<Member> members = {
        Int32Member("Version"),
        {"Comparer", BinaryType::SystemClass, 0, TypeName(kComparerTypePattern, version), 0},
        Int32Member("HashSize"),
    };
    // Without pairs the member is not declared at all, so the caller must not write a value for it
    // either.
    if (withPairs) {
        members.push_back({"KeyValuePairs", BinaryType::SystemClass, 0, TypeName(kPairTypePattern, version) + "[]", 0});
    }
    return members;
}

// The value is declared as Object, so it can hold either integer width and must be written as a
// typed record.
inline std::vector<Member> PairMembers() {
    return {{"key", BinaryType::String, 0, {}, 0}, {"value", BinaryType::Object, 0, {}, 0}};
}

// Header, dictionary (id 1) with Version, HashSize and references to the comparer (2) and the array (3), the
// comparer, and the array record of `count` pairs; the caller writes the pairs and the end record.
inline StreamBuilder StandardStart(std::int32_t count, std::int32_t hashSize) {
    StreamBuilder b;
    b.Header();
    b.SystemClass(1, TypeName(kDictionaryTypePattern), DictionaryMembers(true));
    // Four values for the four declared members, in order. The pair count doubles as the Version
    // value.
    b.I32(count).Reference(2).I32(hashSize).Reference(3);
    b.SystemClass(2, TypeName(kComparerTypePattern), {});
    b.PairArray(3, count, TypeName(kPairTypePattern));
    return b;
}

// Picks the bucket count the encoder would use, so 2 pairs get a HashSize of 3. Cases about a
// wrong HashSize call the other overload.
inline StreamBuilder StandardStart(std::int32_t count) {
    return StandardStart(count, DictionaryHashSize(count));
}

// The first pair in place (id -4, key string 5), its key and its Int64 value.
inline StreamBuilder& FirstPair(StreamBuilder& b, std::string_view key, std::int64_t value) {
    // The ids are fixed, so a stream can use this once; further pairs need ids other than -4 and
    // 5.
    b.SystemClass(-4, TypeName(kPairTypePattern), PairMembers());
    return b.String(5, key).Int64Value(value);
}

// The encoder's bytes, or nothing when it refuses.
inline std::vector<std::uint8_t> Encoded(const std::vector<Entry>& entries) {
    return EncodeDictionary(entries).bytes;
}

// Works on its own copy. Looping over a std::string rather than the literal keeps the terminating
// zero out, so 7 bytes are added.
inline std::vector<std::uint8_t> WithTrailingBytes(std::vector<std::uint8_t> bytes) {
    for (char c : std::string("garbage")) {
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    return bytes;
}

// A stream and the pairs it must decode to, in the order of the pair array.
struct Variant {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::vector<Entry> entries;
};

// Streams that other writers (or older runtimes) produce for the same dictionary, with their pairs.
inline std::vector<Variant> OtherWritersForms() {
    std::vector<Variant> cases;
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
        // PairArray cannot be used here, because it writes system-class elements and this array's
        // element type also needs the library id 2.
        b.Record(RecordType::BinaryArray).I32(4).U8(0).I32(1).I32(1);
        b.U8(static_cast<std::uint8_t>(BinaryType::Class)).Text(TypeName(kPairTypePattern, v2)).I32(2);
        b.Class(-5, TypeName(kPairTypePattern, v2), PairMembers(), 2).String(6, "TH_GEM").Int64Value(7);
        b.End();
        cases.push_back({"class records with a library", b.Bytes(), {{"TH_GEM", 7, false}}});
    }
    {
        StreamBuilder b = StandardStart(1);
        // The library record stands between the array's header and its only element. It must be
        // registered without being counted as that element.
        b.Library(9, test::CoreLibrary("4.0.0.0"));
        b.Class(-4, TypeName(kPairTypePattern), PairMembers(), 9).String(5, "a").Int32Value(-3).End();
        cases.push_back({"library record before a pair in place", b.Bytes(), {{"a", -3, true}}});
    }
    {
        StreamBuilder b = StandardStart(2);
        // Both slots point forward to pairs written after the array, and the first pair's key
        // points forward again to string 11. The expected order is that of the slots.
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
        // KeyValuePairs is declared but null, which is fine because Version, HashSize and the pair
        // count are all zero here.
        b.I32(0).Reference(2).I32(0).Null();
        b.SystemClass(2, TypeName(kComparerTypePattern), {}).End();
        cases.push_back({"null pair array of an empty dictionary", b.Bytes(), {}});
    }
    {
        // A HashSize of 10 is accepted because the array exists, even with length 0. With no
        // KeyValuePairs member, a nonzero HashSize is refused among the malformed streams.
        StreamBuilder b = StandardStart(0, 10);
        b.End();
        cases.push_back({"empty pair array with buckets", b.Bytes(), {}});
    }
    {
        StreamBuilder b = StandardStart(1);
        // The pair's type name gives its library version in another form than the array's element
        // type does, so matching must not depend on the version text.
        b.SystemClass(-4, TypeName(kPairTypePattern, "4.0.0.0-beta"), PairMembers()).String(5, "a").Int32Value(1);
        b.End();
        cases.push_back({"core library version in another form", b.Bytes(), {{"a", 1, true}}});
    }
    // The standard reader stops at the end record and never looks further.
    cases.push_back({"bytes after the end record",
                     WithTrailingBytes(Encoded({{"TH_GEM", 5, false}, {"TH_HERO1", 3, true}})),
                     {{"TH_GEM", 5, false}, {"TH_HERO1", 3, true}}});

    return cases;
}

// Everything but the two type names is valid and there are no pairs, so a refusal can come only
// from those names.
inline std::vector<std::uint8_t> EmptyDictionary(const std::string& dictionaryType, const std::string& comparerType) {
    StreamBuilder b;
    b.Header().SystemClass(1, dictionaryType, DictionaryMembers(false)).I32(0).Reference(2).I32(0);
    b.SystemClass(2, comparerType, {}).End();
    return b.Bytes();
}

// What the runtime's own reader makes of a malformed stream: left unchecked where the stream stops at the fault or
// breaks only our own limits.
enum class Runtime : std::uint8_t { Unchecked, Rejects, Accepts };

// One stream that must fail. The tests look for the reason inside the decoder's message, so it may
// be just a part of that message.
struct Malformed {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string reason;
    Runtime runtime = Runtime::Unchecked;
};

// Broken or foreign streams, each with the reason the decoder gives.
inline std::vector<Malformed> MalformedStreams() {
    const std::string dictionary = TypeName(kDictionaryTypePattern);
    const std::string comparer = TypeName(kComparerTypePattern);
    const std::string pair = TypeName(kPairTypePattern);
    std::vector<Malformed> cases;
    // Copies the builder's bytes, so a case can pass a temporary. Left without a verdict, a case
    // is skipped by the test that asks the runtime.
    auto add = [&cases](const char* name, const StreamBuilder& b, std::string reason,
                        Runtime runtime = Runtime::Unchecked) {
        cases.push_back({name, b.Bytes(), std::move(reason), runtime});
    };

    cases.push_back({"empty input", {}, "data ends inside the stream header (at byte 0)", Runtime::Rejects});
    add("no header", StreamBuilder().End(), "the stream does not start with a header record (at byte 0)",
        Runtime::Rejects);
    add("format version 2.0", StreamBuilder().Header(1, 2, 0).End(), "format version 2.0 is not supported",
        Runtime::Rejects);
    {
        std::vector<std::uint8_t> bytes = Encoded({{"TH_GEM", 5, false}});
        // The end record is one byte, so this removes it and leaves everything before it whole.
        bytes.pop_back();
        cases.push_back({"no end record", bytes, "data ends before the end record", Runtime::Rejects});
    }
    // Offset 17 is the first byte after the header, which shows that the message points at the
    // record's type byte.
    add("unknown record", StreamBuilder().Header().U8(99), "unknown record (type 99) is not allowed here (at byte 17)",
        Runtime::Rejects);
    add("array of objects", StreamBuilder().Header().U8(16).I32(1).I32(0),
        "ArraySingleObject record (type 16) is not allowed here");
    // The type byte alone is enough to be refused, so no class body follows.
    add("class without member types", StreamBuilder().Header().U8(2),
        "SystemClassWithMembers record (type 2) is not allowed here");
    add("method call", StreamBuilder().Header().U8(21), "MethodCall record (type 21) is not allowed here");
    add("value record at the top", StreamBuilder().Header().Int32Value(1),
        "MemberPrimitiveTyped record (type 8) is not allowed here");
    {
        StreamBuilder b = StandardStart(1);
        b.SystemClass(-4, pair, PairMembers()).String(5, "a");
        // Int64Value would write a supported type, so the typed record is put together by hand,
        // with eight bytes of payload.
        b.Record(RecordType::MemberPrimitiveTyped).U8(6).I64(0).End();
        add("Double value", b, "primitive type 6 is not supported (only Int32 and Int64)", Runtime::Accepts);
    }
    {
        StreamBuilder b;
        // The stream stops after the class declaration because the member's primitive type is
        // already refused there.
        b.Header().SystemClass(1, dictionary, {{"Version", BinaryType::Primitive, 1, {}, 0}});
        add("Boolean member", b, "primitive type 1 is not supported (only Int32 and Int64)");
    }
    {
        StreamBuilder b;
        b.Header().SystemClass(1, dictionary, {{"KeyValuePairs", BinaryType::ObjectArray, 0, {}, 0}});
        add("object array member", b, "member type 5 of \"KeyValuePairs\" is not supported");
    }
    // The prefix promises 100 bytes and one follows, so the length must be checked against the
    // remaining data before the text is read.
    add("string past the data", StreamBuilder().Header().Record(RecordType::BinaryObjectString).I32(1).U8(100).U8('a'),
        "string length of a string (100) runs past the data", Runtime::Rejects);
    // Four bytes of FF supply 28 set bits and the fifth adds 8 << 28 = 2147483648, which makes
    // 2415919103. A fifth byte of 7 would give exactly 2147483647, the largest 31-bit length.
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
        "string length of a string is out of range", Runtime::Rejects);
    {
        StreamBuilder b = StandardStart(1);
        // C3 opens a two-byte UTF-8 sequence, but 28 is not a continuation byte.
        b.SystemClass(-4, pair, PairMembers()).String(5, "\xC3\x28").Int64Value(1).End();
        add("key not UTF-8", b, "a string is not valid UTF-8", Runtime::Rejects);
    }
    {
        StreamBuilder b = StandardStart(2);
        // The key of the second pair takes id 5, which FirstPair has already given to the first
        // key. The runtime lets this pass, so the decoder is stricter here.
        FirstPair(b, "a", 1).ClassWithId(-6, -4).String(5, "b").Int64Value(2).End();
        add("object id twice", b, "object id 5 is used twice", Runtime::Accepts);
    }
    {
        StreamBuilder b = StandardStart(1);
        // The pair has id -4 and its key id 4. The expected message treats them as the same id, so
        // the sign does not make ids distinct.
        b.SystemClass(-4, pair, PairMembers()).String(4, "a").Int64Value(1).End();
        add("value-type id clashing with a string id", b, "object id 4 is used twice", Runtime::Rejects);
    }
    add("object id 0", StreamBuilder().Header(0).String(0, "x").End(), "object id 0 is not allowed");
    {
        StreamBuilder b;
        b.Header();
        // The ids start at 1 because 0 is refused for its own reason. The loop goes one string
        // past the limit.
        for (std::size_t i = 1; i <= kMaxObjects + 1; ++i) {
            b.String(static_cast<std::int32_t>(i), "x");
        }
        add("too many objects", b, "more than " + std::to_string(kMaxObjects) + " objects");
    }
    {
        StreamBuilder b;
        b.Header();
        // Each record is the value of the previous record's "inner" member, so ten of them pass
        // the limit of 8 before any is complete.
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
    // The class names library 7 although no library record comes before it.
    add("unknown library", StreamBuilder().Header().Class(1, dictionary, DictionaryMembers(false), 7),
        "unknown library id 7", Runtime::Rejects);
    {
        StreamBuilder b = StandardStart(1);
        b.ClassWithId(-4, -99).String(5, "a").Int64Value(1).End();
        add("unknown metadata", b, "class record refers to unknown metadata id -99", Runtime::Rejects);
    }
    {
        // The declared length alone must be refused, before any pair is read; none is written.
        StreamBuilder b = StandardStart(kMaxEntries + 1);
        add("array too long", b, "array length 4097 is out of range");
    }
    {
        StreamBuilder b;
        // Rank 2 is followed by two lengths, as the format asks, so the rank is the one thing the
        // decoder can object to.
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
        // Kind, rank and length are acceptable here, so decoding gets as far as the element type.
        b.Header().Record(RecordType::BinaryArray).I32(3).U8(0).I32(1).I32(1).U8(2);
        add("array of plain objects", b, "array element type 2 is not supported (only classes)");
    }
    {
        StreamBuilder b = StandardStart(2);
        // The array has 2 slots, so a run of 3 would fill one too many.
        b.NullRun(3).End();
        add("null run past the array", b, "null run of 3 runs past the array's end", Runtime::Rejects);
    }
    {
        StreamBuilder b = StandardStart(1);
        // A run of no elements would fill no slot, so it is refused instead of being skipped.
        b.Record(RecordType::ObjectNullMultiple).I32(0).End();
        add("empty null run", b, "null run of 0 is out of range");
    }
    {
        StreamBuilder b = StandardStart(1);
        b.Record(RecordType::ObjectNullMultiple).I32(1000000).End();
        add("long null run", b, "null run of 1000000 runs past the array's end");
    }
    {
        StreamBuilder b = StandardStart(1);
        // A run of 1 stands for the same thing as a single null, and the runtime takes it for the
        // value. The decoder allows runs in arrays alone.
        b.SystemClass(-4, pair, PairMembers()).String(5, "a").NullRun(1).End();
        add("null run in a class", b, "a null run is only allowed in an array", Runtime::Accepts);
    }
    {
        StreamBuilder b = StandardStart(1);
        b.SystemClass(-4, pair, PairMembers()).Reference(77).Int64Value(1).End();
        add("reference to nothing", b, "reference to unknown object 77", Runtime::Rejects);
    }
    {
        StreamBuilder b = StandardStart(1);
        // The array has id 3 in StandardStart, so its one element refers to the array itself.
        b.Reference(3).End();
        add("array holding itself", b, "reference cycle through object 3", Runtime::Rejects);
    }
    {
        StreamBuilder b;
        // The Comparer reference leads to object 2, whose member leads back to object 1. The cycle
        // must be reported rather than the unexpected comparer type.
        b.Header().SystemClass(1, dictionary, DictionaryMembers(false)).I32(0).Reference(2).I32(0);
        b.SystemClass(2, "Holder", {{"back", BinaryType::Object, 0, {}, 0}}).Reference(1).End();
        add("comparer pointing back at the dictionary", b, "reference cycle through object 1", Runtime::Rejects);
    }
    // The header names root 9 while the only object has id 1.
    add("root missing", StreamBuilder().Header(9).String(1, "x").End(), "the root object 9 is missing",
        Runtime::Rejects);
    add("root is a string", StreamBuilder().Header().String(1, "x").End(),
        "the root object is not a Dictionary<string, object>", Runtime::Rejects);
    cases.push_back({"dictionary of Int64",
                     EmptyDictionary("System.Collections.Generic.Dictionary`2[[System.String, " + test::CoreLibrary() +
                                         "],[System.Int64, " + test::CoreLibrary() + "]]",
                                     comparer),
                     "the root object is not a Dictionary<string, object>", Runtime::Rejects});
    {
        // Swaps the key in every library name within the type. The loop ends because the
        // replacement does not contain the text being searched for; both are 16 characters long.
        std::string foreign = dictionary;
        for (std::size_t at = foreign.find("b77a5c561934e089"); at != std::string::npos;
             at = foreign.find("b77a5c561934e089")) {
            foreign.replace(at, 16, "0123456789abcdef");
        }
        cases.push_back({"core library with another key", EmptyDictionary(foreign, comparer),
                         "the root object is not a Dictionary<string, object>", Runtime::Accepts});
    }
    {
        StreamBuilder b;
        // The class name is that of the right dictionary, so the refusal has to come from the
        // library the record refers to.
        b.Header().Library(2, "FenBulwark, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
        b.Class(1, dictionary, DictionaryMembers(false), 2).I32(0).Reference(3).I32(0);
        b.SystemClass(3, comparer, {}).End();
        add("dictionary from another library", b, "the root object is not a Dictionary<string, object>",
            Runtime::Rejects);
    }
    cases.push_back({"case-insensitive comparer", EmptyDictionary(dictionary, "System.OrdinalComparer"),
                     "the dictionary's Comparer is not the default string comparer", Runtime::Accepts});
    {
        StreamBuilder b;
        std::vector<Member> members = DictionaryMembers(false);
        members.push_back(Int32Member("Extra"));
        // The added member is last in the declaration, so its value is the final I32(0).
        b.Header().SystemClass(1, dictionary, members).I32(0).Reference(2).I32(0).I32(0);
        b.SystemClass(2, comparer, {}).End();
        add("extra dictionary member", b, "the dictionary has an unexpected member \"Extra\"", Runtime::Accepts);
    }
    {
        StreamBuilder b;
        // Leaves the Comparer out of the declaration, so two bare integers are the complete set of
        // values. The next case declares it and writes null: the decoder gives the same reason for
        // both, but the runtime accepts the null one.
        b.Header().SystemClass(1, dictionary, {Int32Member("Version"), Int32Member("HashSize")}).I32(0).I32(0).End();
        add("no comparer", b, "the dictionary's Comparer is missing or null", Runtime::Rejects);
    }
    {
        StreamBuilder b;
        b.Header().SystemClass(1, dictionary, DictionaryMembers(false)).I32(0).Null().I32(0).End();
        add("null comparer", b, "the dictionary's Comparer is missing or null", Runtime::Accepts);
    }
    {
        StreamBuilder b;
        // HashSize is 3 although the class declares no KeyValuePairs, so there are buckets with
        // nothing to fill them.
        b.Header().SystemClass(1, dictionary, DictionaryMembers(false)).I32(0).Reference(2).I32(3);
        b.SystemClass(2, comparer, {}).End();
        add("buckets without pairs", b, "the dictionary has a HashSize but no KeyValuePairs", Runtime::Rejects);
    }
    {
        // The pair itself is valid; the 0 passed for HashSize is what contradicts it.
        StreamBuilder b = StandardStart(1, 0);
        FirstPair(b, "a", 1).End();
        add("pairs without buckets", b, "the dictionary has pairs but a HashSize of 0", Runtime::Accepts);
    }
    {
        StreamBuilder b = StandardStart(1, -1);
        FirstPair(b, "a", 1).End();
        add("negative HashSize", b, "the dictionary's HashSize is missing, negative or not an Int32", Runtime::Rejects);
    }
    {
        StreamBuilder b;
        // KeyValuePairs refers to object 2, the comparer. The reference resolves, so the kind of
        // the target has to be checked as well.
        b.Header().SystemClass(1, dictionary, DictionaryMembers(true)).I32(1).Reference(2).I32(3).Reference(2);
        b.SystemClass(2, comparer, {}).End();
        add("pairs member is not an array", b,
            "the dictionary's KeyValuePairs is not an array of KeyValuePair<string, object>", Runtime::Rejects);
    }
    {
        StreamBuilder b = StandardStart(2);
        // The second key has its own id and its value another width, so the clash lies in the text
        // "a" alone.
        FirstPair(b, "a", 1).ClassWithId(-6, -4).String(7, "a").Int32Value(2).End();
        add("key twice", b, "key \"a\" appears twice", Runtime::Rejects);
    }
    {
        StreamBuilder b = StandardStart(2);
        // The second slot refers to the first pair, so no object id repeats, yet its key turns up
        // twice.
        FirstPair(b, "a", 1).Reference(-4).End();
        add("one pair twice", b, "key \"a\" appears twice", Runtime::Rejects);
    }
    {
        StreamBuilder b = StandardStart(1);
        b.Null().End();
        add("null pair", b, "pair 0 is not a KeyValuePair<string, object>", Runtime::Rejects);
    }
    {
        StreamBuilder b = StandardStart(1);
        // The member is declared as a string, but the record that follows holds an integer, so the
        // declaration cannot stand in for checking the value.
        b.SystemClass(-4, pair, PairMembers()).Int32Value(1).Int64Value(1).End();
        add("key not a string", b, "the key of pair 0 is not a string", Runtime::Accepts);
    }
    {
        StreamBuilder b = StandardStart(1);
        b.SystemClass(-4, pair, PairMembers()).String(5, "a").Null().End();
        add("null value", b, "the value of key \"a\" is not a 32- or 64-bit integer", Runtime::Accepts);
    }
    {
        StreamBuilder b = StandardStart(1);
        // The text "7" reads as a number but is still refused; strings are not converted.
        b.SystemClass(-4, pair, PairMembers()).String(5, "a").String(6, "7").End();
        add("text value", b, "the value of key \"a\" is not a 32- or 64-bit integer", Runtime::Accepts);
    }
    {
        StreamBuilder b = StandardStart(1);
        // Declares "key" as the only member, so the pair is complete by its own declaration and
        // fails on its shape.
        b.SystemClass(-4, pair, {{"key", BinaryType::String, 0, {}, 0}}).String(5, "a").End();
        add("pair without a value", b, "pair 0 does not have exactly the members key and value", Runtime::Accepts);
    }
    return cases;
}

}  // namespace fen::nrbf::test
