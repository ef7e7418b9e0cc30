/*
 * Composes serialized dictionary streams as raw bytes through chained calls on StreamBuilder. Each
 * call appends to one byte vector, so the order of calls is the order of the records, and nothing
 * checks ids, counts or nesting; that freedom is what lets a test write a broken stream. The free
 * functions supply the type names and member lists of a normal dictionary. A typical stream begins
 * with StandardStart, goes on with FirstPair or hand-written pairs, and closes with End before
 * Bytes is read.
 */
#pragma once
// Writes streams record by record, so tests can build the variants other writers produce and broken ones.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/NrbfDictionary.h"
#include "platform/runtime/NrbfFormat.h"

namespace fen::nrbf::test {

inline std::string CoreLibrary(std::string_view version = "4.0.0.0") {
    return "mscorlib, Version=" + std::string(version) + ", Culture=neutral, PublicKeyToken=b77a5c561934e089";
}

// The pattern with the core library (of that version) in every "@".
inline std::string TypeName(std::string_view pattern, std::string_view version = "4.0.0.0") {
    std::string out;
    for (char c : pattern) {
        out += c == '@' ? CoreLibrary(version) : std::string(1, c);
    }
    return out;
}

// One declared member of a class record. The type decides which of the later fields ClassInfo
// writes; the others are ignored.
struct Member {
    std::string name;
    BinaryType type = BinaryType::Object;
    std::uint8_t primitive = 0;  // Primitive members
    std::string className;       // SystemClass and Class members
    std::int32_t library = 0;    // Class members
};

class StreamBuilder {
  public:
    StreamBuilder& U8(std::uint8_t value) {
        m_bytes.push_back(value);
        return *this;
    }
    StreamBuilder& Record(RecordType type) { return U8(static_cast<std::uint8_t>(type)); }
    // Writes the low byte first. The cast to unsigned keeps the shift free of sign extension, so
    // -4 becomes FC FF FF FF.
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
    // The prefix counts bytes, not characters, in groups of 7 bits with the lowest group first. A
    // length of 300 gives AC 02: the low 7 bits (2C) with the continuation bit set, then 300 >> 7
    // = 2.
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

    // The record takes 17 bytes: its type and four 32-bit fields. The root id names the object
    // that the whole stream stands for.
    StreamBuilder& Header(std::int32_t root = 1, std::int32_t major = 1, std::int32_t minor = 0) {
        return Record(RecordType::SerializedStreamHeader).I32(root).I32(-1).I32(major).I32(minor);
    }
    StreamBuilder& Library(std::int32_t id, std::string_view name) {
        return Record(RecordType::BinaryLibrary).I32(id).Text(name);
    }
    // Writes the declaration alone. The caller must append one value per member straight
    // afterwards, in the declared order.
    StreamBuilder& SystemClass(std::int32_t id, std::string_view name, const std::vector<Member>& members) {
        Record(RecordType::SystemClassWithMembersAndTypes);
        return ClassInfo(id, name, members);
    }
    // Differs from SystemClass by the library id after the member types. A valid stream needs a
    // Library record with that id earlier on.
    StreamBuilder& Class(std::int32_t id, std::string_view name, const std::vector<Member>& members,
                         std::int32_t library) {
        Record(RecordType::ClassWithMembersAndTypes);
        return ClassInfo(id, name, members).I32(library);
    }
    // Takes over the member list of the earlier class record named by metadataId, so just the
    // values follow.
    StreamBuilder& ClassWithId(std::int32_t id, std::int32_t metadataId) {
        return Record(RecordType::ClassWithId).I32(id).I32(metadataId);
    }
    StreamBuilder& String(std::int32_t id, std::string_view text) {
        return Record(RecordType::BinaryObjectString).I32(id).Text(text);
    }
    StreamBuilder& Reference(std::int32_t id) { return Record(RecordType::MemberReference).I32(id); }
    // This form carries its own type byte, as a member declared Object needs. A member declared
    // Primitive has its type in the class record already and takes a bare I32.
    StreamBuilder& Int32Value(std::int32_t value) {
        return Record(RecordType::MemberPrimitiveTyped).U8(static_cast<std::uint8_t>(PrimitiveType::Int32)).I32(value);
    }
    StreamBuilder& Int64Value(std::int64_t value) {
        return Record(RecordType::MemberPrimitiveTyped).U8(static_cast<std::uint8_t>(PrimitiveType::Int64)).I64(value);
    }
    StreamBuilder& Null() { return Record(RecordType::ObjectNull); }
    StreamBuilder& NullRun(std::uint8_t count) { return Record(RecordType::ObjectNullMultiple256).U8(count); }
    StreamBuilder& End() { return Record(RecordType::MessageEnd); }
    // A single-dimension array of system-class elements; the elements follow.
    StreamBuilder& PairArray(std::int32_t id, std::int32_t length, std::string_view elementType) {
        // The fields run in the order id, array kind, rank (1), length, element type and element
        // type name.
        Record(RecordType::BinaryArray).I32(id).U8(static_cast<std::uint8_t>(BinaryArrayType::Single)).I32(1);
        return I32(length).U8(static_cast<std::uint8_t>(BinaryType::SystemClass)).Text(elementType);
    }

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

  private:
    // The three loops cannot be merged: the format wants the names of all members, then all type
    // bytes, then the extra type details.
    StreamBuilder& ClassInfo(std::int32_t id, std::string_view name, const std::vector<Member>& members) {
        I32(id).Text(name).I32(static_cast<std::int32_t>(members.size()));
        for (const Member& member : members) {
            Text(member.name);
        }
        for (const Member& member : members) {
            U8(static_cast<std::uint8_t>(member.type));
        }
        for (const Member& member : members) {
            // Types such as String and Object need no further detail and add nothing in this pass.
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
    if (withPairs) {
        // The "[]" suffix turns the pair's type name into that of an array of pairs.
        members.push_back({"KeyValuePairs", BinaryType::SystemClass, 0, TypeName(kPairTypePattern, version) + "[]", 0});
    }
    return members;
}

inline std::vector<Member> PairMembers() {
    return {{"key", BinaryType::String, 0, {}, 0}, {"value", BinaryType::Object, 0, {}, 0}};
}

// Header, dictionary (id 1) with Version, HashSize and references to the comparer (2) and the array (3), the
// comparer, and the array record of `count` pairs; the caller writes the pairs and the end record.
inline StreamBuilder StandardStart(std::int32_t count, std::int32_t hashSize) {
    StreamBuilder b;
    b.Header();
    b.SystemClass(1, TypeName(kDictionaryTypePattern), DictionaryMembers(true));
    // These are the member values in declared order: Version, Comparer, HashSize, KeyValuePairs.
    // Version simply reuses the pair count, and both references point to objects written later.
    b.I32(count).Reference(2).I32(hashSize).Reference(3);
    b.SystemClass(2, TypeName(kComparerTypePattern), {});
    b.PairArray(3, count, TypeName(kPairTypePattern));
    return b;
}

inline StreamBuilder StandardStart(std::int32_t count) {
    return StandardStart(count, DictionaryHashSize(count));
}

// The first pair in place (id -4, key string 5), its key and its Int64 value.
inline StreamBuilder& FirstPair(StreamBuilder& b, std::string_view key, std::int64_t value) {
    // This record also declares the pair's members, so later pairs can refer to it with
    // ClassWithId(id, -4).
    b.SystemClass(-4, TypeName(kPairTypePattern), PairMembers());
    return b.String(5, key).Int64Value(value);
}

}  // namespace fen::nrbf::test
