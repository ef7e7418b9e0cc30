/*
 * Decodes a .NET binary-serialized Dictionary<string, object> with integer values into a list of
 * entries, or yields one error message. The work runs in two passes over state held by Decoder:
 * ReadStream walks the records front to back and fills tables of objects, classes and libraries,
 * then Resolve checks the references and picks the pairs out of those tables. The second pass
 * needs the first to have reached the end record, because a reference may name an object that
 * comes later. Each step returns false on failure, and the first message recorded is the one
 * reported.
 */
#include "platform/runtime/NrbfDecoder.h"

#include <cstdlib>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/runtime/NrbfFormat.h"

namespace fen::nrbf {
namespace {

// Nesting of in-place class records (the pairs sit one level below the array).
constexpr int kMaxDepth = 8;
// Caps the member count a class record may declare, so the per-member vectors stay small whatever
// the stream says.
constexpr std::size_t kMaxMembers = 64;
constexpr std::size_t kMaxLibraries = 64;
constexpr std::int32_t kNoLibrary = 0;

// Narrower than the format: every string, class or array is a Reference, whether it stood in place
// or was named by id, so Resolve handles both in one way.
enum class ValueKind : std::uint8_t { Null, Int32, Int64, Reference };

// A default Value is a null, which lets a resized vector stand for a run of nulls.
struct Value {
    ValueKind kind = ValueKind::Null;
    std::int64_t number = 0;  // the integer, or the referenced object id
};

// The layout of a class, shared by the objects that use it. The three vectors run in parallel,
// with one slot per member in stream order.
struct ClassMeta {
    std::string name;
    std::int32_t libraryId = kNoLibrary;  // kNoLibrary: a system class
    std::vector<std::string> memberNames;
    // Decides how ReadClass reads the member: Primitive values stand bare in the stream, while the
    // others start with a record type byte.
    std::vector<BinaryType> memberTypes;
    // Holds 0 for members that are not primitive; ReadClass looks at a slot only when its member
    // type is Primitive.
    std::vector<std::uint8_t> primitives;  // per member, for primitive members
};

enum class ObjectKind : std::uint8_t { Class, String, Array };

// One object for all three kinds; which fields carry meaning depends on kind. Strings keep an
// empty values list, so the graph walk treats them as leaves.
struct StreamObject {
    ObjectKind kind = ObjectKind::Class;
    std::int32_t id = 0;
    // An index into m_metas, not an object id.
    std::size_t meta = 0;        // classes
    std::vector<Value> values;   // class members or array elements
    std::string text;            // strings; arrays: the element type name
    std::int32_t libraryId = 0;  // arrays: the element type's library
};

// Names a record type for error messages. The byte is the index into the table, so the order
// matters and the null slots keep 18 to 20 unnamed while MethodCall stays at 21.
std::string RecordName(std::uint8_t type) {
    static constexpr const char* kNames[] = {"SerializedStreamHeader",
                                             "ClassWithId",
                                             "SystemClassWithMembers",
                                             "ClassWithMembers",
                                             "SystemClassWithMembersAndTypes",
                                             "ClassWithMembersAndTypes",
                                             "BinaryObjectString",
                                             "BinaryArray",
                                             "MemberPrimitiveTyped",
                                             "MemberReference",
                                             "ObjectNull",
                                             "MessageEnd",
                                             "BinaryLibrary",
                                             "ObjectNullMultiple256",
                                             "ObjectNullMultiple",
                                             "ArraySinglePrimitive",
                                             "ArraySingleObject",
                                             "ArraySingleString",
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             "MethodCall",
                                             "MethodReturn"};
    // The size test comes first, so a byte such as 200 gives "unknown record (type 200)" and never
    // indexes past the table.
    const char* name = type < std::size(kNames) ? kNames[type] : nullptr;
    return (name != nullptr ? std::string(name) + " record" : std::string("unknown record")) + " (type " +
           std::to_string(type) + ")";
}

// Length of a core-library name at the start of the text ("mscorlib, Version=<any>, Culture=neutral,
// PublicKeyToken=b77a5c561934e089"), or 0. The runtime binds every version of it to its own core library.
std::size_t MatchCoreLibrary(std::string_view text) {
    constexpr std::string_view kHead = "mscorlib, Version=";
    constexpr std::string_view kTail = ", Culture=neutral, PublicKeyToken=b77a5c561934e089";
    if (!text.starts_with(kHead)) {
        return 0;
    }
    std::size_t pos = kHead.size();
    // The version may be any text up to a comma or bracket. Stopping at brackets keeps the scan
    // inside one assembly name when the text is a generic type name with several of them.
    while (pos < text.size() && text[pos] != ',' && text[pos] != '[' && text[pos] != ']') {
        ++pos;
    }
    // An empty version is refused, as is a name whose culture or key token differs from the fixed
    // tail.
    if (pos == kHead.size() || !text.substr(pos).starts_with(kTail)) {
        return 0;
    }
    // Returns a length and not a yes or no, so a caller can go on after the name or test that it
    // fills the whole text.
    return pos + kTail.size();
}

// True when the text is the pattern with a core-library name in every "@".
bool MatchCoreTypeName(std::string_view text, std::string_view pattern) {
    // Position in the text. It moves by one for a literal character and by a whole library name
    // for "@", so it runs ahead of the place in the pattern.
    std::size_t pos = 0;
    for (char c : pattern) {
        if (c == '@') {
            const std::size_t length = MatchCoreLibrary(text.substr(pos));
            if (length == 0) {
                return false;
            }
            pos += length;
        } else {
            if (pos >= text.size() || text[pos] != c) {
                return false;
            }
            ++pos;
        }
    }
    // Text left over after the pattern means a different type, so a matching prefix is not enough.
    return pos == text.size();
}

// Puts stream text into a message, cut after 80 bytes with "..." so that a very long name cannot
// swell the error.
std::string Quoted(std::string_view text) {
    constexpr std::size_t kShown = 80;
    std::string out = "\"";
    out += text.substr(0, kShown);
    out += text.size() > kShown ? "...\"" : "\"";
    return out;
}

// Good for one Run: the read position, the tables and the error are not reset. Throughout, m_pos
// stays at or below the size of m_bytes, which the length checks depend on.
class Decoder {
  public:
    explicit Decoder(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    // ReadStream must succeed before Resolve starts; the short circuit ensures it.
    DecodeResult Run() {
        DecodeResult result;
        if (!ReadStream() || !Resolve(result.entries)) {
            // Resolve adds entries as it goes, so a bad fifth pair would leave four behind.
            // Clearing them means a failed decode hands back no partial data.
            result.entries.clear();
            result.error = m_error.empty() ? "malformed stream" : m_error;
        }
        return result;
    }

  private:
    // ---- failure and raw reads ----

    bool Fail(std::string reason) {
        // Keeps the first reason and ignores later ones. The offset is m_pos at the time of the
        // call, which is why callers that have already read a type byte move back to the record's
        // start first. Returning false lets callers write "return Fail(...)".
        if (m_error.empty()) {
            m_error = std::move(reason) + " (at byte " + std::to_string(m_pos) + ")";
        }
        return false;
    }

    // For faults in what the objects mean. Those show up after reading is over, when m_pos no
    // longer points at the cause, so no offset is given.
    bool FailSemantic(std::string reason) {
        if (m_error.empty()) {
            m_error = std::move(reason);
        }
        return false;
    }

    // The subtraction is unsigned and would wrap to a huge number if m_pos ever passed the end.
    std::size_t Remaining() const { return m_bytes.size() - m_pos; }

    // Compares with what is left and does not add count to m_pos, so no sum can overflow. Nothing
    // is consumed on failure.
    bool Need(std::size_t count, const char* what) {
        if (Remaining() < count) {
            return Fail(std::string("data ends inside ") + what);
        }
        return true;
    }

    // On failure neither the position nor out changes.
    bool ReadByte(std::uint8_t& out, const char* what) {
        if (!Need(1, what)) {
            return false;
        }
        out = m_bytes[m_pos++];
        return true;
    }

    bool ReadInt32(std::int32_t& out, const char* what) {
        if (!Need(4, what)) {
            return false;
        }
        // Bytes are joined lowest first in an unsigned value, so the result does not depend on the
        // machine's byte order and no shift touches a sign bit. 2C 01 00 00 gives 300, and FF FF
        // FF FF becomes -1 after the cast.
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value |= static_cast<std::uint32_t>(m_bytes[m_pos + i]) << (8 * i);
        }
        m_pos += 4;
        out = static_cast<std::int32_t>(value);
        return true;
    }

