#pragma once
// The cloud backup's payload: a Dictionary<string, object> of boxed Int64 and Int32 values in the .NET
// remoting binary format, written exactly as the runtime's own serializer writes it and read back strictly.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fen::nrbf {

// One pair of the dictionary: a UTF-8 key and its boxed value (Int32 when isInt32, otherwise Int64).
struct Entry {
    std::string key;
    std::int64_t value = 0;
    bool isInt32 = false;

    bool operator==(const Entry&) const = default;
};

struct EncodeResult {
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty on success

    bool Ok() const { return error.empty(); }
};

struct DecodeResult {
    std::vector<Entry> entries;  // in stream order
    std::string error;           // empty on success

    bool Ok() const { return error.empty(); }
};

// Most pairs either side accepts; the decoder's object cap follows from it.
inline constexpr std::size_t kMaxEntries = 4096;
// Most objects (records with an object id) the decoder accepts in one stream.
inline constexpr std::size_t kMaxObjects = 2 * kMaxEntries + 16;

// The bytes the standard serializer writes for a new dictionary filled with these pairs in this order;
// fails on a repeated key, a key that is not UTF-8, an Int32 value out of range or more than kMaxEntries pairs.
EncodeResult EncodeDictionary(std::span<const Entry> entries);

// The pairs of such a stream in stream order, or the reason it is not one; never reads outside the bytes.
DecodeResult DecodeDictionary(std::span<const std::uint8_t> bytes);

// The bucket count ("HashSize") of a new dictionary after `count` additions.
std::int32_t DictionaryHashSize(std::size_t count);

}  // namespace fen::nrbf
