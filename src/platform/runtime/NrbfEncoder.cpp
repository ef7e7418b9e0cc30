/*
 * Builds the serialized form of a dictionary from a list of pairs, in one pass and without a real
 * runtime object. EncodeDictionary lets CheckEntries refuse unsuitable input first, because Writer
 * only appends bytes and checks nothing. The records then follow in a fixed order: header,
 * dictionary, comparer, pair array, end. The dictionary record names the comparer and the array by
 * id before either is written, so those ids must match the ones their own records carry.
 * DictionaryHashSize replays the growth of the bucket table to find the size that is written.
 */
#include "platform/runtime/NrbfEncoder.h"

#include <array>
#include <limits>
#include <string_view>
#include <unordered_set>

#include "platform/runtime/NrbfFormat.h"

namespace fen::nrbf {
namespace {

// The runtime's dictionary sizes its buckets from this prime table (and grows to the next prime at least twice
// the old size), so the "HashSize" it writes depends only on how many pairs were added.
constexpr std::array<std::int32_t, 72> kPrimes = {
    3,      7,       11,      17,      23,      29,      37,      47,      59,      71,      89,      107,
    131,    163,     197,     239,     293,     353,     431,     521,     631,     761,     919,     1103,
    1327,   1597,    1931,    2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
    12143,  14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,   62851,   75431,   90523,
    108631, 130363,  156437,  187751,  225307,  270371,  324449,  389357,  467237,  560689,  672827,  807403,
    968897, 1162687, 1395263, 1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};

// Trial division by odd numbers up to the square root. The 64-bit divisor keeps its square from
// overflowing for candidates in the Int32 range.
bool IsPrime(std::int64_t candidate) {
    if ((candidate & 1) == 0) {
        return candidate == 2;
    }
    for (std::int64_t divisor = 3; divisor * divisor <= candidate; divisor += 2) {
        if (candidate % divisor == 0) {
            return false;
        }
    }
    return true;
}

// The smallest table prime that is not below atLeast: 6 gives 7, and 14 gives 17 because 11 is too
// small. The search below the table is needed only for sizes above 7199369.
std::int64_t NextPrime(std::int64_t atLeast) {
    for (std::int32_t prime : kPrimes) {
        if (prime >= atLeast) {
            return prime;
        }
    }
    // Past the table the runtime skips primes p where p - 1 is a multiple of its hash prime, 101.
    for (std::int64_t candidate = atLeast | 1; candidate < std::numeric_limits<std::int32_t>::max(); candidate += 2) {
        if (IsPrime(candidate) && (candidate - 1) % 101 != 0) {
            return candidate;
        }
    }
    // Reached only when no candidate below the Int32 maximum qualifies; the result need not be
    // prime then.
    return atLeast;
}

// Collects the output in memory. Multi-byte numbers go out low byte first, whatever the byte order
// of the machine.
class Writer {
  public:
    void Byte(std::uint8_t value) { m_bytes.push_back(value); }
    void Record(RecordType type) { Byte(static_cast<std::uint8_t>(type)); }
    void Int32(std::int32_t value) { Little(static_cast<std::uint32_t>(value), 4); }
    void Int64(std::int64_t value) { Little(static_cast<std::uint64_t>(value), 8); }

    // Writes the length in bytes, not characters, and then the text. The length takes seven bits
    // per byte, lowest first, and a set high bit means that another byte follows: 300 becomes AC
    // 02, while anything under 128 takes a single byte.
    void String(std::string_view text) {
        auto length = static_cast<std::uint32_t>(text.size());
        while (length >= 0x80) {
            Byte(static_cast<std::uint8_t>(length | 0x80));
            length >>= 7;
        }
        Byte(static_cast<std::uint8_t>(length));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    }

    // A type name with the core library's name in every "@".
    void TypeName(std::string_view pattern, std::string_view suffix = {}) {
        // The name is expanded before writing because its length prefix must count the expanded
        // text.
        std::string text;
        for (char c : pattern) {
            if (c == '@') {
                text += kCoreLibrary;
            } else {
                text += c;
            }
        }
        text += suffix;
        String(text);
    }

    // Moves the buffer out, so this is the last call on a writer.
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