    bool ReadInt64(std::int64_t& out, const char* what) {
        if (!Need(8, what)) {
            return false;
        }
        // Each byte is widened to 64 bits before the shift; shifting a 32-bit value by up to 56
        // would be undefined.
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i) {
            value |= static_cast<std::uint64_t>(m_bytes[m_pos + i]) << (8 * i);
        }
        m_pos += 8;
        out = static_cast<std::int64_t>(value);
        return true;
    }

    // A length-prefixed UTF-8 string: 7 bits of length per byte, at most 5 bytes, at most 2^31 - 1.
    bool ReadText(std::string& out, const char* what) {
        // Lower groups come first and the top bit of a byte says that another follows: AC 02 gives
        // 44 + 2 * 128 = 300.
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            std::uint8_t part = 0;
            if (!ReadByte(part, what)) {
                return false;
            }
            // Four bytes supply 28 bits, so the fifth may add only three more to stay within 31.
            // The test also refuses a set top bit there, so the loop ends by the fifth byte.
            if (i == 4 && part > 0x07) {
                return Fail(std::string("string length of ") + what + " is out of range");
            }
            length |= static_cast<std::uint32_t>(part & 0x7F) << (7 * i);
            if ((part & 0x80) == 0) {
                break;
            }
        }
        // Tested before the copy, so a false length cannot cause a large allocation or a read past
        // the end.
        if (length > Remaining()) {
            return Fail(std::string("string length of ") + what + " (" + std::to_string(length) +
                        ") runs past the data");
        }
        out.assign(reinterpret_cast<const char*>(m_bytes.data() + m_pos), length);
        m_pos += length;
        // The position is already past the text here, so the reported offset is the end of the
        // string.
        if (!IsValidUtf8(out)) {
            return Fail(std::string(what) + " is not valid UTF-8");
        }
        return true;
    }

