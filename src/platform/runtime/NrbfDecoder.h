#pragma once
// Reads the backup dictionary strictly: only the records and types its writers use, within fixed limits.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/runtime/NrbfDictionary.h"

namespace fen::nrbf {

struct DecodeResult {
    std::vector<Entry> entries;  // in stream order
    std::string error;           // empty on success

    bool Ok() const { return error.empty(); }
};

// The pairs of such a stream in stream order, or the reason it is not one (and no pairs); never reads outside the
// bytes. Like the runtime's reader it ignores whatever follows the end record.
DecodeResult DecodeDictionary(std::span<const std::uint8_t> bytes);

}  // namespace fen::nrbf