  private:
    // Callers cast signed values to the unsigned type of the same width first, so -1 as an Int32
    // becomes four FF bytes.
    void Little(std::uint64_t value, int count) {
        for (int i = 0; i < count; ++i) {
            Byte(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }

    std::vector<std::uint8_t> m_bytes;
};

// Returns the reason for the first problem found, or an empty string when the pairs can be
// written.
std::string CheckEntries(std::span<const Entry> entries) {
    if (entries.size() > kMaxEntries) {
        return "more than " + std::to_string(kMaxEntries) + " pairs";
    }
    // The views point into the caller's entries, which outlive this set, so no key is copied.
    std::unordered_set<std::string_view> keys;
    for (const Entry& entry : entries) {
        // Checked before the tests below, so that their messages quote only well-formed keys.
        if (!IsValidUtf8(entry.key)) {
            return "key is not valid UTF-8";
        }
        if (!keys.insert(entry.key).second) {
            return "repeated key \"" + entry.key + "\"";
        }
        // The entry holds 64 bits even for an Int32, and the cast when writing would silently drop
        // the upper half.
        if (entry.isInt32 && (entry.value < std::numeric_limits<std::int32_t>::min() ||
                              entry.value > std::numeric_limits<std::int32_t>::max())) {
            return "value of key \"" + entry.key + "\" does not fit in 32 bits";
        }
    }
    return {};
}

}  // namespace

// Growth goes in steps from 3, so the result is not simply the next prime above count. The steps
// run 3, 7, 17, 37, 89 and so on: 3 pairs give 3, 4 pairs give 7, 8 pairs give 17, and the maximum
// of 4096 pairs gives 8419.
std::int32_t DictionaryHashSize(std::size_t count) {
    if (count == 0) {
        return 0;
    }
    std::int64_t size = kPrimes[0];
    while (size < static_cast<std::int64_t>(count)) {
        size = NextPrime(2 * size);
    }
    return static_cast<std::int32_t>(size);
}

EncodeResult EncodeDictionary(std::span<const Entry> entries) {
    EncodeResult result;
    result.error = CheckEntries(entries);
    if (!result.error.empty()) {
        return result;
    }
    // The cast cannot overflow, since CheckEntries has limited the count to kMaxEntries.
    const auto count = static_cast<std::int32_t>(entries.size());
    const bool hasPairs = count > 0;
    constexpr std::int32_t kRootId = 1;
    constexpr std::int32_t kComparerId = 2;
    constexpr std::int32_t kArrayId = 3;

    Writer out;
    out.Record(RecordType::SerializedStreamHeader);
    out.Int32(kRootId);
    out.Int32(-1);  // no remoting headers
    out.Int32(1);   // format version 1.0
    out.Int32(0);

    // The dictionary; an empty one has no buckets and so no pair array.
    out.Record(RecordType::SystemClassWithMembersAndTypes);
    out.Int32(kRootId);
    out.TypeName(kDictionaryTypePattern);
    // This count must agree with the number of names, type codes and values that follow; each
    // depends on hasPairs in the same way.
    out.Int32(hasPairs ? 4 : 3);
    out.String(kVersionMember);
    out.String(kComparerMember);
    out.String(kHashSizeMember);
    if (hasPairs) {
        out.String(kPairsMember);
    }
    // All type codes come first, in member order. The details follow in the same order: a
    // primitive code for a Primitive member, a type name for a SystemClass member.
    out.Byte(static_cast<std::uint8_t>(BinaryType::Primitive));
    out.Byte(static_cast<std::uint8_t>(BinaryType::SystemClass));
    out.Byte(static_cast<std::uint8_t>(BinaryType::Primitive));
    if (hasPairs) {
        out.Byte(static_cast<std::uint8_t>(BinaryType::SystemClass));
    }
    out.Byte(static_cast<std::uint8_t>(PrimitiveType::Int32));
    out.TypeName(kComparerTypePattern);
    out.Byte(static_cast<std::uint8_t>(PrimitiveType::Int32));
    if (hasPairs) {
        out.TypeName(kPairTypePattern, "[]");
    }
    out.Int32(count);  // Version: one change per added pair
    // A forward reference: the comparer's record comes after the dictionary's, and the pair
    // array's after that.
    out.Record(RecordType::MemberReference);
    out.Int32(kComparerId);
    out.Int32(DictionaryHashSize(entries.size()));
    if (hasPairs) {
        out.Record(RecordType::MemberReference);
        out.Int32(kArrayId);
    }

    // The default string comparer has no fields.
    out.Record(RecordType::SystemClassWithMembersAndTypes);
    out.Int32(kComparerId);
    out.TypeName(kComparerTypePattern);
    out.Int32(0);

    if (hasPairs) {
        out.Record(RecordType::BinaryArray);
        out.Int32(kArrayId);
        out.Byte(static_cast<std::uint8_t>(BinaryArrayType::Single));
        out.Int32(1);  // rank
        out.Int32(count);
        out.Byte(static_cast<std::uint8_t>(BinaryType::SystemClass));
        out.TypeName(kPairTypePattern);

        // Ids continue from the array's; the pairs are value types written in place, which take negative ids.
        std::int32_t nextId = kArrayId + 1;
        // With the array at id 3, the first pair gets -4 and its key 5, the second pair -6 and its
        // key 7. Pairs and keys share one counter, so n pairs make 2n + 3 objects, which stays
        // within kMaxObjects.
        const std::int32_t firstPairId = -nextId;
        for (const Entry& entry : entries) {
            const std::int32_t pairId = -nextId++;
            // Only the first pair spells out the type and member names. Later ones point back to
            // its id and reuse that layout, so the first must be written in full.
            if (pairId == firstPairId) {
                out.Record(RecordType::SystemClassWithMembersAndTypes);
                out.Int32(pairId);
                out.TypeName(kPairTypePattern);
                out.Int32(2);
                out.String(kKeyMember);
                out.String(kValueMember);
                out.Byte(static_cast<std::uint8_t>(BinaryType::String));
                out.Byte(static_cast<std::uint8_t>(BinaryType::Object));
            } else {
                out.Record(RecordType::ClassWithId);
                out.Int32(pairId);
                out.Int32(firstPairId);
            }
            out.Record(RecordType::BinaryObjectString);
            out.Int32(nextId++);
            out.String(entry.key);
            // The member is declared as Object, so each value carries its own primitive code. This
            // lets Int32 and Int64 values mix in one dictionary.
            out.Record(RecordType::MemberPrimitiveTyped);
            if (entry.isInt32) {
                out.Byte(static_cast<std::uint8_t>(PrimitiveType::Int32));
                out.Int32(static_cast<std::int32_t>(entry.value));
            } else {
                out.Byte(static_cast<std::uint8_t>(PrimitiveType::Int64));
                out.Int64(entry.value);
            }
        }
    }
    out.Record(RecordType::MessageEnd);
    result.bytes = out.Take();
    return result;
}

}  // namespace fen::nrbf