    // Reads a bare value whose type is already known. Both callers pass a type that
    // ReadPrimitiveType has accepted, so the failure at the end is a backstop.
    bool ReadPrimitive(std::uint8_t primitive, Value& out) {
        if (primitive == static_cast<std::uint8_t>(PrimitiveType::Int32)) {
            std::int32_t value = 0;
            if (!ReadInt32(value, "an Int32 value")) {
                return false;
            }
            // The value is widened to 64 bits, but the kind still tells that it was an Int32;
            // Resolve needs that for Version, HashSize and the entries.
            out = {ValueKind::Int32, value};
            return true;
        }
        if (primitive == static_cast<std::uint8_t>(PrimitiveType::Int64)) {
            std::int64_t value = 0;
            if (!ReadInt64(value, "an Int64 value")) {
                return false;
            }
            out = {ValueKind::Int64, value};
            return true;
        }
        return Fail("primitive type " + std::to_string(primitive) + " is not supported (only Int32 and Int64)");
    }

    // Refuses an unsupported type as soon as it is declared, before a value of unknown width would
    // have to be skipped.
    bool ReadPrimitiveType(std::uint8_t& out) {
        if (!ReadByte(out, "a primitive type")) {
            return false;
        }
        if (out != static_cast<std::uint8_t>(PrimitiveType::Int32) &&
            out != static_cast<std::uint8_t>(PrimitiveType::Int64)) {
            return Fail("primitive type " + std::to_string(out) + " is not supported (only Int32 and Int64)");
        }
        return true;
    }

    // ---- ids ----

    // Ids are matched by magnitude: value types in place carry the negated id, as the standard reader treats them.
    static std::int64_t IdKey(std::int32_t id) { return std::llabs(static_cast<std::int64_t>(id)); }

    // Tests whether an id may be used but does not claim it; AddObject does that. Because keys are
    // magnitudes, -5 is a duplicate of 5.
    bool CheckId(std::int32_t id) {
        if (id == 0) {
            return Fail("object id 0 is not allowed");
        }
        if (m_objectIndex.contains(IdKey(id))) {
            return Fail("object id " + std::to_string(id) + " is used twice");
        }
        if (m_objects.size() >= kMaxObjects) {
            return Fail("more than " + std::to_string(kMaxObjects) + " objects");
        }
        return true;
    }

    // Expects an id that passed CheckId, as emplace would leave an existing entry in place. The
    // returned index stays valid as the list grows, while a pointer or reference to an element may
    // not.
    std::size_t AddObject(StreamObject object) {
        const std::size_t index = m_objects.size();
        m_objectIndex.emplace(IdKey(object.id), index);
        m_objects.push_back(std::move(object));
        return index;
    }

    // Libraries must be declared before they are used, so a record that names one further on in
    // the stream fails.
    bool CheckLibrary(std::int32_t id) {
        if (!m_libraries.contains(id)) {
            return Fail("unknown library id " + std::to_string(id));
        }
        return true;
    }

    // ---- records ----

    bool ReadStream() {
        // Reads the header, then top-level records up to the end record. Arrays are accepted only
        // at this level, so the pairs array is reached through a reference.
        std::uint8_t type = 0;
        if (!ReadByte(type, "the stream header")) {
            return false;
        }
        if (type != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
            // Blames byte 0, where the header should have started, and not the byte after it.
            m_pos = 0;
            return Fail("the stream does not start with a header record");
        }
        std::int32_t headerId = 0;
        std::int32_t major = 0;
        std::int32_t minor = 0;
        // The root id is kept without a check, since its object has not been read yet; Resolve
        // looks it up. headerId is read only to move past it.
        if (!ReadInt32(m_rootId, "the stream header") || !ReadInt32(headerId, "the stream header") ||
            !ReadInt32(major, "the stream header") || !ReadInt32(minor, "the stream header")) {
            return false;
        }
        if (major != 1 || minor != 0) {
            return Fail("format version " + std::to_string(major) + "." + std::to_string(minor) + " is not supported");
        }
        while (true) {
            // Running out of data without an end record is an error even when every record so far
            // was complete. It also guards the unchecked byte read below.
            if (Remaining() == 0) {
                return Fail("data ends before the end record");
            }
            const std::size_t start = m_pos;
            const std::uint8_t record = m_bytes[m_pos++];
            switch (static_cast<RecordType>(record)) {
                case RecordType::MessageEnd:
                    // The standard reader stops here and ignores whatever follows.
                    return true;
                case RecordType::BinaryLibrary:
                    if (!ReadLibrary()) {
                        return false;
                    }
                    break;
                case RecordType::ClassWithId:
                case RecordType::SystemClassWithMembersAndTypes:
                case RecordType::ClassWithMembersAndTypes: {
                    std::int32_t id = 0;
                    // Depth 0 marks a top-level object. The id is not needed here because the
                    // object is already in the tables.
                    if (!ReadClass(static_cast<RecordType>(record), 0, id)) {
                        return false;
                    }
                    break;
                }
                case RecordType::BinaryObjectString: {
                    std::int32_t id = 0;
                    if (!ReadString(id)) {
                        return false;
                    }
                    break;
                }
                case RecordType::BinaryArray:
                    if (!ReadArray()) {
                        return false;
                    }
                    break;
                default:
                    // Moves back to the type byte so that the message gives the record's own
                    // offset.
                    m_pos = start;
                    return Fail(RecordName(record) + " is not allowed here");
            }
        }
    }

