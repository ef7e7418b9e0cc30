#pragma once
// Record and type codes of the .NET remoting binary format and the type names of the backup dictionary,
// shared by the encoder and the decoder.

#include <cstdint>
#include <string_view>

namespace fen::nrbf {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
    Int32 = 8,
    Int64 = 9,
};

enum class BinaryArrayType : std::uint8_t {
    Single = 0,
};

// The core library as the standard serializer names it; the decoder accepts any version in its place.
inline constexpr std::string_view kCoreLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// Type names with "@" where the core library's name stands.
inline constexpr std::string_view kDictionaryTypePattern =
    "System.Collections.Generic.Dictionary`2[[System.String, @],[System.Object, @]]";
inline constexpr std::string_view kComparerTypePattern =
    "System.Collections.Generic.GenericEqualityComparer`1[[System.String, @]]";
inline constexpr std::string_view kPairTypePattern =
    "System.Collections.Generic.KeyValuePair`2[[System.String, @],[System.Object, @]]";

inline constexpr std::string_view kVersionMember = "Version";
inline constexpr std::string_view kComparerMember = "Comparer";
inline constexpr std::string_view kHashSizeMember = "HashSize";
inline constexpr std::string_view kPairsMember = "KeyValuePairs";
inline constexpr std::string_view kKeyMember = "key";
inline constexpr std::string_view kValueMember = "value";

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view text);

}  // namespace fen::nrbf
