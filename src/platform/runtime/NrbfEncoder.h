#pragma once
// Writes the backup dictionary byte for byte as the runtime's own serializer does.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/runtime/NrbfDictionary.h"

namespace fen::nrbf {

struct EncodeResult {
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty on success

    bool Ok() const { return error.empty(); }
};

// The bytes the standard serializer writes for a new dictionary filled with these pairs in this order;
// fails on a repeated key, a key that is not UTF-8, an Int32 value out of range or more than kMaxEntries pairs.
EncodeResult EncodeDictionary(std::span<const Entry> entries);

// The bucket count ("HashSize") a new dictionary serializes after `count` additions.
std::int32_t DictionaryHashSize(std::size_t count);

}  // namespace fen::nrbf