    bool ReadLibrary() {
        std::int32_t id = 0;
        std::string name;
        if (!ReadInt32(id, "a library record") || !ReadText(name, "the library name")) {
            return false;
        }
        // A second declaration could change what earlier class records meant by the id, so it is
        // refused even when the name is the same.
        if (m_libraries.contains(id)) {
            return Fail("library id " + std::to_string(id) + " is used twice");
        }
        if (m_libraries.size() >= kMaxLibraries) {
            return Fail("more than " + std::to_string(kMaxLibraries) + " libraries");
        }
        m_libraries.emplace(id, std::move(name));
        return true;
    }

    // Hands back the id so that ReadValue can turn a string written in place into a reference. The
    // id is checked before the text is read.
    bool ReadString(std::int32_t& id) {
        std::string text;
        if (!ReadInt32(id, "a string record") || !CheckId(id) || !ReadText(text, "a string")) {
            return false;
        }
        StreamObject object;
        object.kind = ObjectKind::String;
        object.id = id;
        object.text = std::move(text);
        AddObject(std::move(object));
        return true;
    }

    // Reads the part shared by the records that bring their own layout: id, class name, member
    // count and member names. The id is only checked here; ReadClass registers the object later.
    bool ReadClassInfo(ClassMeta& meta, std::int32_t& id) {
        std::int32_t count = 0;
        if (!ReadInt32(id, "a class record") || !CheckId(id) || !ReadText(meta.name, "the class name") ||
            !ReadInt32(count, "a class record")) {
            return false;
        }
        // The sign is tested first, because a negative count cast to size_t would turn into a huge
        // one.
        if (count < 0 || static_cast<std::size_t>(count) > kMaxMembers) {
            return Fail("member count " + std::to_string(count) + " of " + Quoted(meta.name) + " is out of range");
        }
        std::unordered_set<std::string> seen;
        for (std::int32_t i = 0; i < count; ++i) {
            std::string name;
            if (!ReadText(name, "a member name")) {
                return false;
            }
            // Member returns the first match, so a repeated name would hide the later value. The
            // set takes its own copy, which leaves name free to be moved below.
            if (!seen.insert(name).second) {
                return Fail("member " + Quoted(name) + " of " + Quoted(meta.name) + " appears twice");
            }
            meta.memberNames.push_back(std::move(name));
        }
        return true;
    }

    // Needs memberNames filled, as their number is the number of types to read. Two loops are
    // needed because the stream lists all the type bytes first and the details of those types
    // afterwards. For an Int32 and a String member that is two type bytes, then one primitive type
    // byte.
    bool ReadMemberTypes(ClassMeta& meta) {
        const std::size_t count = meta.memberNames.size();
        meta.memberTypes.resize(count);
        meta.primitives.assign(count, 0);
        for (std::size_t i = 0; i < count; ++i) {
            std::uint8_t type = 0;
            if (!ReadByte(type, "the member types")) {
                return false;
            }
            // Relies on Class having the highest number of the accepted types; the array types
            // above it are refused.
            if (type > static_cast<std::uint8_t>(BinaryType::Class)) {
                return Fail("member type " + std::to_string(type) + " of " + Quoted(meta.memberNames[i]) +
                            " is not supported");
            }
            meta.memberTypes[i] = static_cast<BinaryType>(type);
        }
        for (std::size_t i = 0; i < count; ++i) {
            switch (meta.memberTypes[i]) {
                case BinaryType::Primitive:
                    if (!ReadPrimitiveType(meta.primitives[i])) {
                        return false;
                    }
                    break;
                // The declared class name is read to keep the position right and then dropped.
                // Resolve judges the objects found in the values instead.
                case BinaryType::SystemClass: {
                    std::string name;
                    if (!ReadText(name, "a member's class name")) {
                        return false;
                    }
                    break;
                }
                case BinaryType::Class: {
                    std::string name;
                    std::int32_t library = 0;
                    if (!ReadText(name, "a member's class name") || !ReadInt32(library, "a member's library id") ||
                        !CheckLibrary(library)) {
                        return false;
                    }
                    break;
                }
                // The remaining accepted types have no details in the stream, so nothing may be
                // read for them.
                default:
                    break;
            }
        }
        return true;
    }

    // Reads a class object with its members and hands back its id. depth is the object's own
    // nesting level, passed on unchanged to ReadValue, which adds one for a class nested inside.
    bool ReadClass(RecordType type, int depth, std::int32_t& id) {
        std::size_t metaIndex = 0;
        if (type == RecordType::ClassWithId) {
            std::int32_t metadataId = 0;
            if (!ReadInt32(id, "a class record") || !CheckId(id) || !ReadInt32(metadataId, "a class record")) {
                return false;
            }
            // Only objects that brought their own layout are in this map. If object 3 carries the
            // layout and object 4 reuses it, a later record must name 3; naming 4 fails.
            const auto found = m_metaByObject.find(IdKey(metadataId));
            if (found == m_metaByObject.end()) {
                return Fail("class record refers to unknown metadata id " + std::to_string(metadataId));
            }
            metaIndex = found->second;
        } else {
            ClassMeta meta;
            if (!ReadClassInfo(meta, id) || !ReadMemberTypes(meta)) {
                return false;
            }
            // A system class record has no library id, so libraryId stays at kNoLibrary.
            if (type == RecordType::ClassWithMembersAndTypes) {
                if (!ReadInt32(meta.libraryId, "a class record") || !CheckLibrary(meta.libraryId)) {
                    return false;
                }
            }
            // The layout is registered before the members are read, so an object nested in them
            // can already reuse it.
            metaIndex = m_metas.size();
            m_metas.push_back(std::move(meta));
            m_metaByObject.emplace(IdKey(id), metaIndex);
        }
        StreamObject object;
        object.kind = ObjectKind::Class;
        object.id = id;
        object.meta = metaIndex;
        // The object is added before its members, so a nested object cannot take the same id. Its
        // values are filled in at the end.
        const std::size_t index = AddObject(std::move(object));
        const std::size_t count = m_metas[metaIndex].memberNames.size();
        // Collected in a local vector, because nested reads can grow m_objects and m_metas and
        // move their elements. For the same reason the loop goes through metaIndex each time and
        // holds no reference.
        std::vector<Value> values(count);
        for (std::size_t i = 0; i < count; ++i) {
            const BinaryType memberType = m_metas[metaIndex].memberTypes[i];
            if (memberType == BinaryType::Primitive) {
                if (!ReadPrimitive(m_metas[metaIndex].primitives[i], values[i])) {
                    return false;
                }
            } else {
                std::int32_t nulls = 0;
                // With inArray false a null run is refused, so each call yields exactly one value
                // and nulls stays 0.
                if (!ReadValue(depth, values[i], nulls, false)) {
                    return false;
                }
            }
        }
        m_objects[index].values = std::move(values);
        return true;
    }

    // Accepts a one-dimensional array of classes and checks each header field before reading the
    // next, since other array kinds lay out the rest differently.
    bool ReadArray() {
        std::int32_t id = 0;
        std::uint8_t arrayType = 0;
        std::int32_t rank = 0;
        std::int32_t length = 0;
        std::uint8_t elementType = 0;
        if (!ReadInt32(id, "an array record") || !CheckId(id) || !ReadByte(arrayType, "an array record")) {
            return false;
        }
        if (arrayType != static_cast<std::uint8_t>(BinaryArrayType::Single)) {
            return Fail("array kind " + std::to_string(arrayType) + " is not supported (only single-dimension)");
        }
        if (!ReadInt32(rank, "an array record")) {
            return false;
        }
        if (rank != 1) {
            return Fail("array rank " + std::to_string(rank) + " is not supported");
        }
        if (!ReadInt32(length, "an array record")) {
            return false;
        }
        // Checked before the reserve below, so the stream cannot ask for more than kMaxEntries
        // slots.
        if (length < 0 || static_cast<std::size_t>(length) > kMaxEntries) {
            return Fail("array length " + std::to_string(length) + " is out of range");
        }
        if (!ReadByte(elementType, "an array record")) {
            return false;
        }
        StreamObject object;
        object.kind = ObjectKind::Array;
        object.id = id;
        object.libraryId = kNoLibrary;
        if (elementType == static_cast<std::uint8_t>(BinaryType::SystemClass)) {
            if (!ReadText(object.text, "the array's element type")) {
                return false;
            }
        } else if (elementType == static_cast<std::uint8_t>(BinaryType::Class)) {
            if (!ReadText(object.text, "the array's element type") ||
                !ReadInt32(object.libraryId, "the array's library id") || !CheckLibrary(object.libraryId)) {
                return false;
            }
        } else {
            return Fail("array element type " + std::to_string(elementType) + " is not supported (only classes)");
        }
        // Only the header is known at this point; the elements read next may add further objects,
        // so the array is kept by index.
        const std::size_t index = AddObject(std::move(object));
        std::vector<Value> values;
        values.reserve(static_cast<std::size_t>(length));
        // Counts values and not records, since one null record can fill many slots. A length of 0
        // reads nothing.
        while (values.size() < static_cast<std::size_t>(length)) {
            Value value;
            std::int32_t nulls = 0;
            if (!ReadValue(0, value, nulls, true)) {
                return false;
            }
            if (nulls > 0) {
                // With length 10 and 7 values read, a run of 3 fits and a run of 4 fails. The loop
                // condition keeps the subtraction above zero.
                if (static_cast<std::size_t>(nulls) > static_cast<std::size_t>(length) - values.size()) {
                    return Fail("null run of " + std::to_string(nulls) + " runs past the array's end");
                }
                values.resize(values.size() + static_cast<std::size_t>(nulls));
            } else {
                values.push_back(value);
            }
        }
        m_objects[index].values = std::move(values);
        return true;
    }

    // One member or array element that is not an in-place primitive. A null run (arrays only) sets `nulls`.
    bool ReadValue(int depth, Value& out, std::int32_t& nulls, bool inArray) {
        // Loops only for library records, which may stand before the value they serve and are not
        // values themselves. Other records return or fail.
        while (true) {
            const std::size_t start = m_pos;
            std::uint8_t record = 0;
            if (!ReadByte(record, "a member value")) {
                return false;
            }
            switch (static_cast<RecordType>(record)) {
                case RecordType::BinaryLibrary:
                    if (!ReadLibrary()) {
                        return false;
                    }
                    continue;
                case RecordType::ClassWithId:
                case RecordType::SystemClassWithMembersAndTypes:
                case RecordType::ClassWithMembersAndTypes: {
                    // ReadClass and ReadValue call each other, so this limit bounds the call
                    // stack. A class at depth 8 may not hold another in place, as 8 + 1 exceeds
                    // kMaxDepth.
                    if (depth + 1 > kMaxDepth) {
                        m_pos = start;
                        return Fail("class records nest deeper than " + std::to_string(kMaxDepth));
                    }
                    std::int32_t id = 0;
                    if (!ReadClass(static_cast<RecordType>(record), depth + 1, id)) {
                        return false;
                    }
                    // The nested object is already in the tables, so the member keeps just its id.
                    // These ids need no entry in m_references because their objects are known to
                    // exist.
                    out = {ValueKind::Reference, id};
                    return true;
                }
                case RecordType::BinaryObjectString: {
                    std::int32_t id = 0;
                    if (!ReadString(id)) {
                        return false;
                    }
                    out = {ValueKind::Reference, id};
                    return true;
                }
                // A number stored in a member declared as object brings its own type byte, which
                // is how the values of the pairs can be Int32 or Int64.
                case RecordType::MemberPrimitiveTyped: {
                    std::uint8_t primitive = 0;
                    return ReadPrimitiveType(primitive) && ReadPrimitive(primitive, out);
                }
                case RecordType::MemberReference: {
                    std::int32_t id = 0;
                    if (!ReadInt32(id, "a reference record")) {
                        return false;
                    }
                    // The target may come later in the stream, so it cannot be looked up yet. The
                    // offset is kept so that CheckReferences can still point at this record.
                    m_references.push_back({id, start});
                    out = {ValueKind::Reference, id};
                    return true;
                }
                case RecordType::ObjectNull:
                    out = {};
                    return true;
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    if (!inArray) {
                        m_pos = start;
                        return Fail("a null run is only allowed in an array");
                    }
                    // The two records differ only in the width of the count: one byte or four.
                    if (static_cast<RecordType>(record) == RecordType::ObjectNullMultiple256) {
                        std::uint8_t count = 0;
                        if (!ReadByte(count, "a null record")) {
                            return false;
                        }
                        nulls = count;
                    } else if (!ReadInt32(nulls, "a null record")) {
                        return false;
                    }
                    // ReadArray takes nulls of 0 to mean a single value, so an empty run would add
                    // an element that the stream does not have.
                    if (nulls <= 0) {
                        return Fail("null run of " + std::to_string(nulls) + " is out of range");
                    }
                    out = {};
                    return true;
                }
                // Array records end up here too: an array cannot stand in place as a value.
                default:
                    m_pos = start;
                    return Fail(RecordName(record) + " is not allowed as a value");
            }
        }
    }

    // ---- the object graph ----

    const StreamObject* Find(std::int64_t id) const {
        // Takes either sign of an id. The returned pointer holds only while m_objects does not
        // grow, so it is used after reading is done.
        const auto found = m_objectIndex.find(std::llabs(id));
        return found == m_objectIndex.end() ? nullptr : &m_objects[found->second];
    }

    // A class record of one of the dictionary's core types.
    bool IsCoreClass(const StreamObject* object, std::string_view pattern) const {
        // Accepts null, so callers can pass the result of Find directly and get one answer for a
        // missing object and a wrong type.
        if (object == nullptr || object->kind != ObjectKind::Class) {
            return false;
        }
        const ClassMeta& meta = m_metas[object->meta];
        if (!MatchCoreTypeName(meta.name, pattern)) {
            return false;
        }
        // The same type may be written as a system class or as a class of a library that names the
        // core library; both count.
        return meta.libraryId == kNoLibrary || IsCoreLibraryId(meta.libraryId);
    }

    // The match must cover the full name, because MatchCoreLibrary by itself accepts text that
    // goes on after it.
    bool IsCoreLibraryId(std::int32_t id) const {
        const auto found = m_libraries.find(id);
        return found != m_libraries.end() && MatchCoreLibrary(found->second) == found->second.size();
    }

    // Must run before anything follows a reference. The first loop proves that each target exists,
    // which is what lets the walk below use at() without a missing key.
    bool CheckReferences() {
        for (const auto& [id, offset] : m_references) {
            if (Find(id) == nullptr) {
                m_pos = offset;
                return Fail("reference to unknown object " + std::to_string(id));
            }
        }
        // Depth-first over every reference; meeting an object still on the path is a cycle.
        enum : std::uint8_t { kNew, kOnPath, kDone };
        // Keeps its own stack in place of recursion, so a long chain of references cannot exhaust
        // the call stack. An object is pushed once at most, when it leaves kNew.
        std::vector<std::uint8_t> state(m_objects.size(), kNew);
        std::vector<std::pair<std::size_t, std::size_t>> stack;  // object, next value
        for (std::size_t start = 0; start < m_objects.size(); ++start) {
            if (state[start] != kNew) {
                continue;
            }
            state[start] = kOnPath;
            stack.push_back({start, 0});
            while (!stack.empty()) {
                // These names refer into the top of the stack. A push or pop invalidates them, so
                // next is advanced before the push and neither is used afterwards.
                auto& [index, next] = stack.back();
                const std::vector<Value>& values = m_objects[index].values;
                if (next == values.size()) {
                    state[index] = kDone;
                    stack.pop_back();
                    continue;
                }
                const Value& value = values[next++];
                if (value.kind != ValueKind::Reference) {
                    continue;
                }
                const std::size_t target = m_objectIndex.at(std::llabs(value.number));
                // Only an object still on the path closes a cycle. If 1 refers to 2 and 3, and 2
                // also refers to 3, then 3 is kDone when met again and is simply shared.
                if (state[target] == kOnPath) {
                    return FailSemantic("reference cycle through object " + std::to_string(m_objects[target].id));
                }
                if (state[target] == kNew) {
                    state[target] = kOnPath;
                    stack.push_back({target, 0});
                }
            }
        }
        return true;
    }

    // Returns null when the class has no such member, which differs from a member whose value is
    // null. The object must be a class, as meta and the positions in values mean nothing for other
    // kinds.
    const Value* Member(const StreamObject& object, std::string_view name) const {
        const ClassMeta& meta = m_metas[object.meta];
        for (std::size_t i = 0; i < meta.memberNames.size(); ++i) {
            if (meta.memberNames[i] == name) {
                return &object.values[i];
            }
        }
        return nullptr;
    }

    // Checks the dictionary from the outside in: root type, member names, the single fields, then
    // the array and its pairs. Entries keep the order of the array.
    bool Resolve(std::vector<Entry>& entries) {
        if (!CheckReferences()) {
            return false;
        }
        const StreamObject* root = Find(m_rootId);
        if (root == nullptr) {
            return FailSemantic("the root object " + std::to_string(m_rootId) + " is missing");
        }
        if (!IsCoreClass(root, kDictionaryTypePattern)) {
            return FailSemantic("the root object is not a Dictionary<string, object>");
        }
        // Refuses unknown members but does not require the known ones; the checks below do that,
        // and KeyValuePairs may be absent.
        for (const std::string& name : m_metas[root->meta].memberNames) {
            if (name != kVersionMember && name != kComparerMember && name != kHashSizeMember && name != kPairsMember) {
                return FailSemantic("the dictionary has an unexpected member " + Quoted(name));
            }
        }
        const Value* version = Member(*root, kVersionMember);
        const Value* comparer = Member(*root, kComparerMember);
        const Value* hashSize = Member(*root, kHashSizeMember);
        const Value* pairs = Member(*root, kPairsMember);
        if (version == nullptr || version->kind != ValueKind::Int32) {
            return FailSemantic("the dictionary's Version is missing or not an Int32");
        }
        // Beyond the sign, only whether it is zero matters: that must agree with the presence of
        // pairs.
        if (hashSize == nullptr || hashSize->kind != ValueKind::Int32 || hashSize->number < 0) {
            return FailSemantic("the dictionary's HashSize is missing, negative or not an Int32");
        }
        if (comparer == nullptr || comparer->kind != ValueKind::Reference) {
            return FailSemantic("the dictionary's Comparer is missing or null");
        }
        const StreamObject* comparerObject = Find(comparer->number);
        // The comparer must have the expected type and no members, so there is no extra state that
        // could change how keys compare.
        if (!IsCoreClass(comparerObject, kComparerTypePattern) || !m_metas[comparerObject->meta].memberNames.empty()) {
            return FailSemantic("the dictionary's Comparer is not the default string comparer");
        }
        // A missing member and a null one both mean an empty dictionary. With HashSize 0 that
        // succeeds with no entries; with any other size it is an error.
        const bool noPairs = pairs == nullptr || pairs->kind == ValueKind::Null;
        if (noPairs) {
            if (hashSize->number != 0) {
                return FailSemantic("the dictionary has a HashSize but no KeyValuePairs");
            }
            return true;
        }
        // For an array, text holds the element type name, which is matched here against the same
        // pattern as the pairs themselves.
        const StreamObject* array = pairs->kind == ValueKind::Reference ? Find(pairs->number) : nullptr;
        if (array == nullptr || array->kind != ObjectKind::Array || !MatchCoreTypeName(array->text, kPairTypePattern) ||
            (array->libraryId != kNoLibrary && !IsCoreLibraryId(array->libraryId))) {
            return FailSemantic("the dictionary's KeyValuePairs is not an array of KeyValuePair<string, object>");
        }
        // The reverse is allowed: an array without elements passes with any HashSize that is not
        // negative.
        if (hashSize->number == 0 && !array->values.empty()) {
            return FailSemantic("the dictionary has pairs but a HashSize of 0");
        }
        // Holds views into the texts in m_objects, which is possible because no object is added
        // from here on.
        std::unordered_set<std::string_view> keys;
        for (std::size_t i = 0; i < array->values.size(); ++i) {
            const Value& element = array->values[i];
            // Counts from 0, so the first pair is "pair 0" in messages.
            const std::string where = "pair " + std::to_string(i);
            const StreamObject* pair = element.kind == ValueKind::Reference ? Find(element.number) : nullptr;
            if (!IsCoreClass(pair, kPairTypePattern)) {
                return FailSemantic(where + " is not a KeyValuePair<string, object>");
            }
            // Together with the two lookups below this means exactly key and value: there are two
            // distinct names and both are found. A null element has already failed the type check.
            if (m_metas[pair->meta].memberNames.size() != 2) {
                return FailSemantic(where + " does not have exactly the members key and value");
            }
            const Value* key = Member(*pair, kKeyMember);
            const Value* value = Member(*pair, kValueMember);
            if (key == nullptr || value == nullptr) {
                return FailSemantic(where + " does not have exactly the members key and value");
            }
            const StreamObject* keyObject = key->kind == ValueKind::Reference ? Find(key->number) : nullptr;
            if (keyObject == nullptr || keyObject->kind != ObjectKind::String) {
                return FailSemantic("the key of " + where + " is not a string");
            }
            // Compares the text and not the object id, so two separate strings with equal text are
            // still a duplicate.
            if (!keys.insert(keyObject->text).second) {
                return FailSemantic("key " + Quoted(keyObject->text) + " appears twice");
            }
            if (value->kind != ValueKind::Int32 && value->kind != ValueKind::Int64) {
                return FailSemantic("the value of key " + Quoted(keyObject->text) + " is not a 32- or 64-bit integer");
            }
            // The last field records that the stream held an Int32, since number alone is 64 bits
            // wide in both cases.
            entries.push_back({keyObject->text, value->number, value->kind == ValueKind::Int32});
        }
        return true;
    }

    // A view of the caller's bytes, which must stay alive while the decoder runs.
    std::span<const std::uint8_t> m_bytes;
    // The next byte to read. Some failures move it back so that Fail reports the start of the
    // record at fault.
    std::size_t m_pos = 0;
    std::string m_error;
    std::int32_t m_rootId = 0;
    // In the order the records begin: an outer object comes before those nested in it.
    std::vector<StreamObject> m_objects;
    // From the magnitude of an id to an index in m_objects, so look-ups must use IdKey or llabs.
    std::unordered_map<std::int64_t, std::size_t> m_objectIndex;
    std::vector<ClassMeta> m_metas;
    // From the magnitude of an object's id to an index in m_metas, filled only for objects that
    // brought a layout.
    std::unordered_map<std::int64_t, std::size_t> m_metaByObject;
    // Library ids are kept with their sign and apart from object ids, so a library and an object
    // may share a number.
    std::unordered_map<std::int32_t, std::string> m_libraries;
    std::vector<std::pair<std::int32_t, std::size_t>> m_references;  // id, offset of the record
};

}  // namespace

// Each call gets its own Decoder, so no tables or errors carry over from one stream to the next.
DecodeResult DecodeDictionary(std::span<const std::uint8_t> bytes) {
    return Decoder(bytes).Run();
}

}  // namespace fen::nrbf
